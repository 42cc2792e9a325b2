#include "SignatureCheck.h"

#include "support/TempDir.h"
#include "support/TestSigning.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <ctype.h>

#include <string>

namespace {

std::wstring Wide(const std::string& text)
{
    return WideFromAnsi(text);
}

class SignatureCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        expected_ = TestSignerThumbprint();
        ASSERT_EQ(expected_.size(), 40u) << "the test signer is made by the build";
        ASSERT_NE(expected_, OtherSignerThumbprint());
    }
    std::string expected_;
};

struct FixtureCase {
    const char* file;
    SignatureVerdict verdict;
};

TEST_F(SignatureCheck, OnlyTheExpectedSignersUnchangedFileIsTrusted)
{
    const FixtureCase cases[] = {
        {"installer-signed.exe", SignatureVerdict::Trusted},
        {"installer-unsigned.exe", SignatureVerdict::BadSignature},
        {"installer-other.exe", SignatureVerdict::OtherSigner},
        {"installer-tampered.exe", SignatureVerdict::BadSignature},
        {"no-such-installer.exe", SignatureVerdict::CannotOpen},
    };
    for (const FixtureCase& c : cases) {
        const std::wstring path = Wide(TestSigningFile(c.file));
        EXPECT_EQ(CheckSignature(path.c_str(), expected_), c.verdict) << c.file;
        ScopedFile held = OpenFileForCheck(path.c_str());
        if (held) {
            EXPECT_EQ(CheckSignature(held.Get(), path.c_str(), expected_), c.verdict) << c.file << " (held)";
        }
    }
}

TEST_F(SignatureCheck, AnExpectedSignerThatIsMissingOrMalformedFailsClosed)
{
    const std::wstring path = Wide(TestSigningFile("installer-signed.exe"));
    const std::string lower = [&] {
        std::string s = expected_;
        for (char& c : s)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    const struct {
        std::string expected;
        SignatureVerdict verdict;
    } cases[] = {
        {"", SignatureVerdict::NoExpectedSigner},
        {"   ", SignatureVerdict::NoExpectedSigner},
        {expected_.substr(0, 39), SignatureVerdict::NoExpectedSigner},
        {expected_ + "0", SignatureVerdict::NoExpectedSigner},
        {expected_.substr(0, 39) + "G", SignatureVerdict::NoExpectedSigner},
        {lower, SignatureVerdict::Trusted},
        {expected_.substr(0, 20) + " \t" + expected_.substr(20), SignatureVerdict::Trusted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckSignature(path.c_str(), c.expected), c.verdict) << "expected '" << c.expected << "'";
}

TEST_F(SignatureCheck, SignerThumbprintNamesTheCertificateThatSigned)
{
    const struct {
        const char* file;
        std::string thumbprint;
    } cases[] = {
        {"installer-signed.exe", TestSignerThumbprint()},
        {"installer-other.exe", OtherSignerThumbprint()},
        {"installer-unsigned.exe", ""},
        {"installer-tampered.exe", ""},
    };
    for (const auto& c : cases) {
        const std::wstring path = Wide(TestSigningFile(c.file));
        ScopedFile held = OpenFileForCheck(path.c_str());
        ASSERT_TRUE(held) << c.file;
        EXPECT_EQ(SignerThumbprint(held.Get(), path.c_str()), c.thumbprint) << c.file;
    }
}

// While the checked file is held, it cannot be rewritten, replaced or deleted; readers still
// may open it (the emulator library reads the installer it is given).
TEST_F(SignatureCheck, AHeldFileCannotBeChangedUntilItIsLetGo)
{
    TempDir dir("sigheld");
    const std::string copy = dir.File("tovira.exe");
    ASSERT_TRUE(CopyFileA(TestSigningFile("installer-signed.exe").c_str(), copy.c_str(), FALSE));
    const std::wstring path = Wide(copy);
    {
        ScopedFile held = OpenFileForCheck(path.c_str());
        ASSERT_TRUE(held);
        ASSERT_EQ(CheckSignature(held.Get(), path.c_str(), expected_), SignatureVerdict::Trusted);

        ScopedFile writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(writer) << "opened for writing while held";
        EXPECT_FALSE(DeleteFileW(path.c_str())) << "deleted while held";
        EXPECT_FALSE(CopyFileA(TestSigningFile("installer-other.exe").c_str(), copy.c_str(), FALSE))
            << "replaced while held";
        EXPECT_FALSE(MoveFileW(path.c_str(), (path + L".moved").c_str())) << "renamed while held";
        ScopedFile reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(reader) << "a reader is refused";
    }
    // Someone holding it for writing keeps the check from opening it at all.
    EXPECT_EQ(CheckSignature(path.c_str(), expected_), SignatureVerdict::Trusted);
    ScopedFile writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(OpenFileForCheck(path.c_str()));
    EXPECT_EQ(CheckSignature(path.c_str(), expected_), SignatureVerdict::CannotOpen);
}

TEST(TrustSettings, ThumbprintsAreReadFromSectionTrustOnly)
{
    TempDir dir("sigini");
    const std::string ini = dir.File("data\\VellConfig.ini");
    const std::wstring wide = Wide(ini);
    EXPECT_EQ(ReadExpectedThumbprint(wide, kTrustEmulatorInstaller), "") << "no file";

    const std::string print = "0123456789abcdef0123456789ABCDEF01234567";
    WriteTrustSetting(ini, "EmulatorInstaller", "01 23 45 67 89 ab cd ef 01 23 45 67 89 AB CD EF 01 23 45 67");
    WriteTrustSetting(ini, "CompanionApp", print.substr(0, 38));
    WritePrivateProfileStringA("Other", "UpdatePackage", print.c_str(), ini.c_str());

    EXPECT_EQ(ReadExpectedThumbprint(wide, kTrustEmulatorInstaller), "0123456789ABCDEF0123456789ABCDEF01234567");
    EXPECT_EQ(ReadExpectedThumbprint(wide, kTrustCompanionApp), "") << "too short";
    EXPECT_EQ(ReadExpectedThumbprint(wide, kTrustUpdatePackage), "") << "other section";

    WriteTrustSetting(ini, "UpdatePackage", std::string(300, 'A'));
    EXPECT_EQ(ReadExpectedThumbprint(wide, kTrustUpdatePackage), "") << "over-long value";
}

TEST(TrustSettings, TheProgramReadsItsOwnDataFolder)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring expected(exe);
    expected.resize(expected.find_last_of(L'\\'));
    EXPECT_EQ(ProgramTrustSettingsPath(), expected + L"\\data\\VellConfig.ini");
}

}  // namespace

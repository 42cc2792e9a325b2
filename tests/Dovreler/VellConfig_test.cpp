#include "VellConfig.h"

#include "ProgramHelpers.h"
#include "support/DebugOutputCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

class VellConfigTest : public ::testing::Test {
protected:
    VellConfigTest() : dir_("config"), file_(dir_.File("VellConfig.ini")), config_(Wide(file_)) {}
    // Windows writes a new INI file in the ANSI code page, so the Chinese user name below survives
    // only if that page can represent it. Under another code page the tests stop here.
    void SetUp() override { ASSERT_EQ(GetACP(), 936u); }

    // Widens byte by byte, which is correct only for ASCII text.
    static std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
    std::string FileBytes() const { return ReadFileBytes(file_); }
    // The file must not hold text in the ANSI code page nor in UTF-16.
    void ExpectNotInFile(const std::wstring& text) const
    {
        const std::string bytes = FileBytes();
        // The raw bytes of the text without its terminator, so a match in the middle of a longer
        // value is found too.
        const std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        char ansi[512] = {};
        // The length -1 converts up to and including the terminator, so ansi can be searched as a
        // C string. If it stayed empty, find would return 0 and the check would fail rather than
        // pass by accident.
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
        EXPECT_EQ(bytes.find(ansi), std::string::npos);
        EXPECT_EQ(bytes.find(utf16), std::string::npos);
    }

    // Declaration order matters: file_ is built from dir_ and config_ from file_, and members are
    // initialized in this order.
    TempDir dir_;
    std::string file_;
    CVellConfig config_;
};

TEST(VellConfig, LivesInTheProgramsDataFolder)
{
    EXPECT_EQ(CVellConfig().Path(), GetExeDirW() + L"\\data\\VellConfig.ini");
}

TEST_F(VellConfigTest, WithoutAFileEveryValueIsEmpty)
{
    EXPECT_EQ(config_.UserName(), L"");
    EXPECT_EQ(config_.Password(), L"");
    EXPECT_EQ(config_.RememberPassword(), L"");
    EXPECT_EQ(config_.AutoLogin(), L"");
    EXPECT_EQ(config_.SimulatorVersionA(), "");
    EXPECT_EQ(config_.SimulatorVersion(), L"");
    EXPECT_EQ(config_.BossKey(), L"");
    EXPECT_EQ(config_.BossNum(), L"");
    // An empty value is neither true nor false, so a caller has to decide what an unset switch
    // means.
    EXPECT_FALSE(CVellConfig::IsTrue(config_.AutoLogin()));
    EXPECT_FALSE(CVellConfig::IsFalse(config_.BossKey()));
}

TEST_F(VellConfigTest, ValuesReadBackAsWritten)
{
    config_.SetUserName(L"\x5F20\x4E09 user");
    config_.SetRememberPassword(true);
    config_.SetAutoLogin(false);
    config_.SetSimulatorVersion("3.12");
    // Stored as "false" under BossKey: the setting records "off", so false means the boss key is
    // on.
    config_.SetBossKeyOff(false);
    config_.SetBossNum(81);

    EXPECT_EQ(config_.UserName(), L"\x5F20\x4E09 user");
    EXPECT_EQ(config_.RememberPassword(), L"true");
    EXPECT_EQ(config_.AutoLogin(), L"false");
    EXPECT_EQ(config_.SimulatorVersionA(), "3.12");
    EXPECT_EQ(config_.SimulatorVersion(), L"3.12");
    EXPECT_EQ(config_.BossKey(), L"false");
    EXPECT_EQ(config_.BossNum(), L"81");
    // Section and key names are checked in the raw bytes because files already on disk depend on
    // them.
    const std::string bytes = FileBytes();
    EXPECT_NE(bytes.find("[RemPsd]"), std::string::npos);
    EXPECT_NE(bytes.find("[BossNum]"), std::string::npos);
    EXPECT_NE(bytes.find("number=81"), std::string::npos);
}

TEST_F(VellConfigTest, SwitchesAreExactAndCaseSensitive)
{
    EXPECT_TRUE(CVellConfig::IsTrue(L"true"));
    EXPECT_TRUE(CVellConfig::IsFalse(L"false"));
    // None of these counts as true or as false; the comparison takes the whole text, so "truex" is
    // refused as well.
    for (const wchar_t* other : {L"True", L"TRUE", L"1", L"yes", L"", L"truex"}) {
        EXPECT_FALSE(CVellConfig::IsTrue(other));
        EXPECT_FALSE(CVellConfig::IsFalse(other));
    }
}

TEST_F(VellConfigTest, ThePasswordIsNeverStoredInClear)
{
    const std::wstring password = L"s3cret \x5BC6\x7801 pass";
    config_.SetPassword(password);
    ExpectNotInFile(password);
    // Searches for the ASCII part alone too, which would catch a password stored partly in clear.
    ExpectNotInFile(L"s3cret");
    EXPECT_NE(FileBytes().find("[Psd]"), std::string::npos);
    EXPECT_EQ(config_.Password(), password);
    // A fresh object on the same path shows that the password comes from the file and not from
    // memory.
    EXPECT_EQ(CVellConfig(config_.Path()).Password(), password);
}

TEST_F(VellConfigTest, ALongPasswordIsReadWhole)
{
    // 700 characters, far beyond the 99 at which the user name is cut, so the password needs a
    // larger read size.
    const std::wstring password(700, L'p');
    config_.SetPassword(password);
    EXPECT_EQ(config_.Password(), password);
}

TEST_F(VellConfigTest, AnEmptyPasswordStaysEmpty)
{
    config_.SetPassword(L"");
    EXPECT_EQ(config_.Password(), L"");
}

TEST_F(VellConfigTest, AClearPasswordOfAnOlderInstallationIsReadAndProtectedAtTheNextSave)
{
    WriteFileBytes(file_, "[Psd]\r\nvalue=oldPass1\r\n[RemPsd]\r\nvalue=true\r\n");
    EXPECT_EQ(config_.Password(), L"oldPass1");
    EXPECT_NE(FileBytes().find("oldPass1"), std::string::npos) << "reading changes nothing";

    // Reading returns the clear text and saving protects it, so this round trip is the whole
    // conversion.
    config_.SetPassword(config_.Password());
    ExpectNotInFile(L"oldPass1");
    EXPECT_EQ(config_.Password(), L"oldPass1");
    // Rewriting the password leaves the neighbouring section as it was.
    EXPECT_EQ(config_.RememberPassword(), L"true");
}

// Base64 that decodes, but is no protected value of this user: still a clear password.
TEST_F(VellConfigTest, AValueThatDoesNotUnprotectIsAClearPassword)
{
    WriteFileBytes(file_, "[Psd]\r\nvalue=QUJDRA==\r\n");
    EXPECT_EQ(config_.Password(), L"QUJDRA==");
}

TEST_F(VellConfigTest, OverLongValuesAreCutToTheirReadSize)
{
    // 300 characters against a read size that keeps 99; the 20 digits of BossNum are cut to the
    // first 15.
    const std::string longValue(300, 'n');
    WriteFileBytes(file_, "[UserName]\r\nname=" + longValue + "\r\n[BossNum]\r\nnumber=12345678901234567890\r\n"
                          "[SimulatorVersion]\r\nvalue=" + longValue + "\r\n[AutoLogin]\r\nvalue=" + longValue +
                          "\r\n");
    EXPECT_EQ(config_.UserName(), std::wstring(99, L'n'));
    EXPECT_EQ(config_.BossNum(), L"123456789012345");
    EXPECT_EQ(config_.SimulatorVersionA(), std::string(99, 'n'));
    EXPECT_EQ(config_.SimulatorVersion(), std::wstring(99, L'n'));
    // An over-long switch value is not the exact word "true", so it stays off.
    EXPECT_FALSE(CVellConfig::IsTrue(config_.AutoLogin()));
}

TEST_F(VellConfigTest, BinaryValuesReadAsTextAndTurnNoSwitchOn)
{
    const char raw[] = "[AutoLogin]\r\nvalue=\x01\x80\xFF" "true\r\n[Psd]\r\nvalue=\x81\xFE\x02\r\n"
                       "[BossKey]\r\nkey=tr\0ue\r\n";
    // Passing the length keeps the NUL inside the BossKey value; minus 1 drops only the literal's
    // own terminator.
    WriteFileBytes(file_, std::string(raw, sizeof raw - 1));
    EXPECT_FALSE(CVellConfig::IsTrue(config_.AutoLogin()));
    // Bytes that cannot be a protected password are handed back as text instead of being dropped.
    EXPECT_FALSE(config_.Password().empty());
    EXPECT_FALSE(CVellConfig::IsTrue(config_.BossKey()));
}

// A settings file is outside text as well: a huge one (or a huge protected value) reads within
// the values' sizes, and the whole-value read of the password stops at its limit.
TEST_F(VellConfigTest, AHugeFileReadsWithinTheValuesSizes)
{
    WriteFileBytes(file_, "[UserName]\r\nname=" + std::string(3u << 20, 'u') + "\r\n[Psd]\r\nvalue=" +
                              std::string(3u << 20, 'p') + "\r\n[AutoLogin]\r\nvalue=true\r\n");
    EXPECT_EQ(config_.UserName(), std::wstring(99, L'u'));
    EXPECT_LT(config_.Password().size(), size_t{1} << 20);
    EXPECT_TRUE(CVellConfig::IsTrue(config_.AutoLogin()));
}

TEST_F(VellConfigTest, WritesKeepEverythingElseInTheFile)
{
    // Holds three things the setters must not touch: a comment, a foreign section, and a foreign
    // key inside UserName, a section they do write to.
    const std::string others = "; kept comment\r\n[Trust]\r\ncompanion=AB12CD\r\n[UserName]\r\nother=stays\r\n";
    WriteFileBytes(file_, others);
    config_.SetUserName(L"u");
    config_.SetPassword(L"p");
    config_.SetRememberPassword(false);
    config_.SetAutoLogin(true);
    config_.SetSimulatorVersion("1.2");
    config_.SetBossKeyOff(true);
    config_.SetBossNum(112);

    const std::string bytes = FileBytes();
    EXPECT_NE(bytes.find("; kept comment"), std::string::npos);
    wchar_t value[64] = {};
    // Reads with the Windows call directly, because these keys do not belong to CVellConfig.
    GetPrivateProfileStringW(L"Trust", L"companion", L"", value, 64, config_.Path().c_str());
    EXPECT_STREQ(value, L"AB12CD");
    GetPrivateProfileStringW(L"UserName", L"other", L"", value, 64, config_.Path().c_str());
    EXPECT_STREQ(value, L"stays");
    EXPECT_EQ(config_.UserName(), L"u");
    EXPECT_EQ(config_.Password(), L"p");
    EXPECT_EQ(config_.BossKey(), L"true");
}

// The settings of a program folder that has no data folder yet are kept all the same.
TEST_F(VellConfigTest, AWriteMakesTheMissingFolders)
{
    const CVellConfig missing(Wide(dir_.File("new\\data\\VellConfig.ini")));
    missing.SetUserName(L"u");
    missing.SetPassword(L"p");
    missing.SetSimulatorVersion("1.0");
    EXPECT_TRUE(DirExists(dir_.File("new\\data")));
    EXPECT_EQ(missing.UserName(), L"u");
    EXPECT_EQ(missing.Password(), L"p");
    EXPECT_EQ(missing.SimulatorVersionA(), "1.0");
}

// A folder that cannot be made (a file stands in its place) is traced with the key, never
// with the value.
TEST_F(VellConfigTest, AFailedWriteIsTracedWithoutItsValue)
{
    WriteFileBytes(dir_.File("blocked"), "a file");
    const CVellConfig blocked(Wide(dir_.File("blocked\\VellConfig.ini")));
    const DebugOutputCapture capture;
    blocked.SetUserName(L"someone");
    blocked.SetPassword(L"hidden pass");
    std::vector<std::string> failures;
    for (const std::string& line : capture.Lines())
        if (line.find("CVellConfig::Write___Failed") != std::string::npos)
            failures.push_back(line);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].rfind("Dovreler  CVellConfig::Write___Failed [UserName] name (error ", 0), 0u)
        << failures[0];
    EXPECT_EQ(failures[1].rfind("Dovreler  CVellConfig::Write___Failed [Psd] value (error ", 0), 0u) << failures[1];
    for (const std::string& line : capture.Lines())
        EXPECT_EQ(line.find("someone"), std::string::npos) << line;
}

// A program folder whose name the ANSI code page cannot hold keeps the emulator version.
TEST_F(VellConfigTest, TheEmulatorVersionSurvivesAFolderOutsideTheAnsiCodePage)
{
    const std::wstring folder = Wide(dir_.Path()) + L"\\\u0416\u00e9\u0e01";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const CVellConfig config(folder + L"\\data\\VellConfig.ini");
    config.SetSimulatorVersion("4.7");
    EXPECT_EQ(config.SimulatorVersionA(), "4.7");
    EXPECT_EQ(config.SimulatorVersion(), L"4.7");
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"SimulatorVersion", L"value", L"", value, 16, config.Path().c_str());
    EXPECT_STREQ(value, L"4.7");
}

}  // namespace

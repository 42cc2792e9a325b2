// The JAR signature check of downloaded APKs, on APKs the test signs itself.
#include "ApkSignature.h"

#include "ScopedWin.h"
#include "support/ApkSigning.h"
#include "support/TempDir.h"
#include "support/TestApk.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

class ApkSignatureTest : public ::testing::Test {
protected:
    ApkSignatureTest()
    {
        TestApk apk;
        apk.package = "com.marlune.tovira";
        apk.versionCode = "30";
        apk.files = {{"assets/data.bin", std::string(3000, 'd')},
                     {"res/drawable/icon.png", TinyPng()},
                     {"META-INF/services/tovira.Service", "service"}};
        apk.WriteTo(unsignedApk);
    }

    ApkSignatureVerdict Check(const std::string& path, const std::string& expected) const
    {
        ScopedFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(file.Valid()) << path;
        return CheckApkSignature(file.Get(), expected);
    }
    ApkSignatureVerdict Check(const std::string& path) const { return Check(path, signing.Thumbprint()); }

    TempDir dir{"apksig"};
    ApkSigning signing{dir.File("keys")};
    const std::string unsignedApk = dir.File("unsigned.apk");
    const std::string signedApk = dir.File("signed.apk");
    const std::string result = dir.File("result.apk");
};

struct SignatureCase {
    const char* name;
    std::function<void(const ApkSignatureTest&, const ApkSigning&, const std::string& unsignedApk,
                       const std::string& target)>
        make;
    ApkSignatureVerdict verdict;
};

void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

class ApkSignatureCases : public ApkSignatureTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(ApkSignatureCases, Verdict)
{
    GetParam().make(*this, signing, unsignedApk, result);
    const ApkSignatureVerdict verdict = Check(result);
    EXPECT_EQ(verdict, GetParam().verdict) << "got: " << ApkSignatureVerdictText(verdict);
}

using Make = std::function<void(const ApkSignatureTest&, const ApkSigning&, const std::string&, const std::string&)>;

Make Signed(const std::string& options = std::string())
{
    return [options](const ApkSignatureTest&, const ApkSigning& s, const std::string& in, const std::string& out) {
        s.Sign(in, out, options);
    };
}

Make Tampered(const std::string& options)
{
    return [options](const ApkSignatureTest&, const ApkSigning& s, const std::string& in, const std::string& out) {
        const std::string good = out + ".signed";
        s.Sign(in, good);
        s.Tamper(good, out, options);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApkSignatureCases,
    ::testing::Values(
        SignatureCase{"SignedByTheExpectedCertificate", Signed(), ApkSignatureVerdict::Trusted},
        SignatureCase{"SignedWithSha1Digests", Signed("--digest sha1"), ApkSignatureVerdict::Trusted},
        SignatureCase{"SignedWithSignedAttributes", Signed("--signed-attributes"), ApkSignatureVerdict::Trusted},
        SignatureCase{"Unsigned",
                      [](const ApkSignatureTest&, const ApkSigning&, const std::string& in, const std::string& out) {
                          CopyFileA(in.c_str(), out.c_str(), FALSE);
                      },
                      ApkSignatureVerdict::Unsigned},
        SignatureCase{"SignedByAnotherCertificate", Signed("--signer other"), ApkSignatureVerdict::OtherSigner},
        SignatureCase{"OneEntryChangedAfterSigning", Tampered("--change classes.dex"),
                      ApkSignatureVerdict::EntryChanged},
        SignatureCase{"OneEntryAddedAfterSigning", Tampered("--add assets/extra.bin"),
                      ApkSignatureVerdict::EntryUnsigned},
        SignatureCase{"AMetaInfEntryAddedAfterSigning", Tampered("--add META-INF/extra.txt"),
                      ApkSignatureVerdict::EntryUnsigned},
        SignatureCase{"SignatureFileDoesNotMatchTheManifest", Tampered("--manifest-entry classes.dex"),
                      ApkSignatureVerdict::ManifestMismatch},
        SignatureCase{"SignatureFileChangedAfterSigning", Tampered("--signature-file-byte"),
                      ApkSignatureVerdict::BadSignature},
        SignatureCase{"TwoEntriesOfOneName",
                      [](const ApkSignatureTest&, const ApkSigning& s, const std::string&, const std::string& out) {
                          TestApk apk;
                          apk.files = {{"classes.dex", "a second classes.dex"}};  // beside the builder's own
                          apk.WriteTo(out + ".twice");
                          s.Sign(out + ".twice", out);
                      },
                      ApkSignatureVerdict::NotReadable},
        SignatureCase{"NotAnArchive",
                      [](const ApkSignatureTest&, const ApkSigning&, const std::string&, const std::string& out) {
                          WriteFileBytes(out, "PK\x03\x04 but nothing more");
                      },
                      ApkSignatureVerdict::NotReadable}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

TEST_F(ApkSignatureTest, ThumbprintInLowerCaseWithBlanksIsTheSame)
{
    signing.Sign(unsignedApk, signedApk);
    std::string spaced;
    for (size_t i = 0; i < signing.Thumbprint().size(); ++i) {
        spaced += static_cast<char>(tolower(static_cast<unsigned char>(signing.Thumbprint()[i])));
        if (i % 2 == 1)
            spaced += ' ';
    }
    EXPECT_EQ(Check(signedApk, spaced), ApkSignatureVerdict::Trusted);
    EXPECT_EQ(Check(signedApk, signing.Thumbprint(true)), ApkSignatureVerdict::OtherSigner);
}

TEST_F(ApkSignatureTest, NoUsableExpectedThumbprintRefusesEvenAGoodSignature)
{
    signing.Sign(unsignedApk, signedApk);
    for (const std::string& expected : {std::string(), std::string("not hex at all"), signing.Thumbprint() + "00",
                                        signing.Thumbprint().substr(2)})
        EXPECT_EQ(Check(signedApk, expected), ApkSignatureVerdict::NoExpectedSigner) << expected;
}

}  // namespace

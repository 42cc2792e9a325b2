/*
 * Tests retrievePackAndActivity, which extracts the manifest of an APK to a temporary file, reads
 * the package name from it and derives the activity name. The tests build binary manifests with
 * AxmlBuilder, pack them into small APKs with ZipWriter and run the function through the fixture's
 * Retrieve. They check its result, both output buffers, the debug output and, for a failed
 * extraction, the log record. On refusal the result is -1 and the buffers must keep their former
 * text. The log tests register and remove the "trivial" logger themselves, because that
 * registration is shared by the whole process.
 */
#include "apkUtils.h"

#include "AxmlSample.h"
#include "support/AxmlBuilder.h"
#include "support/DebugOutputCapture.h"
#include "support/StreamCapture.h"
#include "support/TempDir.h"
#include "support/ZipWriter.h"

#include <easylogging++.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <ostream>
#include <string>
#include <vector>

// Defines the logging library's global storage, which must exist exactly once in the program.
INITIALIZE_EASYLOGGINGPP

namespace {

using A = AxmlBuilderAttr;

// A manifest whose root carries the given attributes.
std::string Manifest(const std::vector<AxmlBuilderAttr>& rootAttributes)
{
    // The inner application element has a package attribute too. A reader that accepted the
    // attribute from any element would return com.inner.app, also in the cases where the root has
    // no usable one.
    return AxmlBuilder()
        .StartNamespace("android", kAndroidNs)
        .StartTag("", "manifest", rootAttributes)
        .StartTag("", "application", {A::String("", "package", "com.inner.app")})
        .EndTag("", "application")
        .EndTag("", "manifest")
        .EndNamespace("android", kAndroidNs)
        .Build();
}

std::string ManifestWithPackage(const std::string& package)
{
    // The package is the second attribute, so a reader that looks at the first alone does not find
    // it.
    return Manifest({A::Typed(kAndroidNs, "versionCode", 16, 3), A::String("", "package", package)});
}

class RetrievePackAndActivity : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The arrays have no initialiser of their own, so they are emptied here before each test.
        memset(package, 0, sizeof package);
        memset(activity, 0, sizeof activity);
    }

    // A mini APK holding the manifest (under entryName) and a dex file.
    std::string WriteApk(const std::string& manifest, const std::string& entryName = "AndroidManifest.xml")
    {
        // The manifest sits between two other entries and so has to be found by name. The file is
        // called app.apk each time: a second call within one test replaces the first APK.
        ZipWriter zip;
        zip.AddFile("classes.dex", std::string(64, 'd'));
        zip.AddFile(entryName, manifest);
        zip.AddFile("res/drawable/icon.png", "png", ZipWriter::kStored);
        const std::string path = dir.File("app.apk");
        zip.WriteTo(path);
        return path;
    }

    int Retrieve(const std::string& apk)
    {
        return retrievePackAndActivity(apk.c_str(), package, activity, tempManifest.c_str());
    }

    TempDir dir{"apk"};
    // Its initialiser uses dir, so dir must be declared before it.
    std::string tempManifest = dir.File("tvboottemp.axml");
    char package[kApkNameSize];
    char activity[kApkNameSize];
};

TEST_F(RetrievePackAndActivity, ReadsThePackageOfAMiniApk)
{
    const std::string manifest = SampleManifest().Build();
    const std::string apk = WriteApk(manifest);
    DebugOutputCapture debug;
    ASSERT_EQ(Retrieve(apk), 0);
    EXPECT_STREQ(package, "com.example.app");
    EXPECT_STREQ(activity, "com.example.app.StartActivity_");

    const std::string text = kSampleManifestText;
    // Three lines are expected in this order: the manifest's text from "package=" to its end, the
    // package, then the activity.
    const std::vector<std::string> expected = {text.substr(text.find("package=")), "com.example.app",
                                               "com.example.app.StartActivity_"};
    EXPECT_EQ(debug.Lines(), expected);
    // The extracted manifest stays where it was put.
    EXPECT_EQ(ReadFileBytes(tempManifest), manifest);
}

TEST_F(RetrievePackAndActivity, TakesThePackageFromTheRootNotFromAFakeInAnEarlierValue)
{
    // Written out as text without escaping, the first value would read as a complete package
    // attribute ahead of the real one. A plain text search would then return com.evil.app.
    const std::string manifest =
        Manifest({A::String(kAndroidNs, "versionName", "1\" package=\"com.evil.app"),
                  A::String("", "package", "com.real.app")});
    ASSERT_EQ(Retrieve(WriteApk(manifest)), 0);
    EXPECT_STREQ(package, "com.real.app");
    EXPECT_STREQ(activity, "com.real.app.StartActivity_");
}

TEST_F(RetrievePackAndActivity, LongPackageIsCutTo259Characters)
{
    // The 300 characters are cut to 259, which leaves no room for the activity suffix, so both
    // buffers hold the same text.
    const std::string name = "com." + std::string(296, 'a');
    ASSERT_EQ(name.size(), 300u);
    ASSERT_EQ(Retrieve(WriteApk(ManifestWithPackage(name))), 0);
    EXPECT_EQ(std::string(package), name.substr(0, 259));
    EXPECT_EQ(std::string(activity), name.substr(0, 259)) << "the suffix is cut away too";

    // Here the package fits, but with the 15 characters of ".StartActivity_" the activity would
    // need 265. The cut at 259 keeps the first nine of the suffix, ".StartAct".
    const std::string medium = "com." + std::string(246, 'b');  // 250 characters
    ASSERT_EQ(Retrieve(WriteApk(ManifestWithPackage(medium))), 0);
    EXPECT_EQ(std::string(package), medium);
    EXPECT_EQ(std::string(activity), medium + ".StartAct");
}

TEST_F(RetrievePackAndActivity, WorksWithChinesePaths)
{
    // The path bytes below are GBK and go through ANSI calls, so they name the intended folder
    // only under code page 936.
    ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8";
    const std::string folder = dir.File("\xD6\xD0\xCE\xC4");  // "中文" in GBK
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string apk = folder + "\\\xD3\xCE\xCF\xB7.apk";  // "游戏.apk"
    // The APK is written under its plain name and then moved, so the Chinese path matters to the
    // tested function and not to ZipWriter.
    ASSERT_TRUE(MoveFileA(WriteApk(SampleManifest().Build()).c_str(), apk.c_str()));
    // The temporary manifest goes into the same folder, so the output path is covered as well as
    // the input path.
    tempManifest = folder + "\\tvboottemp.axml";
    ASSERT_EQ(Retrieve(apk), 0);
    EXPECT_STREQ(package, "com.example.app");
}

struct RefusedCase {
    const char* name;
    std::string manifest;      // empty: no manifest entry in the APK
    const char* entryName;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Four bytes short, with a header that agrees: the root is whole, the document is not.
std::string CutShort(std::string bytes)
{
    // The four bytes at offset 4 hold the document's total size. A 1000-byte document becomes 996
    // bytes and says so, which leaves the incomplete end as the fault to be found, not a mismatch
    // of sizes.
    bytes.resize(bytes.size() - 4);
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    memcpy(&bytes[4], &size, 4);
    return bytes;
}

std::vector<RefusedCase> RefusedCases()
{
    const char* const entry = "AndroidManifest.xml";
    std::vector<RefusedCase> cases = {
        {"no_manifest_entry", "", entry},
        {"manifest_name_in_lower_case", SampleManifest().Build(), "androidmanifest.xml"},
        {"manifest_not_binary_xml", "<manifest package=\"com.a.b\"/>", entry},
        {"no_package_attribute", Manifest({A::Typed(kAndroidNs, "versionCode", 16, 3)}), entry},
        {"fake_package_in_a_value_only", Manifest({A::String(kAndroidNs, "versionName", "package=\"com.evil.app\"")}),
         entry},
        {"package_in_a_namespace", Manifest({A::String(kAndroidNs, "package", "com.a.b")}), entry},
        {"package_not_a_string", Manifest({A::Typed("", "package", 1, 0x7F020000)}), entry},
        {"broken_after_the_root", CutShort(ManifestWithPackage("com.a.b")), entry},
    };
    // These names cover a missing second part, empty parts, parts that start with a digit or an
    // underscore, and characters not allowed in a package name. The last one holds a Chinese
    // character in UTF-8. The empty name still produces an attribute, unlike
    // "no_package_attribute".
    const char* const invalidNames[] = {"", "com", "com.", ".com.a", "com..a", "1com.a", "com.1a", "_com.a",
                                        "com.a-b", "com.a b", "com.a/b", "com.a\"b", "com.\xE4\xB8\xAD"};
    for (const char* name : invalidNames)
        cases.push_back({"invalid_name", ManifestWithPackage(name), entry});
    return cases;
}

class RetrievePackAndActivityRefuses : public RetrievePackAndActivity,
                                       public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RetrievePackAndActivityRefuses, WithMinusOneAndLeavesTheBuffers)
{
    const RefusedCase& c = GetParam();
    std::string apk;
    if (c.manifest.empty()) {
        ZipWriter zip;
        zip.AddFile("classes.dex", "dex");
        apk = dir.File("app.apk");
        zip.WriteTo(apk);
    } else {
        apk = WriteApk(c.manifest, c.entryName);
    }
    // Text that a refusal must leave alone; the zeros from SetUp could not show whether a buffer
    // had been cleared.
    strcpy(package, "untouched");
    strcpy(activity, "untouched");
    StreamCapture err(stderr);
    EXPECT_EQ(Retrieve(apk), -1);
    const std::string errors = err.Text();
    // rfind with position 0 matches at the very start alone, so any error output has to begin with
    // "Error: ".
    EXPECT_TRUE(errors.empty() || errors.rfind("Error: ", 0) == 0) << errors;
    EXPECT_STREQ(package, "untouched");
    EXPECT_STREQ(activity, "untouched");
}

// No name generator is given, so the tests are numbered and the repeated "invalid_name" causes no
// clash.
INSTANTIATE_TEST_SUITE_P(Cases, RetrievePackAndActivityRefuses, ::testing::ValuesIn(RefusedCases()));

TEST_F(RetrievePackAndActivity, MissingApkOrArgumentsGiveMinusOne)
{
    EXPECT_EQ(Retrieve(dir.File("missing.apk")), -1);
    // Each pointer is null in turn while the others are valid.
    EXPECT_EQ(retrievePackAndActivity(nullptr, package, activity, tempManifest.c_str()), -1);
    EXPECT_EQ(retrievePackAndActivity("x.apk", nullptr, activity, tempManifest.c_str()), -1);
    EXPECT_EQ(retrievePackAndActivity("x.apk", package, nullptr, tempManifest.c_str()), -1);
    EXPECT_EQ(retrievePackAndActivity("x.apk", package, activity, nullptr), -1);
}

// ---------------------------------------------------------------------------------------------
// The one log record

class RecordCatcher : public el::LogDispatchCallback {
public:
    // The logging library creates the callback object itself from the type, so the test has no
    // instance to ask; the records are kept in a static that both sides can reach.
    static std::vector<std::string>& Records()
    {
        static std::vector<std::string> records;
        return records;
    }

protected:
    void handle(const el::LogDispatchData* data) override
    {
        const el::LogMessage* m = data->logMessage();
        Records().push_back(m->logger()->id() + "|" + el::LevelHelper::convertToString(m->level()) + "|" +
                            m->func() + "|" + m->file() + "|" + std::to_string(m->line()) + "|" + m->message());
    }
};

TEST_F(RetrievePackAndActivity, UnzipFailureIsLoggedOnTheTrivialLogger)
{
    el::Configurations quiet;
    // Turns off the file and console output of this logger, so the record reaches the callback and
    // nothing else.
    quiet.setToDefault();
    quiet.setGlobally(el::ConfigurationType::ToFile, "false");
    quiet.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    el::Loggers::reconfigureLogger("trivial", quiet);
    // The list outlives a test, so it is emptied before the callback is installed.
    RecordCatcher::Records().clear();
    el::Helpers::installLogDispatchCallback<RecordCatcher>("catcher");

    EXPECT_EQ(Retrieve(dir.File("missing.apk")), -1);

    // Callback and logger are removed before the comparison, so later tests start without them
    // whatever its outcome.
    el::Helpers::uninstallLogDispatchCallback<RecordCatcher>("catcher");
    el::Loggers::unregisterLogger("trivial");
    // The record includes the position of the log statement, so moving that statement within
    // apkUtils.cpp changes the expected text.
    const std::vector<std::string> expected = {
        "trivial|DEBUG|retrievePackAndActivity|apkUtils.cpp|91|Unzip AndroidManifest.xml false"};
    EXPECT_EQ(RecordCatcher::Records(), expected);
}

TEST_F(RetrievePackAndActivity, WithoutTheTrivialLoggerNothingIsWrittenOrRegistered)
{
    el::Loggers::unregisterLogger("trivial");
    // With false the lookup does not register a missing logger. The default would create it and so
    // defeat this check and the one at the end.
    ASSERT_EQ(el::Loggers::getLogger("trivial", false), nullptr);
    StreamCapture out(stdout);
    StreamCapture err(stderr);
    EXPECT_EQ(Retrieve(dir.File("missing.apk")), -1);
    EXPECT_EQ(err.Text(), "");
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(el::Loggers::getLogger("trivial", false), nullptr);
}

}  // namespace

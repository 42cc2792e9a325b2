#include "UpdateCheck.h"

#include "UpdateFixture.h"
#include "support/FakeWebService.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(UpdateCheck, VersionsCompareAsNumbers)
{
    const struct {
        const char* installed;
        const char* fresh;
        int result;
    } cases[] = {
        {"1.2.0", "2.0.0", 1},   {"1.9.9", "2.0.0", 1},  {"1.9.9", "1.10.0", 0}, {"1.2.0", "1.3.0", 0},
        {"1.2.0", "1.2.1", 0},   {"1.2.0", "1.2.0", -1}, {"1.2.0", "1.1.9", -1}, {"2.0.0", "1.9.9", -1},
        {"1.9.9", "2", 1},       {"2", "2.0.0", -1},     {"1.2.0", "x", -1},     {"1.10.0", "1.9.0", -1},
    };
    TempDir dir("versions");
    for (const auto& c : cases) {
        WriteFileBytes(dir.File("cur"), CurjsonText(c.installed));
        WriteFileBytes(dir.File("new"), CurjsonText(c.fresh));
        EXPECT_EQ(CompareVersions(JsonFile(dir.File("cur").c_str()), JsonFile(dir.File("new").c_str())), c.result)
            << c.installed << " against " << c.fresh;
    }
}

TEST(UpdateCheck, JsonFilesThatAreNoObjectsOrTooDeepGiveNoText)
{
    TempDir dir("json");
    const char* const texts[] = {"[1,2]", "\"versionName\"", "{\"versionName\":3}", "{bad", ""};
    for (const char* text : texts) {
        WriteFileBytes(dir.File("j"), text);
        std::string value;
        EXPECT_FALSE(JsonFile(dir.File("j").c_str()).GetString("versionName", value)) << text;
    }
    WriteFileBytes(dir.File("deep"), std::string(200000, '['));
    EXPECT_FALSE(JsonFile(dir.File("deep").c_str()).Loaded());
    EXPECT_EQ(JsonFile(dir.File("missing").c_str()).GetStringOrNull("versionName"), "(null)");
}

class CheckAgainstService : public ::testing::Test {
protected:
    CheckAgainstService() : folder_("upd check"), address_("DOVRELER_WEB_SERVICE", web_.BaseUrl()) {}

    int Check(char (&version)[kTextBytes])
    {
        return CheckForUpdate(UpdateCheckUrl().c_str(), folder_.Package().c_str(), version);
    }
    int CheckAndDownload(char (&version)[kTextBytes])
    {
        return check_download_Tovira(UpdateCheckUrl().c_str(), folder_.Package().c_str(), version,
                                     folder_.Folder().c_str());
    }
    void Offer(const std::string& version, const std::string& path = "/files/Update.zip")
    {
        web_.Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText(version, web_.Url(path))));
    }

    FakeWebService web_;
    UpdateFolder folder_;
    ScopedEnvironment address_;
};

TEST_F(CheckAgainstService, TheCheckComparesTheServiceAnswerWithTheInstalledVersion)
{
    folder_.WriteCurjson("1.2.0");
    const struct {
        const char* offered;
        int result;
        bool newjsonKept;
    } cases[] = {{"2.0.0", 1, true}, {"1.3.0", 0, true}, {"1.2.0", -1, false}, {"1.1.0", -1, false}};
    for (const auto& c : cases) {
        Offer(c.offered);
        char version[kTextBytes] = "";
        EXPECT_EQ(Check(version), c.result) << c.offered;
        EXPECT_STREQ(version, c.offered);
        EXPECT_EQ(FileExists(folder_.File("autoupdate\\newjson")), c.newjsonKept) << c.offered;
    }
    EXPECT_EQ(web_.Requests("/pc/updateSoftware").size(), 4u);
}

TEST_F(CheckAgainstService, UnusableAnswersAndAMissingCurjsonMeanNoUpdate)
{
    const std::string url = web_.Url("/files/Update.zip");
    const struct {
        const char* what;
        FakeAnswer answer;
        bool curjson;
    } cases[] = {
        {"404", FakeAnswer::Text("{}", 404), true},
        {"no JSON", FakeAnswer::Text("<html>busy</html>"), true},
        {"no downloadurl", FakeAnswer::Text("{\"versionName\":\"9.0.0\"}"), true},
        {"no versionName", FakeAnswer::Text("{\"downloadurl\":\"" + url + "\"}"), true},
        {"an array", FakeAnswer::Text("[{\"versionName\":\"9.0.0\",\"downloadurl\":\"" + url + "\"}]"), true},
        {"no curjson", FakeAnswer::Text(NewjsonText("9.0.0", url)), false},
        {"dropped", FakeAnswer::Drop(), true},
    };
    for (const auto& c : cases) {
        DeleteFileA(folder_.File("autoupdate\\curjson").c_str());
        if (c.curjson)
            folder_.WriteCurjson("1.2.0");
        web_.Answer("/pc/updateSoftware", c.answer);
        char version[kTextBytes] = "";
        EXPECT_EQ(Check(version), -1) << c.what;
        EXPECT_EQ(CheckAndDownload(version), -1) << c.what;
    }
    EXPECT_TRUE(web_.Requests("/files/Update.zip").empty());
}

TEST_F(CheckAgainstService, ACompletePackageIsReusedAndOthersAreFetchedAfresh)
{
    folder_.WriteCurjson("1.2.0");
    TempDir source("pkg");
    PackageBuilder().AddBasics("1.3.0").WriteTo(source.File("Update.zip"));
    const std::string bytes = ReadFileBytes(source.File("Update.zip"));
    web_.ServeFile("/files/Update.zip", source.File("Update.zip"));
    Offer("1.3.0");
    char version[kTextBytes] = "";

    // None on disk: one GET.
    ASSERT_EQ(CheckAndDownload(version), 0);
    EXPECT_EQ(folder_.Read("autoupdate\\Update.zip"), bytes);
    // Complete: a HEAD and no GET.
    web_.Reset();
    web_.ServeFile("/files/Update.zip", source.File("Update.zip"));
    Offer("1.3.0");
    ASSERT_EQ(CheckAndDownload(version), 0);
    auto requests = web_.Requests("/files/Update.zip");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "HEAD");
    // Shorter: fetched again from its start, without a Range.
    folder_.Write("autoupdate\\Update.zip", bytes.substr(0, bytes.size() / 2));
    web_.Reset();
    web_.ServeFile("/files/Update.zip", source.File("Update.zip"));
    Offer("1.3.0");
    ASSERT_EQ(CheckAndDownload(version), 0);
    requests = web_.Requests("/files/Update.zip");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_FALSE(requests[1].HasHeader("range"));
    EXPECT_EQ(folder_.Read("autoupdate\\Update.zip"), bytes);
    // The skip marker: no request at all.
    folder_.Write("autoupdate\\Update.zip.skip", "");
    web_.Reset();
    Offer("1.3.0");
    ASSERT_EQ(CheckAndDownload(version), 0);
    EXPECT_TRUE(web_.Requests("/files/Update.zip").empty());
    DeleteFileA(folder_.File("autoupdate\\Update.zip.skip").c_str());
    // No length from the server: downloaded on every run.
    web_.Reset();
    FakeAnswer noLength = FakeAnswer::File(source.File("Update.zip"));
    noLength.noLength = true;
    web_.Answer("/files/Update.zip", noLength);
    Offer("1.3.0");
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(CheckAndDownload(version), 0);
    int gets = 0;
    for (const FakeRequest& r : web_.Requests("/files/Update.zip"))
        gets += r.method == "GET";
    EXPECT_EQ(gets, 2);
}

TEST_F(CheckAgainstService, APackageThatIsNotThePublishersIsDeletedAndCountsAsFailed)
{
    folder_.WriteCurjson("1.2.0");
    const struct {
        const char* what;
        PackageBuilder::Pe kind;
    } cases[] = {{"unsigned", PackageBuilder::Pe::Unsigned},
                 {"another signer", PackageBuilder::Pe::Other},
                 {"changed after signing", PackageBuilder::Pe::Tampered}};
    for (const auto& c : cases) {
        TempDir source("pkg");
        PackageBuilder().AddBasics("1.3.0").AddPe("Dovreler.exe", c.kind).WriteTo(source.File("Update.zip"));
        web_.ServeFile("/files/Update.zip", source.File("Update.zip"));
        Offer("1.3.0");
        char version[kTextBytes] = "";
        EXPECT_EQ(CheckAndDownload(version), -1) << c.what;
        EXPECT_FALSE(FileExists(folder_.Package())) << c.what;
    }
    // No expected signer in the settings: refused as well.
    TempDir source("pkg");
    PackageBuilder().AddBasics("1.3.0").WriteTo(source.File("Update.zip"));
    web_.ServeFile("/files/Update.zip", source.File("Update.zip"));
    WritePrivateProfileStringA("Trust", "UpdatePackage", "", folder_.File("data\\VellConfig.ini").c_str());
    char version[kTextBytes] = "";
    EXPECT_EQ(CheckAndDownload(version), -1);
    EXPECT_FALSE(FileExists(folder_.Package()));
}

TEST_F(CheckAgainstService, APackageAnsweredWithAnErrorIsAFailedDownload)
{
    folder_.WriteCurjson("1.2.0");
    Offer("1.3.0", "/files/missing.zip");
    char version[kTextBytes] = "";
    EXPECT_EQ(CheckAndDownload(version), -1);
    EXPECT_FALSE(FileExists(folder_.Package()) && !ReadFileBytes(folder_.Package()).empty());
}

TEST_F(CheckAgainstService, TheInstallReportNamesTheOldVersionAndTheNewOne)
{
    ReportInstall("1.2.0", "1.3.0", "00-1A-2B", "Windows%207%20SP1");
    ReportInstall("1.2.0", "(null)", "-", "");
    const auto requests = web_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/pc/saveInstallLog/mac/00-1A-2B/os/Windows%207%20SP1/type/4/state/1/version/1.2.0/msg/UpTo1.3.0");
    EXPECT_EQ(requests[1].path, "/pc/saveInstallLog/mac/-/os//type/4/state/1/version/1.2.0/msg/UpTo(null)");
    EXPECT_TRUE(InstallReportUrl("1.2.0", std::string(300, '9').c_str(), "m", "o").empty());
}

}  // namespace

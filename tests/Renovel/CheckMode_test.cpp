// Renovel.exe started as the main program starts it: check, download, copy, RENOVEL_return.
#include "ProcessFixture.h"

#include <gtest/gtest.h>

namespace {

class CheckMode : public ::testing::Test, public UpdaterProcessFixture {
protected:
    CheckMode() : UpdaterProcessFixture("check mode") {}
};

TEST_F(CheckMode, TheNewestVersionInstalledEndsAfterOneCheck)
{
    Folder().WriteCurjson("1.3.0");
    StartMain();
    TempDir source("pkg");
    PackageBuilder().AddBasics("1.3.0").WriteTo(source.File("Update.zip"));
    Offer("1.3.0", source.File("Update.zip"));
    EXPECT_EQ(StartCheck()->Wait(30000), 0u);
    EXPECT_EQ(Web().Requests("/pc/updateSoftware").size(), 1u);
    EXPECT_TRUE(Web().Requests("/files/Update.zip").empty());
    EXPECT_FALSE(FileExists(Folder().File("autoupdate\\newjson")));
    EXPECT_EQ(ReturnMessages(), 0);
}

TEST_F(CheckMode, ASecondCheckModeUpdaterEndsWithOne)
{
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"{BB3FBD20-96BF-4dac-B567-689F0B74C3F1}");
    Folder().WriteCurjson("1.2.0");
    EXPECT_EQ(StartCheck()->Wait(30000), 1u);
    CloseHandle(mutex);
    EXPECT_TRUE(Web().Requests().empty());
}

TEST_F(CheckMode, ANewerVersionStartsTheCheckedCopyWithTheProgramFolderWhole)
{
    Folder().WriteCurjson("1.2.0");
    TempDir source("pkg");
    PackageBuilder package;
    package.AddText("Renovel.exe", ReadFileBytes(SignedHelper("renovel_probe.exe")))
        .AddPe("UiLib_u.dll")
        .AddPe("libcurl.dll")
        .AddText("autoupdate/curjson", CurjsonText("1.3.0"));
    package.WriteTo(source.File("Update.zip"));
    Offer("1.3.0", source.File("Update.zip"));

    EXPECT_EQ(StartCheck()->Wait(30000), 0u);
    const std::string copy = Folder().File("autoupdate\\temp\\1.3.0\\");
    for (const char* name : {"Renovel.exe", "UiLib_u.dll", "libcurl.dll"})
        EXPECT_TRUE(FileExists(copy + name)) << name;
    const std::string recorded = copy + "command-line.txt";
    ASSERT_TRUE(WaitUntil([&] { return FileExists(recorded) && !ReadFileBytes(recorded).empty(); }));
    EXPECT_EQ(ReadFileBytes(recorded), "\"" + Folder().Folder() + "\\autoupdate\\temp\\1.3.0\\Renovel.exe\" " +
                                           Folder().Folder() + " 00-1A-2B-3C-4D-5E Windows%207%20SP1");
    EXPECT_EQ(Web().Requests("/pc/updateSoftware").size(), 2u);
    EXPECT_EQ(ReadFileBytes(Folder().Package()), ReadFileBytes(source.File("Update.zip")));
}

TEST_F(CheckMode, FailedDownloadsAndRefusedPackagesSendOneReturnAndChangeNothing)
{
    Folder().WriteCurjson("1.2.0");
    StartMain();
    struct Case {
        const char* what;
        PackageBuilder::Pe renovel;
        PackageBuilder::Pe other;
        bool serve;
        bool drop;
    };
    const Case cases[] = {
        {"404", PackageBuilder::Pe::Signed, PackageBuilder::Pe::Signed, false, false},
        {"dropped", PackageBuilder::Pe::Signed, PackageBuilder::Pe::Signed, true, true},
        {"another signer", PackageBuilder::Pe::Other, PackageBuilder::Pe::Other, true, false},
        {"an unsigned entry", PackageBuilder::Pe::Signed, PackageBuilder::Pe::Unsigned, true, false},
        {"changed after signing", PackageBuilder::Pe::Signed, PackageBuilder::Pe::Tampered, true, false},
    };
    const auto before = Snapshot();
    int expected = 0;
    for (const Case& c : cases) {
        TempDir source("pkg");
        PackageBuilder().AddBasics("1.3.0").AddPe("Dovreler.exe", c.other).WriteTo(source.File("Update.zip"));
        PackageBuilder().AddPe("Renovel.exe", c.renovel).AddPe("UiLib_u.dll").AddPe("libcurl.dll").WriteTo(
            source.File("Copy.zip"));
        Web().Reset();
        Web().Answer("/pc/updateSoftware",
                     FakeAnswer::Text(NewjsonText("1.3.0", Web().Url("/files/Update.zip"))));
        if (c.drop) {
            FakeAnswer dropped = FakeAnswer::File(source.File("Update.zip"));
            dropped.closeAfter = 100;
            Web().Answer("/files/Update.zip", dropped);
        } else if (c.serve) {
            Web().ServeFile("/files/Update.zip",
                            c.renovel == PackageBuilder::Pe::Signed ? source.File("Update.zip") : source.File("Copy.zip"));
        }
        EXPECT_EQ(StartCheck()->Wait(30000), 0u) << c.what;
        ++expected;
        EXPECT_TRUE(WaitUntil([&] { return ReturnMessages() >= expected; }, 5000)) << c.what;
        Sleep(300);
        EXPECT_EQ(ReturnMessages(), expected) << c.what;
        EXPECT_FALSE(DirExists(Folder().File("autoupdate\\temp"))) << c.what;
        // A refused package is deleted; an error answer wrote nothing into it.
        EXPECT_TRUE(c.drop || ReadFileBytes(Folder().Package()).empty()) << c.what;
        DeleteFileA(Folder().Package().c_str());  // a dropped transfer may leave its part
        DeleteFileA(Folder().File("autoupdate\\newjson").c_str());
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

TEST_F(CheckMode, APreparedNewjsonDecidesWhenTheMarkerLiesBesideTheUpdater)
{
    Folder().WriteCurjson("1.3.0");
    Folder().Write("flaglocalnewjson", "");
    Folder().Write("autoupdate\\newjson", NewjsonText("1.3.0", Web().Url("/files/Update.zip")));
    Web().Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText("9.0.0", Web().Url("/files/Update.zip"))));
    EXPECT_EQ(StartCheck()->Wait(30000), 0u);
    EXPECT_TRUE(Web().Requests().empty());
    EXPECT_FALSE(FileExists(Folder().File("autoupdate\\newjson")));  // not newer: deleted
}

}  // namespace

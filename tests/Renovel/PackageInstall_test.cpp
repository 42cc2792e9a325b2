#include "PackageInstall.h"

#include "InstallWorker.h"
#include "UpdateFixture.h"
#include "UpdaterFrame.h"
#include "support/FakeWebService.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

std::wstring W(const std::string& text) { return WideFromAnsi(text); }

UnzipOutcome Unzip(const UpdateFolder& folder, const std::string& package, const std::string& version,
                   UnpackedCheck check = nullptr)
{
    return UnzipAll(W(package).c_str(), W(folder.Folder()).c_str(),
                    W(folder.Folder() + "autoupdate\\localold\\-" + version + "\\").c_str(), check);
}

bool IsReadOnly(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    ListFiles(folder, "", names);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UnzipAll, OnlyEntriesThatBelongInsideTheProgramFolderLand)
{
    TempDir outer("slip");
    const std::string inner = outer.File("prog dir");
    CreateDirectoryA(inner.c_str(), nullptr);
    // A read-only file outside, where "../evil.txt" points, and a read-only target inside.
    WriteFileBytes(outer.File("evil.txt"), "outside");
    SetFileAttributesA(outer.File("evil.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteFileBytes(inner + "\\ok.txt", "old ok");
    SetFileAttributesA((inner + "\\ok.txt").c_str(), FILE_ATTRIBUTE_READONLY);

    PackageBuilder package;
    package.AddText("ok.txt", "new ok")
        .AddText("../evil.txt", "1")
        .AddText("..\\evil2.txt", "2")
        .AddText("C:/x.txt", "3")
        .AddText("/abs.txt", "4")
        .AddText("a/../../b.txt", "5")
        .AddFolder("../d/")
        .AddText("sub/inside.txt", "6");
    package.WriteTo(outer.File("Update.zip"));

    const std::wstring backup = W(inner + "\\autoupdate\\localold\\-1.3.0\\");
    ASSERT_EQ(UnzipAll(W(outer.File("Update.zip")).c_str(), W(inner + "\\").c_str(), backup.c_str()),
              UnzipOutcome::Done);

    EXPECT_EQ(ReadFileBytes(inner + "\\ok.txt"), "new ok");
    EXPECT_FALSE(IsReadOnly(inner + "\\ok.txt"));
    EXPECT_EQ(ReadFileBytes(inner + "\\autoupdate\\localold\\-1.3.0\\ok.txt"), "old ok");
    EXPECT_EQ(ReadFileBytes(inner + "\\sub\\inside.txt"), "6");
    EXPECT_EQ(Files(inner), (std::vector<std::string>{"autoupdate\\localold\\-1.3.0\\ok.txt", "ok.txt",
                                                       "sub\\inside.txt"}));
    // Outside: nothing written, moved or made writable.
    EXPECT_EQ(ReadFileBytes(outer.File("evil.txt")), "outside");
    EXPECT_TRUE(IsReadOnly(outer.File("evil.txt")));
    SetFileAttributesA(outer.File("evil.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
    for (const char* path : {"evil2.txt", "b.txt", "d"})
        EXPECT_FALSE(FileExists(outer.File(path))) << path;
    EXPECT_FALSE(FileExists("C:\\x.txt"));
    EXPECT_FALSE(FileExists("C:\\abs.txt"));
}

TEST(UnzipAll, ReplacedFilesMoveToTheBackupAndASecondRunKeepsTheFirstBackups)
{
    UpdateFolder folder("unzip backup");
    folder.Write("Dovreler.exe", "old exe");
    folder.Write("skin\\Index\\keep.png", "kept");
    PackageBuilder package;
    package.AddText("Dovreler.exe", "new exe")
        .AddText("skin/Index/a.png", "new png")
        .AddFolder("skin/")
        .AddFolder("emptyfolder/")
        .AddText("autoupdate/curjson", CurjsonText("1.3.0"));
    package.WriteTo(folder.File("pkg.zip"));
    folder.WriteCurjson("1.2.0");

    ASSERT_EQ(Unzip(folder, folder.File("pkg.zip"), "1.3.0"), UnzipOutcome::Done);
    EXPECT_EQ(folder.Read("Dovreler.exe"), "new exe");
    EXPECT_EQ(folder.Read("skin\\Index\\a.png"), "new png");
    EXPECT_EQ(folder.Read("skin\\Index\\keep.png"), "kept");
    EXPECT_TRUE(DirExists(folder.File("emptyfolder")));
    EXPECT_EQ(folder.Read("autoupdate\\localold\\-1.3.0\\Dovreler.exe"), "old exe");
    EXPECT_EQ(folder.Read("autoupdate\\localold\\-1.3.0\\autoupdate\\curjson"), CurjsonText("1.2.0"));
    EXPECT_FALSE(FileExists(folder.File("autoupdate\\localold\\-1.3.0\\skin\\Index\\a.png")));  // it was new
    EXPECT_EQ(folder.Read("autoupdate\\curjson"), CurjsonText("1.3.0"));
    // Only the backups stay beside the program files: no journal, staging or undo folder.
    std::vector<std::string> localold;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(folder.File("autoupdate\\localold\\*").c_str(), &found);
    do {
        if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, ".."))
            localold.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(localold, std::vector<std::string>{"-1.3.0"});

    // The same update again: the files are overwritten, the first backups stay.
    folder.Write("Dovreler.exe", "changed meanwhile");
    ASSERT_EQ(Unzip(folder, folder.File("pkg.zip"), "1.3.0"), UnzipOutcome::Done);
    EXPECT_EQ(folder.Read("Dovreler.exe"), "new exe");
    EXPECT_EQ(folder.Read("autoupdate\\localold\\-1.3.0\\Dovreler.exe"), "old exe");
}

TEST(UnzipAll, AFileThatCannotBeReplacedRollsTheWholeInstallBack)
{
    UpdateFolder folder("unzip busy");
    folder.Write("a.txt", "old a");
    folder.Write("busy.dll", "old busy");
    folder.Write("z.txt", "old z");
    folder.WriteCurjson("1.2.0");
    PackageBuilder package;
    package.AddText("a.txt", "new a")
        .AddText("added.txt", "new")
        .AddText("busy.dll", "new busy")
        .AddText("z.txt", "new z")
        .AddText("autoupdate/curjson", CurjsonText("1.3.0"));
    package.WriteTo(folder.File("pkg.zip"));
    const std::vector<std::string> before = Files(folder.Folder());

    // Held open by a running program that lets nobody move it.
    HANDLE busy = CreateFileA(folder.File("busy.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);
    const UnzipOutcome outcome = Unzip(folder, folder.File("pkg.zip"), "1.3.0");
    CloseHandle(busy);

    EXPECT_EQ(outcome, UnzipOutcome::Incomplete);
    EXPECT_EQ(folder.Read("a.txt"), "old a");
    EXPECT_EQ(folder.Read("busy.dll"), "old busy");
    EXPECT_EQ(folder.Read("z.txt"), "old z");
    EXPECT_EQ(folder.Read("autoupdate\\curjson"), CurjsonText("1.2.0"));
    std::vector<std::string> after = Files(folder.Folder());
    EXPECT_EQ(after, before);
}

TEST(UnzipAll, APackageThatCannotBeOpenedOrIsRefusedChangesNothing)
{
    UpdateFolder folder("unzip bad");
    folder.Write("a.txt", "old a");
    folder.WriteCurjson("1.2.0");
    folder.Write("broken.zip", "PK\x03\x04 not really");
    PackageBuilder().AddText("a.txt", "new a").AddPe("Dovreler.exe").WriteTo(folder.File("pkg.zip"));
    const std::vector<std::string> before = Files(folder.Folder());

    EXPECT_EQ(Unzip(folder, folder.File("broken.zip"), "1.3.0"), UnzipOutcome::NotOpened);
    EXPECT_EQ(Unzip(folder, folder.File("missing.zip"), "1.3.0"), UnzipOutcome::NotOpened);
    static std::vector<std::wstring> checked;
    EXPECT_EQ(Unzip(folder, folder.File("pkg.zip"), "1.3.0",
                    [](const std::vector<std::wstring>& programs, void*) {
                        checked = programs;
                        return false;
                    }),
              UnzipOutcome::Refused);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_NE(checked[0].find(L"Dovreler.exe"), std::wstring::npos);
    EXPECT_EQ(folder.Read("a.txt"), "old a");
    EXPECT_EQ(Files(folder.Folder()), before);
}

TEST(UnzipAll, AnInstallCutOffHalfWayIsPutBackFromItsJournal)
{
    UpdateFolder folder("unzip recover");
    // The state a kill leaves: a.txt swapped (old one in the backup), added.txt added, b.txt's
    // line written but b.txt not yet moved, c.txt moved to the undo folder (its backup is older).
    folder.Write("a.txt", "new a");
    folder.Write("autoupdate\\localold\\-1.3.0\\a.txt", "old a");
    folder.Write("added.txt", "new");
    folder.Write("b.txt", "old b");
    folder.Write("autoupdate\\localold\\-1.3.0\\c.txt", "oldest c");
    folder.Write("autoupdate\\localold\\-1.3.0.undo\\c.txt", "old c");
    folder.Write("autoupdate\\localold\\-1.3.0.stage\\b.txt", "new b");
    folder.Write("autoupdate\\localold\\-1.3.0.journal", "R a.txt\nA added.txt\nU c.txt\nR b.txt\nR half");

    RecoverUnfinishedInstalls(W(folder.Folder()).c_str());

    EXPECT_EQ(folder.Read("a.txt"), "old a");
    EXPECT_EQ(folder.Read("b.txt"), "old b");
    EXPECT_EQ(folder.Read("c.txt"), "old c");
    EXPECT_FALSE(FileExists(folder.File("added.txt")));
    EXPECT_EQ(folder.Read("autoupdate\\localold\\-1.3.0\\c.txt"), "oldest c");
    EXPECT_FALSE(FileExists(folder.File("autoupdate\\localold\\-1.3.0.journal")));
    EXPECT_FALSE(DirExists(folder.File("autoupdate\\localold\\-1.3.0.stage")));
    EXPECT_FALSE(DirExists(folder.File("autoupdate\\localold\\-1.3.0.undo")));
}

class InstallWorkerRun : public ::testing::Test {
protected:
    InstallWorkerRun() : folder_("worker run"), address_("DOVRELER_WEB_SERVICE", web_.BaseUrl()) {}

    void Run(const std::string& version)
    {
        folder_text_ = folder_.Folder();
        package_ = folder_.Package();
        backup_ = folder_text_ + "autoupdate\\localold\\-" + version + "\\";
        CUpdaterFrame frame;  // no window: the worker's messages go nowhere
        frame.package = package_.c_str();
        frame.folder = folder_text_.c_str();
        frame.backup = backup_.c_str();
        frame.version = version.c_str();
        frame.mac = "00-1A";
        frame.os = "Windows%2010";
        InstallWorker(&frame);
    }

    FakeWebService web_;
    UpdateFolder folder_;
    ScopedEnvironment address_;
    std::string folder_text_, package_, backup_;
};

TEST_F(InstallWorkerRun, AnInstalledUpdateKeepsTheOldRecordAndIsReported)
{
    folder_.WriteCurjson("1.2.0");
    PackageBuilder().AddBasics("1.3.0").WriteTo(folder_.Package());
    Run("1.3.0");
    EXPECT_EQ(folder_.Read("autoupdate\\curjson"), CurjsonText("1.3.0"));
    EXPECT_EQ(folder_.Read("autoupdate\\oldjson"), CurjsonText("1.2.0"));
    EXPECT_EQ(folder_.Read("Renovel.exe"), PeBytes(PackageBuilder::Pe::Signed));
    ASSERT_TRUE(web_.WaitForRequests(1));
    EXPECT_EQ(web_.Requests().at(0).path,
              "/pc/saveInstallLog/mac/00-1A/os/Windows 10/type/4/state/1/version/1.2.0/msg/UpTo1.3.0");
}

TEST_F(InstallWorkerRun, APackageThatCannotBeOpenedLeavesCurjsonAndSendsNoReport)
{
    folder_.WriteCurjson("1.2.0");
    folder_.Write("autoupdate\\Update.zip", "not a zip");
    Run("1.3.0");
    EXPECT_EQ(folder_.Read("autoupdate\\curjson"), CurjsonText("1.2.0"));
    EXPECT_FALSE(FileExists(folder_.File("autoupdate\\oldjson")));
    Sleep(300);
    EXPECT_TRUE(web_.Requests().empty());
}

TEST_F(InstallWorkerRun, UnpackedProgramsOfAnotherSignerAreNotInstalled)
{
    // The package on disk changed after its check: the unpacked programs are checked again.
    folder_.WriteCurjson("1.2.0");
    folder_.Write("Dovreler.exe", "old exe");
    PackageBuilder().AddBasics("1.3.0").AddPe("Dovreler.exe", PackageBuilder::Pe::Other).WriteTo(folder_.Package());
    Run("1.3.0");
    EXPECT_EQ(folder_.Read("Dovreler.exe"), "old exe");
    EXPECT_EQ(folder_.Read("autoupdate\\curjson"), CurjsonText("1.2.0"));
    EXPECT_FALSE(FileExists(folder_.File("Renovel.exe")));
    Sleep(300);
    EXPECT_TRUE(web_.Requests().empty());
}

}  // namespace

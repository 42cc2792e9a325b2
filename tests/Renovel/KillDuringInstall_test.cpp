// The updater's copy killed at ten points of the unpacking of a 200-entry package: each time
// the program folder still starts and holds one whole version, and the next update completes.
#include "CurjsonVersion.h"
#include "ProcessFixture.h"
#include "WindowMessages.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kEntries = 200;

std::string Release(const char* version) { return SignedHelper(std::string("release-") + version); }

int CountFiles(const std::string& folder)
{
    std::vector<std::string> names;
    ListFiles(folder, "", names);
    return static_cast<int>(names.size());
}

int JournalLines(const std::string& path)
{
    const std::string text = ReadFileBytes(path);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class KillDuringInstall : public ::testing::Test {
protected:
    KillDuringInstall()
        : dir_("kill test"), state_("kill state"), service_("DOVRELER_WEB_SERVICE", web_.BaseUrl()),
          site_("DOVRELER_WEB_SITE", web_.BaseUrl()), download_("DOVRELER_DOWNLOAD_HOST", web_.BaseUrl()),
          connectivity_("DOVRELER_CONNECTIVITY_HOST", web_.BaseUrl())
    {
        if (!CopyFolder(Release("1.2.0") + "\\Dovreler", Path()))
            throw std::runtime_error("cannot lay out the released program folder");
        BuildPackage();
    }
    ~KillDuringInstall() override { EndUpdaterAndMainProgram(); }

    std::string Path() const { return dir_.Path() + "\\Dovreler app"; }
    std::string File(const std::string& relative) const { return Path() + "\\" + relative; }

    // The next release's files, the version record 2.0.0 and small added files up to 200 entries.
    void BuildPackage()
    {
        const std::string release = Release("1.3.0") + "\\Dovreler";
        std::vector<std::string> names;
        ListFiles(release, "", names);
        ZipWriter zip;
        for (const std::string& name : names) {
            if (name == "data\\VellConfig.ini")
                continue;
            std::string entry = name;
            std::replace(entry.begin(), entry.end(), '\\', '/');
            std::string data = entry == "autoupdate/curjson" ? CurjsonText("2.0.0") : ReadFileBytes(release + "\\" + name);
            zip.AddFile(entry, data);
            newFiles_[name] = data;
        }
        for (int i = static_cast<int>(newFiles_.size()); i < kEntries; ++i) {
            const std::string name = "skin\\added\\" + std::to_string(i) + ".txt";
            const std::string data(4096 + i, static_cast<char>('a' + i % 26));
            std::string entry = name;
            std::replace(entry.begin(), entry.end(), '\\', '/');
            zip.AddFile(entry, data);
            newFiles_[name] = data;
        }
        zip.WriteTo(File("autoupdate\\Update.zip"));
        WriteFileBytes(File("autoupdate\\Update.zip.skip"), "");
        std::vector<std::string> old;
        ListFiles(Path(), "", old);
        for (const std::string& name : old)
            oldFiles_[name] = ReadFileBytes(File(name));
    }

    // Every program file is the old one or the new one, whole; the version is one of the two.
    void ExpectWholeVersions(const std::string& when)
    {
        for (const auto& [name, data] : newFiles_) {
            if (!FileExists(File(name))) {
                EXPECT_TRUE(oldFiles_.count(name) == 0) << when << ": " << name << " is gone";
                continue;
            }
            const std::string now = ReadFileBytes(File(name));
            const auto old = oldFiles_.find(name);
            EXPECT_TRUE(now == data || (old != oldFiles_.end() && now == old->second)) << when << ": " << name;
        }
        const std::string version = ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson")));
        EXPECT_TRUE(version == "1.2.0" || version == "2.0.0") << when << ": " << version;
    }

    // Puts the old release back after an install that completed before its kill.
    void RestoreOldVersion()
    {
        EndProcessesNamed(L"Dovreler.exe");
        for (const auto& [name, data] : newFiles_) {
            if (oldFiles_.count(name) == 0)
                DeleteFileA(File(name).c_str());
        }
        for (const auto& [name, data] : oldFiles_)
            WriteFileBytes(File(name), data);
        StartProgram(false, "restored");
    }

    // Dovreler.exe from the program folder with its window; its own updater has ended.
    void StartProgram(bool offerUpdate, const std::string& when)
    {
        web_.Reset();
        if (offerUpdate)
            web_.Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText("2.0.0", web_.Url("/files/Update.zip"))));
        children_.push_back(std::make_unique<Child>("\"" + File("Dovreler.exe") + "\"", Path()));
        ASSERT_NE(WaitForProcessWindow(L"UIMainFrame", children_.back()->Id(), 30000), nullptr) << when;
        if (!offerUpdate) {
            ASSERT_TRUE(web_.WaitForRequests(1, "/pc/updateSoftware", 20000)) << when;
            ASSERT_TRUE(WaitUntil([] { return ProcessesNamed(L"Renovel.exe").empty(); }, 20000)) << when;
        }
    }

    Child& StartCopy()
    {
        web_.Reset();
        web_.Answer("/pc/updateSoftware", FakeAnswer::Text(NewjsonText("2.0.0", web_.Url("/files/Update.zip"))));
        const std::string copy = File("autoupdate\\temp\\2.0.0");
        CreateDirectoryA(File("autoupdate\\temp").c_str(), nullptr);
        CreateDirectoryA(copy.c_str(), nullptr);
        for (const char* name : {"Renovel.exe", "UiLib_u.dll", "libcurl.dll"})
            CopyFileA((Release("1.3.0") + "\\Dovreler\\" + name).c_str(), (copy + "\\" + name).c_str(), FALSE);
        const std::string line = "\"" + copy + "\\Renovel.exe\" " + Path() + "\\ 00-1A Win";
        children_.push_back(std::make_unique<Child>(line, Path()));
        return *children_.back();
    }

    TempDir dir_;
    FakeWebService web_;
    StandinStateRoot state_;
    ScopedEnvironment service_, site_, download_, connectivity_;
    std::map<std::string, std::string> oldFiles_, newFiles_;
    std::vector<std::unique_ptr<Child>> children_;
};

TEST_F(KillDuringInstall, EveryKillLeavesOneWholeVersionAndTheNextUpdateCompletes)
{
    const std::string stage = File("autoupdate\\localold\\-2.0.0.stage");
    const std::string journal = File("autoupdate\\localold\\-2.0.0.journal");
    // Eight points while the entries are unpacked, two while they are swapped in.
    struct Point {
        bool swapping;
        int count;
    };
    const Point points[] = {{false, 10}, {false, 35}, {false, 60},  {false, 85},  {false, 110},
                            {false, 135}, {false, 160}, {false, 185}, {true, 40}, {true, 150}};
    StartProgram(false, "at start");
    for (const Point& point : points) {
        const std::string when = std::string(point.swapping ? "swapping " : "unpacking ") + std::to_string(point.count);
        Child& copy = StartCopy();
        ASSERT_NE(WaitForProcessWindow(L"Updater", copy.Id(), 30000), nullptr) << when;
        // A tight watch: the swaps are renames and go quickly.
        const DWORD start = GetTickCount();
        while (copy.Running() && GetTickCount() - start < 30000 &&
               (point.swapping ? JournalLines(journal) : CountFiles(stage)) < point.count)
            Sleep(point.swapping ? 0 : 5);
        copy.Kill();
        printf("killed while %s: %d files unpacked, %d swaps journalled\n", when.c_str(), CountFiles(stage),
               JournalLines(journal));
        // Killed after its last swap, the install was complete: the new version stands.
        const bool complete = !FileExists(journal) && !DirExists(stage) &&
                              ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson"))) == "2.0.0";
        ExpectWholeVersions("after a kill " + when);
        StartProgram(false, when);
        ExpectWholeVersions("after the start " + when);
        EXPECT_EQ(ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson"))), complete ? "2.0.0" : "1.2.0") << when;
        if (complete)
            RestoreOldVersion();
        EXPECT_FALSE(FileExists(journal)) << when;
        EXPECT_FALSE(DirExists(stage)) << when;
    }

    // The next update, started by the program as always, completes.
    EndProcessesNamed(L"Dovreler.exe");
    StartProgram(true, "the last update");
    HWND window = WaitForProcessWindow(L"Updater", 0, 30000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT rc = {};
            GetWindowRect(window, &rc);
            return rc.bottom - rc.top == 259;
        },
        60000));
    EXPECT_EQ(ReadCurjsonVersion(WideFromAnsi(File("autoupdate\\curjson"))), "2.0.0");
    for (const auto& [name, data] : newFiles_)
        EXPECT_EQ(ReadFileBytes(File(name)), data) << name;
}

}  // namespace

// Dovreler.exe with the real page library VellAppUI.dll, in a program folder of its own (a copy
// of the build's program folder) against the fake web service and the stand-ins: the stored
// tiles on the my-apps tab, one of them downloading with its ring, the tile menu, and its
// "DeleteApk" reaching the emulator and the database. Screenshots go to the build folder.
#include "ApkItemState.h"
#include "CppSQLite3.h"
#include "PageTestSupport.h"
#include "TextHelpers.h"
#include "WindowMessages.h"
#include "WindowTestSupport.h"
#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"
#include "support/TestApk.h"
#include "support/TestFolders.h"

#include <stdexcept>
#include <string>

namespace {

constexpr char kQuenby[] = "quenby";
// Client points of the main window: the my-apps tab, and the first tile of the app page (the
// page starts at (0,90) with a 48-high tool row; its tile area has an inset of 10).
constexpr POINT kMyAppsTab = {610, 45};
// Works out to (69, 182). The test right-clicks here and expects the tile of the row it stored
// first.
constexpr POINT kFirstTile = {10 + 59, 90 + 48 + 44};

class Program {
public:
    explicit Program(const std::string& exe)
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        // The quotes keep a path with spaces in one piece, since the program name is taken from
        // the command line here. CreateProcess wants a writable buffer for it, hence &line[0]
        // rather than c_str().
        std::string line = "\"" + exe + "\"";
        const std::string folder = exe.substr(0, exe.find_last_of('\\'));
        // The null environment makes the child inherit the test's own, including the redirected
        // TMP and TEMP and the service addresses from SetUp. Its working directory is the folder
        // of the exe.
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
            throw std::runtime_error("cannot start " + exe);
        CloseHandle(info.hThread);
        process_ = info.hProcess;
    }
    ~Program()
    {
        // A wait of zero only asks whether the process still runs. TerminateProcess returns before
        // the process has ended, so a second wait follows; until then its files stay in use and
        // the folder could not be removed.
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 10000);
        }
        CloseHandle(process_);
    }
    // A copy would close the same handle a second time.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

private:
    HANDLE process_ = nullptr;
};

// The window belongs to another process, so sleeping between looks is enough and nothing has to be
// pumped. A null title matches any title, which the menu search relies on.
HWND AwaitWindow(const wchar_t* className, const wchar_t* title, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
        HWND found = FindWindowW(className, title);
        if (found != nullptr && IsWindowVisible(found))
            return found;
        Sleep(50);
    }
    return nullptr;
}

bool Screenshot(const RECT& rc, const wchar_t* fileName)
{
    const std::wstring path = WideFromAnsi(ProgramFolder()) + L"\\..\\" + fileName;
    return SavePng(path, rc.right - rc.left, rc.bottom - rc.top, CaptureScreen(rc));
}

class TilesProgramTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        const std::string bin = ProgramFolder();
        for (const char* name : {"Dovreler.exe", "UiLib_u.dll", "wke.dll", "libcurl.dll", "HarloMgr.dll", "Quenby.dll",
                                 "Glyphmint.dll", "VellAppUI.dll"}) {
            ASSERT_TRUE(CopyFileA((bin + "\\" + name).c_str(), folder.File(name).c_str(), FALSE)) << name;
        }
        // The tests' updater does nothing: the real one would look for updates.
        ASSERT_TRUE(CopyFileA((bin + "\\mainwnd-tests\\Renovel.exe").c_str(), folder.File("Renovel.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFolder(bin + "\\skin", folder.File("skin")));
        ASSERT_TRUE(CopyFolder(bin + "\\Downloader", folder.File("Downloader")));
        CreateDirectoryA(folder.File("data").c_str(), nullptr);
        CreateDirectoryA(folder.File("apkdownloads").c_str(), nullptr);
        // The tiles' icons, as the acquisition actions leave them in the icon folder.
        CreateDirectoryA(folder.File("apkicons").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA(folder.File("skin\\SrcPublic\\default_app.png").c_str(),
                              folder.File("apkicons\\default_app.png").c_str(), FALSE));
        WriteFileBytes(root.File(kQuenby, "emulator.ini"), "[emulator]\ninstalled=1\nstate=running\n");
        // Has to happen before a Program is made, as a child gets its copy of the environment at
        // the start. All four addresses lead to the fake service.
        for (const char* variable :
             {"DOVRELER_WEB_SERVICE", "DOVRELER_WEB_SITE", "DOVRELER_DOWNLOAD_HOST", "DOVRELER_CONNECTIVITY_HOST"})
            SetEnvironmentVariableA(variable, web.BaseUrl().c_str());
    }

    void TearDown() override
    {
        // The variables are removed so that later tests in this process do not inherit the address
        // of a service that ends with this fixture.
        for (const char* variable :
             {"DOVRELER_WEB_SERVICE", "DOVRELER_WEB_SITE", "DOVRELER_DOWNLOAD_HOST", "DOVRELER_CONNECTIVITY_HOST"})
            SetEnvironmentVariableA(variable, nullptr);
    }

    // Adds one tile row and creates the table on the first call. The name arrives as UTF-8
    // already, while the paths are ANSI and are converted first. Name is the primary key, so each
    // call in a test needs a different one.
    void Store(const std::string& utf8Name, const std::string& apk, int status, int size)
    {
        CppSQLite3DB db;
        char path[1024];
        AnsiToUtf8(folder.File("VellApp.db").c_str(), path);
        db.OpenDatabase(path);
        if (!db.HasTable("ApkItem"))
            db.RunStatement("CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR, "
                            "Status INT, ApkSizeDesc INT)");
        char apkUtf8[1024];
        AnsiToUtf8(apk.c_str(), apkUtf8);
        // The statement names no columns, so the five values must follow the order of CREATE
        // TABLE. It is declared after db and therefore destroyed before the database closes.
        CppSQLite3Statement insert = db.CompileStatement("INSERT INTO ApkItem VALUES (?, ?, ?, ?, ?)");
        insert.BindText(1, utf8Name.c_str());
        char icon[1024];
        AnsiToUtf8(folder.File("apkicons\\default_app.png").c_str(), icon);
        insert.BindText(2, icon);
        insert.BindText(3, apkUtf8);
        insert.BindInt(4, status);
        insert.BindInt(5, size);
        insert.ExecuteUpdate();
    }

    int Rows(const std::string& utf8Name) const
    {
        CppSQLite3DB db;
        char path[1024];
        AnsiToUtf8(folder.File("VellApp.db").c_str(), path);
        db.OpenDatabase(path);
        CppSQLite3Statement count = db.CompileStatement("SELECT count(*) FROM ApkItem WHERE Name = ?");
        count.BindText(1, utf8Name.c_str());
        CppSQLite3Query q = count.ExecuteQuery();
        // count(*) gives one row even when nothing matches, so a missing tile yields 0 and -1
        // means that the query returned no row at all.
        return q.AtEnd() ? -1 : q.IntAt(0);
    }

    StandinStateRoot root{"pageprogram"};
    TempDir folder{"pageprogram"};
    FakeWebService web;
};

TEST_F(TilesProgramTest, TheMyAppsTabShowsTheStoredTilesAndTheirMenuDeletesATile)
{
    const std::string pvz = "\xE6\xA4\x8D\xE7\x89\xA9\xE5\xA4\xA7\xE6\x88\x98\xE5\x83\xB5\xE5\xB0\xB8";  // 植物大战僵尸
    TestApk apk;
    apk.package = "com.example.pvz";
    const std::string local = folder.File("apkdownloads\\pvz.apk");
    apk.WriteTo(local);
    // 4 MB at 128 KB per second take 32 seconds. After the 3 seconds allowed for the ring, about
    // 384 KB or 9 percent have arrived, so the picture shows a download in progress.
    FakeAnswer slow = FakeAnswer::Text(std::string(4 << 20, 'x'));
    slow.rateBytesPerSecond = 128 << 10;
    web.Route("", "/slow.apk", {slow});
    Store(pvz, local, kDownloaded, 1);
    Store("\xE6\xAD\xA3\xE5\x9C\xA8\xE4\xB8\x8B\xE8\xBD\xBD", web.Url("/slow.apk"), kDownloading, 4);  // 正在下载
    Store("\xE5\xB7\xB2\xE6\x9A\x82\xE5\x81\x9C", web.Url("/slow.apk"), kPaused, 4);                     // 已暂停
    Store("Tom's Farm", web.Url("/farm.apk"), kNotDownloaded, 2);

    // The rows are stored before this line so that the program finds them when it loads its tiles.
    Program program(folder.File("Dovreler.exe"));
    HWND main = AwaitWindow(kMainWindowClass, kMainWindowTitle, 30000);
    ASSERT_NE(main, nullptr);
    Sleep(1500);
    PostClick(main, kMyAppsTab);
    ASSERT_TRUE(web.WaitForRequests(1, "/slow.apk", 20000)) << "the stored download started again";
    Sleep(3000);  // the ring grows
    RECT window;
    GetWindowRect(main, &window);
    EXPECT_TRUE(Screenshot(window, L"vellapp_program_tiles.png"));

    POINT screen = kFirstTile;
    ClientToScreen(main, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(kFirstTile.x, kFirstTile.y));
    Sleep(300);
    PostMessageW(main, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(kFirstTile.x, kFirstTile.y));
    PostMessageW(main, WM_RBUTTONUP, 0, MAKELPARAM(kFirstTile.x, kFirstTile.y));
    HWND menu = AwaitWindow(L"UiLibMenuWnd", nullptr, 10000);
    ASSERT_NE(menu, nullptr) << "no tile menu";
    Sleep(400);
    RECT menuRect;
    GetWindowRect(menu, &menuRect);
    // Only the upper left 520 by 360 pixels of the main window, widened to take in the menu.
    RECT shot = {window.left, window.top, window.left + 520, window.top + 360};
    UnionRect(&shot, &shot, &menuRect);
    EXPECT_TRUE(Screenshot(shot, L"vellapp_program_menu.png"));

    PostClick(menu, {60, 4 + 28 + 14});  // "卸载" (DeleteApk)
    bool uninstalled = false;
    // Up to 200 looks, 50 ms apart, so the program has about 10 seconds to reach the emulator.
    for (int i = 0; i < 200 && !uninstalled; ++i) {
        for (const CallLogEntry& call : root.Calls(kQuenby))
            uninstalled |= call.exportName == "UninstallAPK" && call.args == "\"com.example.pvz\"";
        Sleep(50);
    }
    EXPECT_TRUE(uninstalled);
    EXPECT_EQ(Rows(pvz), 0);
    // The other row has to survive, which shows that the delete was limited to the chosen tile.
    EXPECT_EQ(Rows("Tom's Farm"), 1);
}

}  // namespace

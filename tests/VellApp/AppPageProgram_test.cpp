// Dovreler.exe with the real page library, in a program folder of its own, against the fake
// web service with the sample site's lists: the app page at start and after its fetch
// (screenshots), an install clicked in a recommended row and a download link clicked on the
// game page, each ending as a downloaded tile.
#include "CppSQLite3.h"
#include "HostTestSupport.h"
#include "support/TestFolders.h"
#include "support/UnixCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

#ifndef DOVRELER_SAMPLE_SITE
#error "DOVRELER_SAMPLE_SITE names the sample site's folder"
#endif

// The sample site's folder as the program sees it (Wine's drive Z: is the Unix root).
std::string SampleSite()
{
    std::string path = std::string("Z:") + DOVRELER_SAMPLE_SITE;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

class AppPageProgramTest : public HostTest {
protected:
    AppPageProgramTest()
    {
        std::string bin = ProgramFolder() + "\\..";
        for (const char* name : {"Dovreler.exe", "VellAppUI.dll", "UiLib_u.dll", "wke.dll", "libcurl.dll",
                                 "HarloMgr.dll", "Quenby.dll", "Glyphmint.dll", "xldl.dll"})
            if (!CopyFileA((bin + "\\" + name).c_str(), program_.File(name).c_str(), FALSE))
                throw std::runtime_error(std::string("cannot copy ") + name);
        CreateDirectoryA(program_.File("Downloader").c_str(), nullptr);
        CopyFileA((bin + "\\xldl.dll").c_str(), program_.File("Downloader\\xldl.dll").c_str(), FALSE);
        if (!CopyFolder(bin + "\\skin", program_.File("skin")) || !CopyFolder(bin + "\\data", program_.File("data")))
            throw std::runtime_error("cannot copy the skins and data");
        for (const char* role : {"DOVRELER_WEB_SITE", "DOVRELER_CONNECTIVITY_HOST"})
            SetEnvironmentVariableA(role, web_.BaseUrl().c_str());
    }
    ~AppPageProgramTest() override
    {
        if (process_ != nullptr) {
            TerminateProcess(process_, 0);
            WaitForSingleObject(process_, 10000);
            CloseHandle(process_);
        }
    }

    HWND Start()
    {
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        std::string line = "\"" + program_.File("Dovreler.exe") + "\"";
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, program_.Path().c_str(),
                            &startup, &info))
            return nullptr;
        CloseHandle(info.hThread);
        process_ = info.hProcess;
        HWND window = nullptr;
        for (int i = 0; i < 400 && window == nullptr; ++i, Sleep(50)) {
            HWND found = FindWindowW(L"UIMainFrame", L"Dovreler");
            DWORD pid = 0;
            if (found != nullptr && IsWindowVisible(found) && GetWindowThreadProcessId(found, &pid) && pid == info.dwProcessId)
                window = found;
        }
        return window;
    }
    // A click at (x, y) of the window's client area, to the child window there if there is one.
    void ClickAt(HWND window, int x, int y)
    {
        POINT pt = {x, y};
        if (HWND child = ChildWindowFromPointEx(window, pt, CWP_SKIPINVISIBLE)) {
            if (child != window) {
                MapWindowPoints(window, child, &pt, 1);
                window = child;
                x = pt.x;
                y = pt.y;
            }
        }
        PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Sleep(300);
    }
    int TileStatus(const std::string& nameUtf8)
    {
        try {
            CppSQLite3DB db;
            db.OpenDatabase(program_.File("VellApp.db").c_str());
            CppSQLite3Statement s = db.CompileStatement("SELECT Status FROM ApkItem WHERE Name = ?");
            s.BindText(1, nameUtf8.c_str());
            CppSQLite3Query q = s.ExecuteQuery();
            return q.AtEnd() ? 1 : q.IntAt(0);
        } catch (const CppSQLite3Exception&) {
            return 1;
        }
    }
    // Serves the sample site's two lists, late by delayMs.
    void ServeSampleLists(int delayMs)
    {
        for (const char* list : {"getRectGame", "getCurrentHot"}) {
            std::string body = ReadFileBytes(SampleSite() + "\\pc\\" + list + ".json");
            for (size_t at; (at = body.find("{base}")) != std::string::npos;)
                body.replace(at, 6, web_.BaseUrl());
            FakeAnswer answer = FakeAnswer::Text(body);
            answer.delayMs = delayMs;
            web_.Answer(std::string("/pc/") + list, answer);
        }
    }

    TempDir program_{"dovreler"};
    HANDLE process_ = nullptr;
};

const char kJifeng[] = "\xE7\x96\xBE\xE9\xA3\x8E\xE8\xB5\x9B\xE8\xBD\xA6";  // 疾风赛车
const char kFangkuai[] = "\xE6\x96\xB9\xE5\x9D\x97\xE7\x89\xA9\xE8\xAF\xAD";  // 方块物语

}  // namespace

TEST_F(AppPageProgramTest, ShowsStoredTilesAndCachedAdvertsThenTheFetchedListsAndInstallsFromARow)
{
    ServeApk("fangkuai", kFangkuai);
    std::string stored = ServeApk("xingji", "\xE6\x98\x9F\xE9\x99\x85\xE7\x9F\xBF\xE5\xB7\xA5");
    {
        // The program's own database: a stored tile and three cached adverts.
        std::string db = program_.File("VellApp.db");
        CppSQLite3DB d;
        d.OpenDatabase(db.c_str());
        d.RunStatement("CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR, "
                       "Status INT, ApkSizeDesc INT)");
        CppSQLite3Statement s = d.CompileStatement("INSERT INTO ApkItem VALUES (?, '', ?, -2, 12)");
        s.BindText(1, "\xE6\x98\x9F\xE9\x99\x85\xE7\x9F\xBF\xE5\xB7\xA5");
        s.BindText(2, stored.c_str());
        s.ExecuteUpdate();
        d.RunStatement("CREATE TABLE AdvertiseItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Type VARCHAR, "
                       "Size VARCHAR, Desc VARCHAR, Apk VARCHAR, Detail VARCHAR)");
        for (const char* name : {"\xE7\xBC\x93\xE5\xAD\x98\xE4\xB8\x80", "\xE7\xBC\x93\xE5\xAD\x98\xE4\xBA\x8C"})
            d.RunStatement((std::string("INSERT INTO AdvertiseItem VALUES ('") + name +
                            "', '', '\xE4\xBC\x91\xE9\x97\xB2', '10MB', '', 'http://127.0.0.1:1/a.apk', '')").c_str());
    }
    ServeApk("jifeng", kJifeng);
    ServeSampleLists(4000);
    for (const char* logo : {"xingji", "fangkuai", "talou", "shuiguo", "longzhou", "jifeng"})
        web_.ServeFile(std::string("/logo/") + logo + ".png",
                       SampleSite() + "\\logo\\" + logo + ".png");

    std::string page = ReadFileBytes(SampleSite() + "\\index.html");
    for (size_t at; (at = page.find("{base}")) != std::string::npos;)
        page.replace(at, 6, web_.BaseUrl());
    FakeAnswer gamePage = FakeAnswer::Text(page);
    gamePage.contentType = "text/html; charset=utf-8";
    web_.Answer("/", gamePage);

    HWND window = Start();
    ASSERT_NE(window, nullptr);
    ClickAt(window, 610, 45);  // the my-apps tab
    Sleep(700);
    SaveWindowShot(window, "apppage-program-start.png");

    // The failing icon's three tries come just before the last favourite's icon.
    ASSERT_TRUE(web_.WaitForRequests(3, "/logo/gone.png", 30000));
    Sleep(1500);
    SaveWindowShot(window, "apppage-program-filled.png");
    EXPECT_EQ(web_.Requests("/logo/shuiguo.png").size(), 1u);  // only the lists show it

    // The first favourite's install button: its row follows the two cached rows.
    ClickAt(window, 673, 441 + 2 * 92);
    bool downloaded = false;
    for (int i = 0; i < 200 && !downloaded; ++i, Sleep(100))
        downloaded = TileStatus(kFangkuai) == -2;
    EXPECT_TRUE(downloaded) << "status " << TileStatus(kFangkuai);
    Sleep(500);
    SaveWindowShot(window, "apppage-program-installed.png");

    // The game page's link hands the app to the page, which adds its tile.
    ClickAt(window, 410, 45);
    Sleep(2000);
    SaveWindowShot(window, "apppage-program-gamepage.png");
    ClickAt(window, 50, 669);  // 疾风赛车's 下载到电脑
    downloaded = false;
    for (int i = 0; i < 200 && !downloaded; ++i, Sleep(100))
        downloaded = TileStatus(kJifeng) == -2;
    EXPECT_TRUE(downloaded) << "status " << TileStatus(kJifeng);

    // 安装到手机 with no phone connected: the QR dialog, its bitmap the download link.
    // (a new tile brought the my-apps tab up: back to the game page first)
    ClickAt(window, 410, 45);
    Sleep(1500);
    ClickAt(window, 134, 669);
    HWND dialog = nullptr;
    for (int i = 0; i < 100 && dialog == nullptr; ++i, Sleep(100))
        dialog = FindWindowW(L"ApkQrcodeInstallDialog", nullptr);
    ASSERT_NE(dialog, nullptr);
    Sleep(700);
    SaveWindowShot(dialog, "apppage-program-qrcode.png");
    std::string decoded;
    std::string bitmap = program_.File("apkIcons\\qrcode\\\xBC\xB2\xB7\xE7\xC8\xFC\xB3\xB5.bmp");  // GBK 疾风赛车
    EXPECT_TRUE(RunUnixShell("zbarimg -q --raw " + ShellQuote(UnixPathOf(bitmap)), temp_.Path(), decoded));
    EXPECT_EQ(decoded, web_.Url("/apk/jifeng.apk") + "\n");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

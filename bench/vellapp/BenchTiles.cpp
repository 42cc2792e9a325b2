// Times the tile container on a database of its own beside the program: loading 1,000 stored
// tiles from VellApp.db and laying them out on a paint manager without a display, and 1,000
// saves of tiles (lookup, then insert or update, all values bound, one transaction each) next
// to the same statements through the SQLite C interface. Each figure is the median of a few
// rounds.
#include "AndroidVM.h"
#include "ApkItem.h"
#include "AppTileUI.h"
#include "TextHelpers.h"
#include "UiDispatcher.h"

#include <UiLib/UiLib.h>

#include <objidl.h>

#include <gdiplus.h>
#include <sqlite3.h>
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace UiLib;

namespace {

constexpr int kTiles = 1000;
constexpr int kRounds = 5;
constexpr char kCreate[] =
    "CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR, Status INT, "
    "ApkSizeDesc INT)";

class BenchWindow : public CWindowWnd {
public:
    BenchWindow() { Create(HWND_MESSAGE, L"bench", WS_POPUP, 0, 0, 0, 760, 600); }
    ~BenchWindow() override { DestroyWindow(GetHWND()); }
    LPCTSTR GetWindowClassName() const override { return L"VellAppBench"; }
};

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *(wcsrchr(path, L'\\') + 1) = 0;
    return path;
}

double Milliseconds(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string Utf8Path(const std::wstring& path)
{
    char ansi[260];
    char utf8[1024];
    WideToAnsi(path.c_str(), ansi);
    AnsiToUtf8(ansi, utf8);
    return utf8;
}

void FreshFolder(const std::wstring& folder)
{
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"VellApp.db").c_str());
    DeleteFileW((folder + L"VellApp.db-journal").c_str());
}

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// 1,000 stored tiles: names with the characters real lists have, all downloaded or paused.
void StoreTiles(const std::wstring& folder)
{
    sqlite3* db = nullptr;
    sqlite3_open(Utf8Path(folder + L"VellApp.db").c_str(), &db);
    Exec(db, kCreate);
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ApkItem VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kTiles; ++i) {
        const std::string name = "\xE6\xB8\xB8\xE6\x88\x8F " + std::to_string(i);  // 游戏 n
        const std::string apk = "http://download.example/apps/" + std::to_string(i) + ".apk";
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "SrcPublic\\default_app.png", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, apk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, i % 2 == 0 ? -6 : -3);
        sqlite3_bind_int(insert, 5, i % 300);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
}

// The saves as SaveItem makes them, straight through the C interface.
void SaveThroughC(sqlite3* db, const std::string& name, const std::string& icon, const std::string& apk, int state,
                  int size)
{
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(db, "SELECT Name FROM ApkItem WHERE Name = ?", -1, &lookup, nullptr);
    sqlite3_bind_text(lookup, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const bool exists = sqlite3_step(lookup) == SQLITE_ROW;
    sqlite3_finalize(lookup);
    sqlite3_stmt* write = nullptr;
    if (!exists) {
        sqlite3_prepare_v2(db, "INSERT INTO ApkItem VALUES (?, ?, ?, ?, ?)", -1, &write, nullptr);
        sqlite3_bind_text(write, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(write, 2, icon.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(write, 3, apk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(write, 4, state);
        sqlite3_bind_int(write, 5, size);
    } else {
        sqlite3_prepare_v2(db, "UPDATE ApkItem SET Icon = ?, Apk = ?, Status = ?, ApkSizeDesc = ? WHERE Name = ?", -1,
                           &write, nullptr);
        sqlite3_bind_text(write, 1, icon.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(write, 2, apk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(write, 3, state);
        sqlite3_bind_int(write, 4, size);
        sqlite3_bind_text(write, 5, name.c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(write);
    sqlite3_finalize(write);
}

}  // namespace

int main()
{
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    CPaintManagerUI::SetResourcePath((ProgramFolder() + L"skin").c_str());
    PageDispatcher().Start();
    const std::wstring folder = ProgramFolder() + L"bench-vellapp\\";
    // An unbound bridge: nothing here reaches the emulator.
    auto bridge = std::make_shared<CAndroidVM>();
    AppTileSetup setup;
    setup.folder = folder;
    setup.bridge = bridge;
    setup.downloadEngine = false;

    FreshFolder(folder);
    StoreTiles(folder);
    std::vector<double> loads, layouts;
    for (int round = 0; round < kRounds; ++round) {
        BenchWindow window;
        CPaintManagerUI pm;
        pm.Init(window.GetHWND());
        CAppTileUI* tiles = nullptr;
        int loaded = 0;
        loads.push_back(Milliseconds([&] {
            tiles = new CAppTileUI(setup);
            tiles->SetItemSize({118, 88});
            tiles->EnableScrollBar(true, false);
            pm.AttachDialog(tiles);
            loaded = tiles->LoadItems();
        }));
        if (loaded != kTiles) {
            printf("loaded %d tiles, not %d\n", loaded, kTiles);
            return 1;
        }
        const RECT area = {0, 0, 728, 600};
        layouts.push_back(Milliseconds([&] { tiles->SetPos(area, false); }));
    }
    const double load = Median(loads);
    const double layout = Median(layouts);
    printf("load 1000 tiles from VellApp.db: %.1f ms\n", load);
    printf("lay them out: %.1f ms\n", layout);
    printf("load and lay out: %.1f ms (aim: under 100 ms)\n", load + layout);

    // 1,000 saves: 500 new rows, then each of them saved again (an update).
    std::vector<double> wrapped, direct;
    for (int round = 0; round < kRounds; ++round) {
        FreshFolder(folder);
        {
            BenchWindow window;
            CPaintManagerUI pm;
            pm.Init(window.GetHWND());
            CAppTileUI* tiles = new CAppTileUI(setup);
            pm.AttachDialog(tiles);
            tiles->LoadItems();
            std::vector<CApkItem*> items;
            for (int i = 0; i < kTiles / 2; ++i) {
                const std::wstring name = L"\u6e38\u620f " + std::to_wstring(i);
                const std::wstring apk = L"http://download.example/apps/" + std::to_wstring(i) + L".apk";
                items.push_back(tiles->AddItem(name.c_str(), L"SrcPublic\\default_app.png", CAppTileUI::kIconAsIs,
                                               apk.c_str(), i % 300));
            }
            wrapped.push_back(Milliseconds([&] {
                for (int pass = 0; pass < 2; ++pass) {
                    for (CApkItem* item : items)
                        tiles->SaveItem(item);
                }
            }));
        }
        FreshFolder(folder);
        sqlite3* db = nullptr;
        sqlite3_open(Utf8Path(folder + L"VellApp.db").c_str(), &db);
        Exec(db, kCreate);
        direct.push_back(Milliseconds([&] {
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < kTiles / 2; ++i) {
                    const std::string name = "\xE6\xB8\xB8\xE6\x88\x8F " + std::to_string(i);
                    const std::string apk = "http://download.example/apps/" + std::to_string(i) + ".apk";
                    SaveThroughC(db, name, "SrcPublic\\default_app.png", apk, -6, i % 300);
                }
            }
        }));
        sqlite3_close(db);
    }
    const double saves = Median(wrapped);
    const double c = Median(direct);
    printf("1000 saves through SaveItem: %.1f ms\n", saves);
    printf("1000 saves through the SQLite C interface: %.1f ms\n", c);
    printf("ratio: %.2f (aim: within 1.10)\n", saves / c);
    FreshFolder(folder);
    return 0;
}

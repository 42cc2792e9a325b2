// The app page and the search page as the main window hosts them: what "windowinit" shows,
// the requests the clicks send, the fetch on "mainui_init_end", the apps the game page hands
// over (a tile, the QR code, the phone), the install from an advert, bad app texts, and the
// marker files that switch pages off.
#include "AdvertiseListUI.h"
#include "AdvertiseRow.h"
#include "AppTileUI.h"
#include "ApkItem.h"
#include "AcquisitionActions.h"
#include "HostTestSupport.h"
#include "support/TestApk.h"
#include "support/UnixCommand.h"

#include <locale.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace UiLib;

namespace {

class PageHostTest : public HostTest {
protected:
    void Open()
    {
        host_ = std::make_unique<HostWindow>();
        host_->Show();
    }
    CAppTileUI* Tiles() const { return static_cast<CAppTileUI*>(host_->Find(L"AppTile")->GetInterface(L"AppTile")); }
    CAdvertiseListUI* List(CControlUI* page) const
    {
        auto* c = static_cast<CContainerUI*>(page->GetInterface(L"Container"))->FindSubControl(L"AdList");
        return static_cast<CAdvertiseListUI*>(c->GetInterface(L"AdvertiseList"));
    }
    CTabLayoutUI* InnerTab() const { return static_cast<CTabLayoutUI*>(host_->Find(L"InnerTab")); }
    CApkItem* Tile(const char* nameUtf8) const { return Tiles()->FindItemByName(Wide(nameUtf8).c_str()); }
    bool WaitForState(const char* nameUtf8, int state, DWORD ms = 20000)
    {
        return PumpUntil([&] { return Tile(nameUtf8) != nullptr && Tile(nameUtf8)->GetState() == state; }, ms);
    }
    void Request(const std::wstring& app, const wchar_t* kind)
    {
        host_->Tell(L"tarnwick_update_downloader", reinterpret_cast<WPARAM>(app.c_str()),
                    reinterpret_cast<LPARAM>(kind));
    }
};

const char kXingji[] = "\xE6\x98\x9F\xE9\x99\x85\xE7\x9F\xBF\xE5\xB7\xA5";  // 星际矿工

}  // namespace

TEST_F(PageHostTest, WindowInitShowsStoredTilesAndTheLastCachedAdvert)
{
    std::string apk = ServeApk("xingji", kXingji);
    StoreTile(kXingji, apk, -2);
    StoreAdverts(3);
    Open();
    EXPECT_EQ(InnerTab()->GetCurSel(), 1);
    ASSERT_NE(Tile(kXingji), nullptr);
    for (CControlUI* page : {host_->appPage, host_->searchPage}) {
        EXPECT_EQ(List(page)->GetCount(), 3);
        auto* today = static_cast<CContainerUI*>(page->GetInterface(L"Container"))->FindSubControl(L"AdItem");
        EXPECT_EQ(std::wstring(FindRowControl(today, L"AdName")->GetText()), L"缓存2");
    }
    // Without stored tiles the empty page stays, and the today row keeps its skin text.
    host_.reset();
    DeleteFileA((Folder() + "\\VellApp.db").c_str());
    Open();
    EXPECT_EQ(InnerTab()->GetCurSel(), 0);
    EXPECT_EQ(std::wstring(FindRowControl(host_->InAppPage(L"AdItem"), L"AdName")->GetText()), L"今日推荐");
}

TEST_F(PageHostTest, ClicksReachTheMainWindowAndEverySenderIsEnabledAgain)
{
    Open();
    host_->InSearchPage(L"Keysearch")->SetText(L"星际");
    CControlUI* detail = host_->InAppPage(L"AdDetail");
    detail->SetToolTip(L"http://site/game/xingji.html");
    struct Case {
        CControlUI* sender;
        std::vector<UINT> messages;
        std::wstring text;
    } cases[] = {
        {Tiles()->AddMoreButton(), {WM_USER + 700}, L""},
        {host_->InAppPage(L"SimulatorsSetting"), {WM_USER + 701}, L""},
        {host_->InSearchPage(L"btnSearch"), {WM_USER + 702}, L"星际"},
        {detail, {WM_USER + 705}, L"http://site/game/xingji.html"},
        {host_->InAppPage(L"Allapp"), {}, L""},
        {host_->Find(L"page"), {}, L""},
    };
    for (const Case& c : cases) {
        if (c.sender == nullptr)
            continue;
        SCOPED_TRACE(Utf8Of(std::wstring(c.sender->GetName())));
        host_->requests.clear();
        host_->Click(c.sender);
        ASSERT_EQ(host_->requests.size(), c.messages.size());
        if (!c.messages.empty()) {
            EXPECT_EQ(host_->requests[0].message, c.messages[0]);
            EXPECT_EQ(host_->requests[0].text, c.text);
        }
        EXPECT_TRUE(c.sender->IsEnabled());
    }
    // Enter in the search edit searches; the same from an edit named otherwise does nothing.
    host_->requests.clear();
    host_->pm.SendNotify(host_->InSearchPage(L"Keysearch"), L"return");
    ASSERT_EQ(host_->requests.size(), 1u);
    EXPECT_EQ(host_->requests[0].text, L"星际");
    host_->InSearchPage(L"Keysearch")->SetName(L"keysearch");
    host_->pm.SendNotify(host_->InSearchPage(L"keysearch"), L"return");
    EXPECT_EQ(host_->requests.size(), 1u);
}

TEST_F(PageHostTest, MainuiInitEndFillsBothPagesFromTheService)
{
    web_.Answer("/pc/getRectGame", FakeAnswer::Text("{\"name\":\"today\",\"largeIcon\":\"" + web_.Url("/logo/t.png") + "\"}"));
    web_.Answer("/pc/getCurrentHot", FakeAnswer::Text("[{\"name\":\"f0\",\"largeIcon\":\"" + web_.Url("/logo/f0.png") +
                                                      "\",\"download\":\"" + web_.Url("/apk/f0.apk") + "\"}]"));
    web_.Answer("/logo/t.png", FakeAnswer::Text("t"));
    web_.Answer("/logo/f0.png", FakeAnswer::Text("f0"));
    Open();
    host_->Tell(L"mainui_init_end");
    EXPECT_TRUE(Tiles()->IsReady());
    ASSERT_TRUE(PumpUntil([&] {
        return List(host_->searchPage)->GetCount() == 1 &&
               !IsUrl(FindRowControl(List(host_->searchPage)->GetItemAt(0), L"AdIcon")->GetBkImage());
    }));
    for (CControlUI* page : {host_->appPage, host_->searchPage})
        EXPECT_EQ(std::wstring(FindRowControl(List(page)->GetItemAt(0), L"AdName")->GetText()), L"f0");
    EXPECT_EQ(web_.Requests("/logo/f0.png").size(), 1u);
    EXPECT_EQ(web_.Requests("/logo/t.png").size(), 1u);
    SaveWindowShot(host_->GetHWND(), "apppage-host-filled.png");
}

TEST_F(PageHostTest, AnAdvertInstallGivesADownloadedTileAndASecondInstallNone)
{
    ServeApk("f0", "f0");
    Open();
    List(host_->appPage)->AddAdvertiseItem(L"f0", Wide(web_.Url("/logo/f0.png")).c_str(), L"t", L"12MB", L"d",
                                           Wide(web_.Url("/apk/f0.apk")).c_str(), L"");
    CControlUI* install = FindRowControl(List(host_->appPage)->GetItemAt(0), L"AdInstall");
    host_->Click(install);
    EXPECT_TRUE(install->IsEnabled());
    EXPECT_EQ(InnerTab()->GetCurSel(), 1);
    ASSERT_TRUE(WaitForState("f0", -2));
    EXPECT_EQ(Tile("f0")->GetTotalSizeMB(), 12);
    host_->Click(install);
    int tiles = 0;
    for (int i = 0; i < Tiles()->GetCount(); ++i)
        tiles += Tiles()->GetItemAt(i)->GetInterface(L"ApkItem") != nullptr;
    EXPECT_EQ(tiles, 1);
    EXPECT_TRUE(Tile("f0")->IsHot());
    EXPECT_EQ(TileRows(), std::vector<std::string>{"f0|-2"});
}

TEST_F(PageHostTest, AGamePageAppBecomesATileWhoseLogoIsFetched)
{
    ServeApk("xingji", kXingji);
    Open();
    std::wstring app = AppJson("xingji", kXingji);
    Request(app, L"game");
    ASSERT_NE(Tile(kXingji), nullptr);
    EXPECT_EQ(Tile(kXingji)->GetTotalSizeMB(), 12);
    ASSERT_TRUE(WaitForState(kXingji, -2));
    ASSERT_TRUE(PumpUntil([&] { return !IsUrl(Tile(kXingji)->GetIconImage()); }));
    std::string icon = Utf8Of(std::wstring(Tile(kXingji)->GetIconImage()));
    EXPECT_NE(icon.find("apkicons\\{"), std::string::npos) << icon;
    EXPECT_EQ(icon.substr(icon.size() - 4), ".png");
    // A kind that is "app" only in another case downloads too.
    ServeApk("jifeng", "jifeng");
    Request(AppJson("jifeng", "jifeng"), L"App");
    EXPECT_NE(Tile("jifeng"), nullptr);
}

TEST_F(PageHostTest, AnAppForThePhoneWithoutOneShowsItsQrCode)
{
    ServeApk("xingji", kXingji);
    Open();
    std::atomic<bool> seen{false};
    std::string decoded;
    std::thread closer([&] {
        HWND dialog = nullptr;
        for (int i = 0; i < 200 && dialog == nullptr; ++i, Sleep(50))
            dialog = FindWindowW(L"ApkQrcodeInstallDialog", nullptr);
        if (dialog == nullptr)
            return;
        Sleep(500);
        SaveWindowShot(dialog, "apppage-qrcode.png");
        std::string bitmap = Folder() + "\\apkIcons\\qrcode\\" + "\xD0\xC7\xBC\xCA\xBF\xF3\xB9\xA4.bmp";
        RunUnixShell("zbarimg -q --raw " + ShellQuote(UnixPathOf(bitmap)), temp_.Path(), decoded);
        seen = true;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    Request(AppJson("xingji", kXingji), L"app");
    closer.join();
    EXPECT_TRUE(seen);
    EXPECT_EQ(decoded, web_.Url("/apk/xingji.apk") + "\n");
    EXPECT_EQ(Tile(kXingji), nullptr);
}

TEST_F(PageHostTest, WithAPhoneTheAppIsInstalledThereAfterItsDownload)
{
    ServeApk("xingji", kXingji);
    Open();
    host_->Tell(L"VellAppUI_Phone_Connect");
    Request(AppJson("xingji", kXingji), L"app");
    ASSERT_NE(Tile(kXingji), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        std::vector<std::string> calls = standins_.CallNames("harlo");
        return std::find(calls.begin(), calls.end(), "InstallAndroidApp") != calls.end();
    }, 20000));
    host_->Tell(L"VellAppUI_Phone_Disconnect");
    ServeApk("jifeng", "jifeng");
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        for (int i = 0; i < 200 && !closed; ++i, Sleep(50))
            if (HWND dialog = FindWindowW(L"ApkQrcodeInstallDialog", nullptr)) {
                PostMessageW(dialog, WM_CLOSE, 0, 0);
                closed = true;
            }
    });
    Request(AppJson("jifeng", "jifeng"), L"app");
    closer.join();
    EXPECT_TRUE(closed);
}

TEST_F(PageHostTest, BadAppTextsAddNothingAndWriteNothingOutside)
{
    Open();
    std::string longName(5000, 'n');
    struct Case {
        const char* what;
        std::string json;
    } cases[] = {
        {"not JSON", "not json"},
        {"an array", "[" + Utf8Of(AppJson("a", "a")) + "]"},
        {"members of other kinds", "{\"name\":1,\"download\":[\"" + web_.Url("/apk/a.apk") + "\"]}"},
        {"a long name", "{\"name\":\"" + longName + "\",\"download\":\"" + web_.Url("/apk/a.apk") + "\"}"},
        {"a file address", "{\"name\":\"f\",\"download\":\"file:///C:/windows/win.ini\"}"},
        {"a relative address", "{\"name\":\"r\",\"download\":\"..\\\\..\\\\x.apk\"}"},
        {"no download", "{\"name\":\"n\"}"},
        {"deep", std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring app = Wide(c.json);
        Request(app, L"game");
        Request(app, L"app");
    }
    EXPECT_EQ(Tiles()->GetCount() - (Tiles()->AddMoreButton()->GetParent() == Tiles() ? 1 : 0), 0);
    EXPECT_TRUE(TileRows().empty());
    // A name that would climb out of the QR folder stays inside it.
    std::thread closer([] {
        for (int i = 0; i < 200; ++i, Sleep(50))
            if (HWND dialog = FindWindowW(L"ApkQrcodeInstallDialog", nullptr)) {
                PostMessageW(dialog, WM_CLOSE, 0, 0);
                return;
            }
    });
    Request(Wide("{\"name\":\"..\\\\..\\\\evil\",\"download\":\"" + web_.Url("/apk/e.apk") + "\"}"), L"app");
    closer.join();
    EXPECT_FALSE(FileExists(Folder() + "\\evil.bmp"));
    EXPECT_FALSE(FileExists(Folder() + "\\apkIcons\\evil.bmp"));
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((Folder() + "\\apkIcons\\qrcode\\*.bmp").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
}

TEST_F(PageHostTest, TheAppPageSwitchedOffLeavesTheSearchPageInert)
{
    char before[64] = "";
    strncpy(before, setlocale(LC_ALL, nullptr), sizeof before - 1);
    Marker("flagvellappuinull");
    std::string log = Folder() + "\\log\\VellAppUI.log";
    size_t logged = ReadFileBytes(log).size();
    Open();
    EXPECT_EQ(host_->appPage, nullptr);
    ASSERT_NE(host_->searchPage, nullptr);
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), before);
    EXPECT_EQ(ReadFileBytes(log).size(), logged);
    host_->Click(host_->InSearchPage(L"btnSearch"));
    host_->Tell(L"mainui_init_end");
    PumpFor(500);
    EXPECT_TRUE(host_->requests.empty());
    EXPECT_TRUE(web_.Requests("/pc/getRectGame").empty());
}

TEST_F(PageHostTest, TheSearchPageSwitchedOffLeavesTheAppPageAlone)
{
    Marker("flagvellsearchuinull");
    web_.Answer("/pc/getCurrentHot", FakeAnswer::Text("[{\"name\":\"f0\"}]"));
    Open();
    EXPECT_EQ(host_->searchPage, nullptr);
    ASSERT_NE(host_->appPage, nullptr);
    host_->Tell(L"mainui_init_end");
    ASSERT_TRUE(PumpUntil([&] { return List(host_->appPage)->GetCount() == 1; }));
    EXPECT_NE(ReadFileBytes(Folder() + "\\log\\VellAppUI.log").find("-+-+-"), std::string::npos);
}

namespace {

// Closes the first window of the class that appears within ms, after fill(window) ran.
std::thread CloseWhenShown(const wchar_t* className, std::atomic<bool>& shown,
                           std::function<void(HWND)> fill = nullptr, DWORD ms = 15000)
{
    return std::thread([className, &shown, fill, ms] {
        for (DWORD waited = 0; waited < ms; waited += 50, Sleep(50)) {
            HWND window = FindWindowW(className, nullptr);
            if (window == nullptr || !IsWindowVisible(window))
                continue;
            Sleep(300);
            shown = true;
            if (fill)
                fill(window);
            else
                PostMessageW(window, WM_CLOSE, 0, 0);
            return;
        }
    });
}

std::string CurrentDirectory()
{
    char dir[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, dir);
    return dir;
}

}  // namespace

TEST_F(PageHostTest, ALocalApkIsPickedInTheFileDialogAndNamedByItsLabel)
{
    TestApk apk;
    apk.package = "com.tovira.local";
    apk.label = "\xE6\x9C\xAC\xE5\x9C\xB0\xE6\xB8\xB8\xE6\x88\x8F";  // 本地游戏
    apk.icon = "res/drawable/icon.png";
    apk.files["res/drawable/icon.png"] = TinyPng();
    CreateDirectoryA(temp_.File("picked").c_str(), nullptr);
    std::string path = temp_.File("picked\\local.apk");
    apk.WriteTo(path);
    Open();
    std::string before = CurrentDirectory();

    std::atomic<bool> shown{false};
    std::thread picker = CloseWhenShown(L"#32770", shown, [&](HWND dialog) {
        SetDlgItemTextA(dialog, 0x47C, path.c_str());  // the file name box
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    host_->Click(host_->InAppPage(L"AddLocalApp"));
    picker.join();
    ASSERT_TRUE(shown);
    EXPECT_EQ(CurrentDirectory(), before);  // the dialog leaves the current directory alone
    EXPECT_TRUE(host_->InAppPage(L"AddLocalApp")->IsEnabled());
    CApkItem* tile = Tiles()->FindItemByName(L"本地游戏");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetState(), -2);
    EXPECT_EQ(Utf8Of(std::wstring(tile->GetApkSource())), path);
    std::string icon = Utf8Of(std::wstring(tile->GetIconImage()));
    EXPECT_EQ(ReadFileBytes(icon), TinyPng());
    EXPECT_EQ(InnerTab()->GetCurSel(), 1);

    // The same APK again: nothing is added, the tile is highlighted.
    AddLocalApkFile(WideFromAnsi(path), Tiles(), InnerTab());
    int tiles = 0;
    for (int i = 0; i < Tiles()->GetCount(); ++i)
        tiles += Tiles()->GetItemAt(i)->GetInterface(L"ApkItem") != nullptr;
    EXPECT_EQ(tiles, 1);
    EXPECT_TRUE(tile->IsHot());

    // A file that is no APK gives the parse-error dialog and no tile.
    WriteFileBytes(temp_.File("picked\\broken.apk"), "not a zip");
    std::atomic<bool> error{false};
    std::thread closer = CloseWhenShown(L"ApkParseErrorDialog", error);
    AddLocalApkFile(WideFromAnsi(temp_.File("picked\\broken.apk")), Tiles(), InnerTab());
    closer.join();
    EXPECT_TRUE(error);
    EXPECT_EQ(TileRows().size(), 1u);
}

TEST_F(PageHostTest, AClickOnADownloadedTileInstallsAndStartsItInTheEmulator)
{
    std::string apk = ServeApk("xingji", kXingji);
    StoreTile(kXingji, apk, -2);
    Open();
    CApkItem* tile = Tile(kXingji);
    ASSERT_NE(tile, nullptr);
    CControlUI* icon = static_cast<CContainerUI*>(tile->GetInterface(L"Container"))->FindSubControl(L"ApkIcon");
    // The mouse rests on the tile, which highlights it, and the icon is clicked.
    RECT rc = icon->GetPos();
    SendMessageW(host_->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    ASSERT_TRUE(tile->IsHot());
    host_->Click(icon);
    EXPECT_TRUE(icon->IsEnabled());
    auto calls = [&] { return standins_.CallNames("quenby"); };
    ASSERT_TRUE(PumpUntil([&] {
        std::vector<std::string> c = calls();
        return std::find(c.begin(), c.end(), "StartAPK") != c.end();
    }, 20000)) << "state " << tile->GetState() << " calls " << [&] {
        std::string all;
        for (const std::string& name : calls())
            all += name + " ";
        return all;
    }();
    std::vector<std::string> c = calls();
    EXPECT_NE(std::find(c.begin(), c.end(), "InstallAPK"), c.end());
    EXPECT_TRUE(PumpUntil([&] { return tile->GetState() == -2; }, 10000));
}

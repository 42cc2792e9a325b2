// The page's windows under the display: the tile area in a stand-in main window with a running
// ring and the tile menu, "DeleteApk" reaching the emulator, the messages to the main window,
// and the three small windows (parse error, QR code, balloon tip), each with a screenshot in
// the build folder.
#include "AndroidVM.h"
#include "ApkIcon.h"
#include "ApkItem.h"
#include "ApkMenu.h"
#include "ApkQrcodeInstallDialog.h"
#include "BallonTip.h"
#include "GlyphmintBinding.h"
#include "PageHost.h"
#include "PageTestSupport.h"
#include "WindowMessages.h"
#include "WindowTestSupport.h"
#include "support/FakeWebService.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"
#include "support/TestApk.h"
#include "support/UnixCommand.h"

#include <memory>
#include <string>
#include <thread>

using namespace UiLib;

namespace {

constexpr char kQuenby[] = "quenby";

// Takes screen coordinates, as GetWindowRect returns them. Right and bottom lie just outside the
// rectangle, so plain subtraction gives the width and height.
bool Screenshot(const RECT& rc, const wchar_t* fileName)
{
    const std::wstring path = WideFromAnsi(ProgramFolder()) + L"\\..\\" + fileName;
    return SavePng(path, rc.right - rc.left, rc.bottom - rc.top, CaptureScreen(rc));
}

// For windows of the test thread itself: they are created and shown by messages that only this
// thread can handle, so the search has to run inside the pump. A window that exists but is still
// hidden does not end the wait.
HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs = 10000)
{
    HWND found = nullptr;
    PumpUntil([&] {
        found = FindWindowW(className, nullptr);
        return found != nullptr && IsWindowVisible(found);
    }, timeoutMs);
    return found;
}

// The same from another thread than the window's, without pumping.
HWND AwaitWindow(const wchar_t* className, DWORD timeoutMs = 10000)
{
    // Counts the sleeps rather than the clock: with the default timeout that makes 500 looks, 20
    // ms apart.
    for (DWORD waited = 0; waited < timeoutMs; waited += 20) {
        HWND found = FindWindowW(className, nullptr);
        if (found != nullptr && IsWindowVisible(found))
            return found;
        Sleep(20);
    }
    return nullptr;
}

// Reads a QR code from an image with zbarimg, where --raw leaves out the symbol type before the
// data. Failures come back as text in angle brackets, so a comparison with the expected link fails
// and prints the reason.
std::string Decode(const std::string& imagePath, const std::string& scratch)
{
    std::string output, errors;
    if (!RunUnixShell("/usr/bin/zbarimg --raw -q " + ShellQuote(UnixPathOf(imagePath)), scratch, output, &errors))
        return "<zbarimg did not run>";
    // zbarimg ends each result with a newline that is not part of the code: "abc\n" becomes "abc".
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output.empty() ? "<nothing read: " + errors + ">" : output;
}

class PageWindowTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Emulator("[emulator]\ninstalled=1\nstate=running\n");
    }

    // Runs after a failed ASSERT as well, hence the null checks. The order matters: pause the
    // downloads, pump until no worker runs, then destroy the window and delete the host. The
    // fixture's web service and folders are destroyed only after this method, so workers still
    // have them while they wind down.
    void TearDown() override
    {
        if (host != nullptr && host->Tiles() != nullptr) {
            CAppTileUI* tiles = host->Tiles();
            for (int i = 0; i < tiles->GetCount(); ++i) {
                auto* item = static_cast<CApkItem*>(tiles->GetItemAt(i));
                if (item->GetState() == kDownloading)
                    item->SetState(kPaused, true);
            }
            PumpUntil([&] {
                for (int i = 0; i < tiles->GetCount(); ++i) {
                    if (static_cast<CApkItem*>(tiles->GetItemAt(i))->WorkerRunning())
                        return false;
                }
                return true;
            }, 20000);
        }
        // The window may be gone already, and only a live handle may be destroyed.
        if (host != nullptr && IsWindow(host->GetHWND()))
            DestroyWindow(host->GetHWND());
        delete host;
        PumpFor(100);
    }

    void Emulator(const std::string& ini) const { WriteFileBytes(root.File(kQuenby, "emulator.ini"), ini); }

    // Returns void because the ASSERT macros leave the function with a plain return. The
    // emulator.ini a test wants has to be written before this call, since the bridge loads its
    // engine here. Downloaded, Remote and Hover all use the host made here, so they come later.
    void OpenHost()
    {
        auto bridge = std::make_shared<CAndroidVM>();
        bridge->LoadEngine();
        AppTileSetup setup;
        setup.folder = Folder();
        setup.bridge = bridge;
        setup.downloadEngine = false;
        host = new PageHost(Folder(), setup);
        ASSERT_TRUE(host->Open());
        ASSERT_NE(host->Tiles(), nullptr);
        PumpFor(200);
        host->Tiles()->LoadItems();  // as the page does at "windowinit"
    }

    std::wstring Folder() const { return WideFromAnsi(dir.Path()) + L"\\"; }

    // A downloaded tile on a real APK in the download folder.
    CApkItem* Downloaded(const wchar_t* name, const std::string& package)
    {
        TestApk apk;
        apk.package = package;
        // The file is named after the package, so two tiles with the same package would share, and
        // overwrite, one APK.
        const std::string path = dir.File("apkdownloads\\" + package + ".apk");
        apk.WriteTo(path);
        CApkItem* item = host->Tiles()->AddItem(name, L"SrcPublic\\default_app.png", CAppTileUI::kIconAsIs,
                                                WideFromAnsi(path).c_str(), 1);
        item->SetState(kDownloaded, false);
        return item;
    }

    // With kDownloading the transfer starts from SetState, so the route must already be set on the
    // web service when this is called.
    CApkItem* Remote(const wchar_t* name, const std::string& route, int state)
    {
        CApkItem* item = host->Tiles()->AddItem(name, L"SrcPublic\\default_app.png", CAppTileUI::kIconAsIs,
                                                WideFromAnsi(web.Url(route)).c_str(), 2);
        host->Tiles()->SaveItem(item);  // as the acquisition actions do
        item->SetState(state, false);
        return item;
    }

    POINT ScreenPoint(CControlUI* control) const
    {
        POINT pt = ControlCenter(control);
        ClientToScreen(host->GetHWND(), &pt);
        return pt;
    }

    // The mouse onto a tile, as the user moves it: the tile lights up.
    void Hover(CApkItem* item)
    {
        // The real cursor and the posted message name the same spot in different coordinates:
        // SetCursorPos takes screen points, WM_MOUSEMOVE carries client points. The wait at the
        // end makes sure the tile is hot before a test clicks it.
        const POINT screen = ScreenPoint(item);
        SetCursorPos(screen.x, screen.y);
        const POINT client = ControlCenter(item);
        PostMessageW(host->GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        ASSERT_TRUE(PumpUntil([&] { return item->IsHot(); }));
    }

    StandinStateRoot root{"pagewindows"};
    TempDir dir{"pagewindows"};
    FakeWebService web;
    PageHost* host = nullptr;
};

TEST_F(PageWindowTest, TheTileAreaShowsARunningRingAndTheMenuDeletesATile)
{
    OpenHost();
    // 2 MB at 48 KB per second take about 43 seconds, longer than the 30 seconds allowed for the
    // ring below, so the tile is still downloading when its state and text are checked.
    FakeAnswer slow = FakeAnswer::Text(std::string(2 << 20, 'x'));
    slow.rateBytesPerSecond = 48 << 10;
    web.Route("", "/slow.apk", {slow});
    web.Answer("/paused.apk", FakeAnswer::Text("x"));
    // Six tiles are made in this test, two downloaded and four remote, and this one is deleted
    // later, which leaves the five expected at the end.
    CApkItem* target = Downloaded(L"\u690d\u7269\u5927\u6218\u50f5\u5c38", "com.example.pvz");
    Downloaded(L"Tom's Farm", "com.example.farm");
    Remote(L"\u5df2\u6682\u505c", "/paused.apk", kPaused);
    CApkItem* failed = Remote(L"\u4e0b\u8f7d\u5931\u8d25", "/paused.apk", kNotDownloaded);
    failed->SetState(kDownloadError, false);
    Remote(L"\u65b0\u6e38\u620f", "/paused.apk", kNotDownloaded);
    CApkItem* running = Remote(L"\u6b63\u5728\u4e0b\u8f7d", "/slow.apk", kDownloading);
    ASSERT_TRUE(PumpUntil([&] { return running->Icon()->GetSweep() >= 60.0f; }, 30000));
    PumpFor(300);
    EXPECT_EQ(running->GetState(), kDownloading);
    EXPECT_NE(std::wstring(running->Icon()->GetText()), L"");
    EXPECT_TRUE(Screenshot(host->ScreenRect(), L"vellapp_tiles.png"));

    // A right-click on a downloaded tile opens the menu beside it.
    Hover(target);
    const POINT client = ControlCenter(target);
    PostMessageW(host->GetHWND(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(host->GetHWND(), WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    HWND menu = WaitForWindow(L"UiLibMenuWnd");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(host->Tiles()->OpenMenu(), nullptr);
    PumpFor(300);
    RECT shot = host->ScreenRect();
    RECT menuRect;
    GetWindowRect(menu, &menuRect);
    // The menu is a window of its own and can reach beyond the host, so the picture covers the
    // smallest rectangle that holds both.
    UnionRect(&shot, &shot, &menuRect);
    EXPECT_TRUE(Screenshot(shot, L"vellapp_menu.png"));

    // "DeleteApk", the second item: the emulator is told to remove the app, tile and row go.
    PostClick(menu, {60, 4 + 28 + 14});
    // The click went to y = 4 + 28 + 14 = 46: past the top margin and one 28-high item, then half
    // an item down into the second.
    ASSERT_TRUE(PumpUntil([&] { return host->Tiles()->FindItemByName(L"\u690d\u7269\u5927\u6218\u50f5\u5c38") == nullptr; }));
    EXPECT_TRUE(PumpUntil([] { return FindWindowW(L"UiLibMenuWnd", nullptr) == nullptr; }));
    EXPECT_EQ(host->Tiles()->OpenMenu(), nullptr);
    bool uninstalled = false;
    // The whole call log is read again on each round, and the flag stays true once the call was
    // seen. The log keeps the quotes around a string argument, so the expected text has them too.
    ASSERT_TRUE(PumpUntil([&] {
        for (const CallLogEntry& call : root.Calls(kQuenby))
            uninstalled |= call.exportName == "UninstallAPK" && call.args == "\"com.example.pvz\"";
        return uninstalled;
    }));
    // The row went too: a new container on the same folder has the other five.
    EXPECT_EQ(host->Tiles()->GetCount(), 5);
    AppTileSetup again;
    again.folder = Folder();
    again.bridge = host->Tiles()->Bridge();
    again.downloadEngine = false;
    // The transfer is told to stop before a second container reads the same folder. The last line
    // then pumps for its worker to end while both containers still exist.
    running->SetState(kPaused, false);
    CAppTileUI reloaded(again);
    EXPECT_EQ(reloaded.LoadItems(), 5);
    EXPECT_EQ(reloaded.FindItemByName(L"\u690d\u7269\u5927\u6218\u50f5\u5c38"), nullptr);
    PumpUntil([&] { return !running->WorkerRunning(); });
}

TEST_F(PageWindowTest, TheMenuStaysWithoutTheFocusAndClosesOnEscape)
{
    OpenHost();
    CApkItem* first = Downloaded(L"First", "com.example.first");
    CApkItem* second = Downloaded(L"Second", "com.example.second");
    PumpFor(200);
    // Hovers, right-clicks and waits until the container reports a menu and its window is visible.
    // The null check comes first, so the inner wait of 100 ms is spent only once a menu exists.
    auto rightClick = [&](CApkItem* item) {
        Hover(item);
        const POINT client = ControlCenter(item);
        PostMessageW(host->GetHWND(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
        PostMessageW(host->GetHWND(), WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        return PumpUntil([&] { return host->Tiles()->OpenMenu() != nullptr && WaitForWindow(L"UiLibMenuWnd", 100); });
    };
    ASSERT_TRUE(rightClick(first));
    CMenuWndEx* menu = host->Tiles()->OpenMenu();
    EXPECT_TRUE(first->HoverLock());
    HWND menuWindow = FindWindowW(L"UiLibMenuWnd", nullptr);
    // SendMessage returns after the window has handled the message. The pump that follows would
    // also let through a close that was merely posted, so the check after it covers both ways of
    // closing.
    SendMessageW(menuWindow, WM_KILLFOCUS, 0, 0);
    PumpFor(200);
    EXPECT_TRUE(IsWindow(menuWindow)) << "losing the focus leaves it open";

    // A second right-click replaces the menu.
    const POINT client = ControlCenter(first);
    PostMessageW(host->GetHWND(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(host->GetHWND(), WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    ASSERT_TRUE(PumpUntil([&] { return host->Tiles()->OpenMenu() != nullptr && host->Tiles()->OpenMenu() != menu; }));
    EXPECT_TRUE(first->IsHot());
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menuWindow); })) << "the first menu went";

    // The handle has to be looked up again, as the old one belongs to the first menu. The wait
    // above made sure that window is gone, so the search cannot find it by mistake.
    menuWindow = FindWindowW(L"UiLibMenuWnd", nullptr);
    // Keys on an element run no command: Enter on the focused item does nothing here.
    PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
    // There is no event to wait for when nothing should happen, so the test gives a wrong command
    // 300 ms to show itself.
    PumpFor(300);
    EXPECT_TRUE(IsWindow(menuWindow));
    EXPECT_EQ(first->GetState(), kDownloaded);
    PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menuWindow); }));
    EXPECT_EQ(host->Tiles()->OpenMenu(), nullptr);
    EXPECT_FALSE(first->HoverLock());
    EXPECT_FALSE(second->HoverLock());
    EXPECT_EQ(host->Tiles()->GetCount(), 2) << "no command ran";
    EXPECT_EQ(first->GetState(), kDownloaded);
    EXPECT_EQ(second->GetState(), kDownloaded);
}

// Both downloads start together, and the first is answered after 300 ms, the second after 900 ms.
// For about 600 ms one has ended while the other still runs. The end message must not come in that
// gap, only after the second, and the second start must not send another start message.
TEST_F(PageWindowTest, TwoOverlappingDownloadsGiveOneStartAndOneEndMessage)
{
    OpenHost();
    TestApk apk;
    apk.package = "com.example.two";
    WriteFileBytes(dir.File("two.apk"), apk.Build());
    FakeAnswer first = FakeAnswer::File(dir.File("two.apk"));
    first.delayMs = 300;
    FakeAnswer second = FakeAnswer::File(dir.File("two.apk"));
    second.delayMs = 900;
    web.Route("", "/first.apk", {first});
    web.Route("", "/second.apk", {second});
    host->Tiles()->SetReady(true);
    CApkItem* a = Remote(L"First", "/first.apk", kDownloading);
    CApkItem* b = Remote(L"Second", "/second.apk", kDownloading);
    ASSERT_TRUE(PumpUntil([&] { return a->GetState() == kDownloaded && b->GetState() == kDownloaded; }, 20000));
    // Lets surplus messages arrive before the counting, or a late duplicate would go unnoticed.
    PumpFor(300);
    EXPECT_EQ(host->Count(WM_APPUI_DOWNLOADING), 1);
    EXPECT_EQ(host->Count(WM_APPUI_DOWNLOADS_DONE), 1);
    EXPECT_EQ(host->Count(WM_APPUI_TILE_ADDED), 2);
}

TEST_F(PageWindowTest, WithoutAnEmulatorEachStartAsksOnceForTheEmulatorPage)
{
    // Replaces the file that SetUp wrote, before OpenHost loads the engine.
    Emulator("[emulator]\ninstalled=0\n");
    OpenHost();
    CApkItem* item = Downloaded(L"Game", "com.example.game");
    for (int start = 1; start <= 2; ++start) {
        item->SetHot(true);
        item->OnButtonClick();
        // Each round waits for the worker to end as well as for the state, so the second click
        // meets an idle tile. The count then has to equal the round: 1 after the first start, 2
        // after the second.
        ASSERT_TRUE(PumpUntil([&] { return item->GetState() == kDownloaded && !item->WorkerRunning(); }));
        PumpFor(200);
        EXPECT_EQ(host->Count(VELLAPPUI_AndroidvmCheck), start);
    }
    for (const std::string& name : root.CallNames(kQuenby))
        EXPECT_NE(name, "InstallAPK");
}

TEST_F(PageWindowTest, AnUnreadableApkShowsTheParseErrorDialogOverTheMainWindow)
{
    OpenHost();
    WriteFileBytes(dir.File("apkdownloads\\broken.apk"), "this is no zip");
    CApkItem* item = host->Tiles()->AddItem(L"Broken", L"", CAppTileUI::kIconAsIs,
                                            WideFromAnsi(dir.File("apkdownloads\\broken.apk")).c_str(), 1);
    item->SetState(kDownloaded, false);
    item->SetHot(true);
    item->OnButtonClick();  // starts it: the boot worker shows the dialog and waits for it
    HWND dialog = WaitForWindow(L"ApkParseErrorDialog");
    ASSERT_NE(dialog, nullptr);
    PumpFor(400);
    // The dialog is owned by the main window and keeps it disabled while open, which is what makes
    // it modal. The end of the test checks that the window is enabled again.
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), host->GetHWND());
    EXPECT_EQ(GetWindowLongW(dialog, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    EXPECT_FALSE(IsWindowEnabled(host->GetHWND()));
    PumpFor(400);
    RECT rc;
    GetWindowRect(dialog, &rc);
    EXPECT_EQ(rc.right - rc.left, 330);
    EXPECT_TRUE(Screenshot(rc, L"vellapp_parse_error.png"));
    PostClick(dialog, {200, 20});  // the title: nothing happens
    PumpFor(300);
    EXPECT_TRUE(IsWindow(dialog));
    // x = 165 is the middle of the 330 wide dialog measured above.
    PostClick(dialog, {165, 197});  // "确定", one of the two btnClose
    ASSERT_TRUE(PumpUntil([&] { return item->GetState() == kDownloaded && !item->WorkerRunning(); }));
    // Needs no wait of its own: the worker that waits for the dialog has already ended here.
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(host->GetHWND()));
    for (const std::string& name : root.CallNames(kQuenby))
        EXPECT_NE(name, "InstallAPK");
}

TEST_F(PageWindowTest, TheQrDialogShowsACodeThatReadsAsTheDownloadLink)
{
    OpenHost();
    // The link has percent escapes, a question mark and an ampersand, so the comparison at the end
    // also shows that these come through the code unchanged.
    const std::string link = web.Url("/files/%E6%A4%8D%E7%89%A9.apk?from=pc&v=2");
    const std::string bmp = dir.File("qr.bmp");
    GlyphmintBinding qr;
    ASSERT_EQ(qr.QRmain(link.c_str(), bmp.c_str()), 0);
    // Must name the same file that the driver's Screenshot call writes, because Decode reads the
    // picture back from there.
    const std::string png = Ansi(WideFromAnsi(ProgramFolder()) + L"\\..\\vellapp_qrcode.png");
    std::string decoded;
    bool ownerDisabled = false;
    LONG style = 0;
    // Show keeps the test thread until the dialog closes, so a second thread has to inspect and
    // close it. That thread may not pump for the dialog, hence AwaitWindow. Its results are plain
    // variables, read only after join(). If no dialog appears, decoded stays empty and the
    // comparison fails.
    std::thread driver([&] {
        HWND dialog = AwaitWindow(L"ApkQrcodeInstallDialog");
        if (dialog == nullptr)
            return;
        // A visible window need not be painted yet, and the picture has to hold the finished code.
        Sleep(600);
        ownerDisabled = !IsWindowEnabled(host->GetHWND());
        style = GetWindowLongW(dialog, GWL_STYLE);
        RECT rc;
        GetWindowRect(dialog, &rc);
        Screenshot(rc, L"vellapp_qrcode.png");
        decoded = Decode(png, dir.Path());
        PostClick(dialog, {474, 20});  // the caption's btnClose
    });
    CApkQrcodeInstallDialog::Show(L"\u690d\u7269\u5927\u6218\u50f5\u5c38", WideFromAnsi(bmp).c_str());
    driver.join();
    EXPECT_EQ(decoded, link);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(FindWindowW(L"ApkQrcodeInstallDialog", nullptr), nullptr);
}

TEST_F(PageWindowTest, TheBalloonTipClosesByItselfOrWhenItsTextIsClicked)
{
    SetCursorPos(400, 300);
    bool shown = false;
    std::thread driver([&] {
        HWND tip = AwaitWindow(L"BallonTip");
        if (tip == nullptr)
            return;
        shown = true;
        Sleep(300);
        RECT rc;
        GetWindowRect(tip, &rc);
        Screenshot(rc, L"vellapp_tip.png");
    });
    const ULONGLONG start = GetTickCount64();
    CBallonTip::Show(L"\u4e0b\u8f7d\u8fc7\u4e86\uff0c\u70b9\u51fb\u201c\u6211\u7684\u5e94\u7528\u201d\u67e5\u770b", 1500);
    const ULONGLONG open = GetTickCount64() - start;
    driver.join();
    EXPECT_TRUE(shown);
    // The tip is asked for 1500 ms. The lower bound leaves 100 ms for coarse timers, the upper one
    // leaves room for a slow machine.
    EXPECT_GE(open, 1400u);
    EXPECT_LT(open, 5000u);

    std::thread clicker([&] {
        HWND tip = AwaitWindow(L"BallonTip");
        if (tip != nullptr) {
            Sleep(200);
            PostClick(tip, {120, 20});
        }
    });
    const ULONGLONG again = GetTickCount64();
    // With a timeout of 60 seconds, a return within 10 seconds can only come from the click.
    CBallonTip::Show(L"click me", 60000);
    clicker.join();
    EXPECT_LT(GetTickCount64() - again, 10000u);
}

}  // namespace

// The login, the small dialogs and the boss key reached through the main window itself: its
// login button, the settings menu's MenuBoss and MenuVer, the automatic login at start, the hot key
// and the connect-failed dialog of WM_APPUI_PHONE_INSTALL_FAILED.
#include "MainWindowFixture.h"
#include "PostedText.h"
#include "ProgramHelpers.h"
#include "VellConfig.h"
#include "WkeWebkitUI.h"
#include "WkeWebkitWnd.h"
#include "support/ScreenCapture.h"
#include "WindowMessages.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>

using namespace UiLib;

namespace {

const char kAccepted[] = "{\"no\":\"1\",\"msg\":\"\"}";
const char kRefused[] = "{\"no\":\"0\",\"msg\":\"\"}";
// An accepted answer with a member nested deeper than the JSON reader goes: no answer.
const std::string kNestedText =
    "{\"no\":\"1\",\"msg\":\"\",\"x\":" + std::string(1000, '[') + std::string(1000, ']') + "}";
// Built from kNestedText, which stands above it in this file and is therefore constructed first.
// It lives as long as the program, so the plain pointers kept in the test parameters stay valid.
const char* const kNested = kNestedText.c_str();

// Goes from the class name to the window handle, from there to the C++ window object, and hands
// out the paint manager through which controls are found by name. It gives null when the object is
// no WindowImplBase. ClickIn checks for that; scripts that use the result directly count on the
// dialog being open.
CPaintManagerUI* DialogManager(const wchar_t* className)
{
    WindowImplBase* window = dynamic_cast<WindowImplBase*>(CWindowWnd::FromHandle(FindWindowW(className, nullptr)));
    return window != nullptr ? &window->m_PaintManager : nullptr;
}

// A control's position is in client coordinates of its window, which is what PostClick takes. A
// control at (10, 20, 110, 60) gives the point (60, 40).
POINT CenterOf(const CControlUI* control)
{
    const RECT& rc = control->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Does nothing when the dialog or the control is not there, so a missed click shows only in the
// checks that follow it.
void ClickIn(const wchar_t* className, const wchar_t* control)
{
    CPaintManagerUI* pm = DialogManager(className);
    if (pm != nullptr && pm->FindControl(control) != nullptr)
        PostClick(FindWindowW(className, nullptr), CenterOf(pm->FindControl(control)));
}

// A combination can be registered once at a time, so trying it for a throwaway message-only window
// fails while another window holds it. Destroying that window also gives up the trial
// registration, so the probe does not keep the key.
bool HotKeyFree(UINT modifiers, UINT key)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool free = RegisterHotKey(other, 1, modifiers, key) != FALSE;
    DestroyWindow(other);
    return free;
}

class MainWindowDialogsTest : public MainWindowTest {
protected:
    // Sends the menu's message without opening the menu. SendMessageW returns after the handler
    // has finished, so the address of the local name stays valid for it. A script for a dialog
    // must be set with ActInsideModalLoop before this call. The pumping lets messages posted
    // meanwhile be handled.
    void MenuClick(const wchar_t* item)
    {
        CDuiString name(item);
        SendMessageW(Window(), UIMSG_MENUCLICK, reinterpret_cast<WPARAM>(&name), 0);
        PumpFor(200);
    }
    std::wstring ServicePage(const std::string& path) const { return FromUtf8(peers.service.Url(path)); }
};

TEST_F(MainWindowDialogsTest, TheLoginButtonLogsInThroughTheDialogAndOutAgain)
{
    // Name and password are parts of the path, so this answer belongs to exactly this pair.
    peers.service.Answer("/pc/login/username/player/password/pw", FakeAnswer::Text(kAccepted));
    Open();
    bool maskInside = false;
    // Set before the click: once the dialog runs its modal loop, the test's own code does not go
    // on until the dialog is closed.
    ActInsideModalLoop([&] {
        maskInside = IsShown(L"LaMasking");
        CPaintManagerUI* pm = DialogManager(L"LoginWnd");
        pm->FindControl(L"EditAccount")->SetText(L"player");
        pm->FindControl(L"EditPassword")->SetText(L"pw");
        // Posted rather than sent, so the dialog takes the Return key from its queue after the
        // script has returned.
        PostMessageW(FindWindowW(L"LoginWnd", L"CLoginDialog"), WM_KEYDOWN, VK_RETURN, 1);
    });
    PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
    // The button's caption shows the login state: 退出 while logged in, 登录 otherwise. The click was
    // only posted, so nothing has happened yet when PostClick returns and the caption has to be
    // polled.
    ASSERT_TRUE(PumpUntil([&] { return Control(L"BtnLoginMain")->GetText() == L"退出"; }));
    EXPECT_TRUE(maskInside);
    EXPECT_TRUE(WaitForPage(ServicePage("/index/index/username/player/password/pw.html")));
    EXPECT_TRUE(IsShown(L"LaAccountName"));
    EXPECT_EQ(Control(L"LaAccountName")->GetText(), L"player");
    EXPECT_FALSE(IsShown(L"LaMasking"));
    EXPECT_EQ(CVellConfig(FromUtf8(SettingsPath())).UserName(), L"player");
    // Both the login request and the logged-in page's address contain this piece of path; a trace
    // holding it would carry the password in clear.
    for (const std::string& trace : Traces())
        EXPECT_EQ(trace.find("password/pw"), std::string::npos) << trace;

    // The same button now logs out, and does so without a dialog, which the last check of this
    // test confirms.
    PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
    EXPECT_TRUE(WaitForPage(ServicePage("/index/index/logout/exit.html")));
    EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"登录");
    EXPECT_FALSE(IsShown(L"LaAccountName"));
    EXPECT_FALSE(IsShown(L"LaMasking"));
    EXPECT_EQ(FindWindowW(L"LoginWnd", nullptr), nullptr);
}

// The password travels in the login request and in the logged-in page's address: neither may
// leave it anywhere on disk (WinInet's cache, cookies, the registry, logs, the settings in
// clear), in any of the forms it takes on the way.
TEST_F(MainWindowDialogsTest, AfterALoginThePasswordIsNowhereOnDisk)
{
    // Made at run time, so that the test program's own file does not hold it.
    std::string password = "wp(9xW!7qZ";
    std::reverse(password.begin(), password.end());
    peers.service.Answer("/pc/login/username/player/password/" + password, FakeAnswer::Text(kAccepted));
    // Only the start of the logged-in page's path is given here; user name and password follow it
    // in the request.
    peers.service.Route("GET", "/index/index/username/", {FakeAnswer::Text("<html><body><h1>hi</h1></body></html>")},
                        true);
    Open();
    ActInsideModalLoop([&] {
        CPaintManagerUI* pm = DialogManager(L"LoginWnd");
        pm->FindControl(L"EditAccount")->SetText(L"player");
        pm->FindControl(L"EditPassword")->SetText(FromUtf8(password).c_str());
        // Both options are selected before Return is posted. The password is expected in the
        // settings afterwards, so the search of the disk also covers the settings file that keeps
        // it.
        static_cast<COptionUI*>(pm->FindControl(L"opCode"))->Selected(true);
        static_cast<COptionUI*>(pm->FindControl(L"opLogin"))->Selected(true);
        PostMessageW(FindWindowW(L"LoginWnd", L"CLoginDialog"), WM_KEYDOWN, VK_RETURN, 1);
    });
    PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
    ASSERT_TRUE(WaitForPage(ServicePage("/index/index/username/player/password/" + password + ".html")));
    // The view's address alone does not prove that the page was fetched; the request recorded by
    // the service does.
    ASSERT_TRUE(PumpUntil([&] { return !peers.service.Requests("/index/index/username/player/password/" + password +
                                                                ".html").empty(); }));
    PumpFor(500);
    // Reading through CVellConfig gives the password back, while the search below must not find
    // it: the settings have to hold it in a form other than the three searched for.
    EXPECT_EQ(CVellConfig(FromUtf8(SettingsPath())).Password(), FromUtf8(password)) << "kept, protected";

    const std::wstring wide = FromUtf8(password);
    // The bytes as UTF-8, as UTF-16 and percent-encoded. In UTF-16 the 10 characters take 20
    // bytes, with a zero after each of these ASCII letters, so a search for the first form alone
    // would miss them.
    const std::vector<std::string> forms = {
        password, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
        UrlEncode(password)};
    // The two peers' folders are left out because the fake service is itself given the password,
    // in the path of its answer and in the requests it receives.
    EXPECT_THAT(FilesHoldingBytes(forms, {peers.service.Folder(), peers.probe.Folder()}), ::testing::IsEmpty());
}

// Averages the three colour channels over all pixels, from 0 (black) to 255 (white). One white and
// one black pixel give 765 / (3 * 2) = 127.5. No pixels give 0, which also avoids a division by
// zero; as the value before the mask it makes the comparison fail, since nothing is below 0.
double MeanBrightness(const std::vector<DWORD>& pixels)
{
    double sum = 0;
    for (const DWORD p : pixels)
        sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return pixels.empty() ? 0 : sum / (3.0 * pixels.size());
}

// The game page is a child window above every windowless control: while a dialog's mask is
// shown, the page must be dimmed under it like the rest of the window, and come back after.
TEST_F(MainWindowDialogsTest, TheMaskDimsTheGamePageToo)
{
    peers.service.Answer("/", SamplePage(peers.service));
    Open();
    ASSERT_TRUE(WaitForPage(FromUtf8(peers.service.Url("/"))));
    // The address is right before the page need be drawn; the wait lets it appear, so that the
    // first capture measures the page itself.
    PumpFor(800);
    CWkeWebkitUI* web = main->Controls().webGameDown;
    ASSERT_NE(web, nullptr);
    const HWND page = web->GetWebkitWnd()->GetHWND();
    RECT area = web->GetPos();
    // GetPos is relative to the window, while the capture takes screen coordinates. The rectangle
    // is converted as two points, its top left and bottom right corners.
    MapWindowPoints(Window(), nullptr, reinterpret_cast<POINT*>(&area), 2);
    ASSERT_TRUE(IsWindowVisible(page));
    // The dialog lies over the middle: the page's left band shows the mask alone.
    RECT band = area;
    band.right = band.left + 120;
    const double before = MeanBrightness(CaptureScreen(band));

    bool pageShownInside = true;
    double inside = 0;
    ActInsideModalLoop([&] {
        // Pumped inside the dialog's loop, so that the mask gets painted before the capture.
        PumpFor(400);
        pageShownInside = IsWindowVisible(page) != FALSE;
        inside = MeanBrightness(CaptureScreen(band));
        RECT window;
        GetWindowRect(Window(), &window);
        const std::vector<DWORD> shot = CaptureScreen(window);
        // Cuts the last folder off build\bin, so the picture lands in build. It is there to be
        // looked at; no check depends on it.
        const std::string build = BuildProgramFolder().substr(0, BuildProgramFolder().find_last_of('\\'));
        SavePng(FromUtf8(build + "\\mainwnd-masked-game-page.png"), window.right - window.left,
                window.bottom - window.top, shot);
        ClickIn(L"LoginWnd", L"BtnClose");
    });
    PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
    ASSERT_TRUE(PumpUntil([&] { return FindWindowW(L"LoginWnd", nullptr) == nullptr && !IsShown(L"LaMasking"); }));
    // The page's own window is hidden under the mask, so the dimmed picture must come from what
    // the main window draws in its place. With a brightness of 200 before, the band has to fall
    // below 160.
    EXPECT_FALSE(pageShownInside);
    EXPECT_LT(inside, before * 0.8) << "the page under the mask is not dimmed";
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_FALSE(web->IsCovered());
}

struct AutoLoginCase {
    const char* name;
    const char* answer;
    bool loggedIn;
};

void PrintTo(const AutoLoginCase& c, std::ostream* os) { *os << c.name; }

class AutoLoginAtStart : public MainWindowDialogsTest, public ::testing::WithParamInterface<AutoLoginCase> {};

TEST_P(AutoLoginAtStart, LogsInOnlyWhenTheServiceAcceptsTheStoredPassword)
{
    // WriteSettings writes the whole file, so it comes before SetPassword, which adds the password
    // in its protected form. Both come before Open, as the automatic login reads them at start.
    WriteSettings("[AutoLogin]\r\nvalue=true\r\n[UserName]\r\nname=player\r\n");
    CVellConfig(FromUtf8(SettingsPath())).SetPassword(L"pw 1");
    // The blank of the stored password travels as a plus sign in the login request.
    peers.service.Answer("/pc/login/username/player/password/pw+1", FakeAnswer::Text(GetParam().answer));
    Open();
    // The request is made in every case; what follows depends on the answer alone.
    ASSERT_TRUE(peers.service.WaitForRequests(1, "/pc/login/username/player/password/pw+1"));
    if (GetParam().loggedIn) {
        // The web view sends the page's blank percent-encoded.
        EXPECT_TRUE(WaitForPage(ServicePage("/index/index/username/player/password/pw%201.html")));
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"退出");
        EXPECT_EQ(Control(L"LaAccountName")->GetText(), L"player");
    } else {
        // A refused login gives the test nothing to wait for, so it allows a fixed time in which a
        // wrong login would show.
        PumpFor(500);
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"登录");
        EXPECT_FALSE(IsShown(L"LaAccountName"));
        EXPECT_NE(PageUrl().find(L"/index/index/username/"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AutoLoginAtStart,
                         ::testing::Values(AutoLoginCase{"accepted", kAccepted, true},
                                           AutoLoginCase{"refused", kRefused, false},
                                           AutoLoginCase{"nested_1000_deep", kNested, false}));

// After the other user's login, logOut decides which state the late answer meets: still logged in
// as that user, or logged out.
struct LateCase {
    const char* name;
    bool logOut;  // after logging in as another user
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateAutoLogin : public MainWindowDialogsTest, public ::testing::WithParamInterface<LateCase> {};

// The service answers the automatic login only after the user logged in as someone else (and
// perhaps out again): its answer must not undo that.
TEST_P(LateAutoLogin, IsNotAppliedOverWhatTheUserDidMeanwhile)
{
    WriteSettings("[AutoLogin]\r\nvalue=true\r\n[UserName]\r\nname=player\r\n");
    CVellConfig(FromUtf8(SettingsPath())).SetPassword(L"pw");
    FakeAnswer late = FakeAnswer::Text(kAccepted);
    // Leaves two seconds between the request and its answer, in which the test logs in and perhaps
    // out.
    late.delayMs = 2000;
    peers.service.Answer("/pc/login/username/player/password/pw", late);
    Open();
    ASSERT_TRUE(peers.service.WaitForRequests(1, "/pc/login/username/player/password/pw"));
    // Stands for a login dialog that has just succeeded. Both texts are made for the message and
    // are not freed here; the window that receives them takes them over.
    PostMessageW(Window(), WM_LOGIN_DONE, reinterpret_cast<WPARAM>(NewPostedText(L"other")),
                 reinterpret_cast<LPARAM>(NewPostedText(L"pw2")));
    ASSERT_TRUE(PumpUntil([&] { return Control(L"BtnLoginMain")->GetText() == L"退出"; }));
    if (GetParam().logOut) {
        PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
        ASSERT_TRUE(PumpUntil([&] { return Control(L"BtnLoginMain")->GetText() == L"登录"; }));
    }
    // This trace shows that the late answer has arrived and was turned down. Without waiting for
    // it, the checks below could pass before the answer came in.
    ASSERT_TRUE(PumpUntil([&] { return Traced("Dovreler  OnAutoLoginAccepted___Late"); }));
    PumpFor(300);
    if (GetParam().logOut) {
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"登录");
        EXPECT_FALSE(IsShown(L"LaAccountName"));
    } else {
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"退出");
        EXPECT_EQ(Control(L"LaAccountName")->GetText(), L"other");
    }
    EXPECT_EQ(PageUrl().find(L"/username/player/"), std::wstring::npos) << Utf8(PageUrl());
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, LateAutoLogin,
                         ::testing::Values(LateCase{"logged_in_as_another_user", false},
                                           LateCase{"logged_in_and_out_again", true}));

TEST_F(MainWindowDialogsTest, MenuBossSetsANewBossKeyThatHidesTheWindow)
{
    Open();
    bool dialogOpen = false, maskInside = false;
    ActInsideModalLoop([&] {
        HWND dialog = FindWindowW(L"BossWnd", L"BossWnd");
        dialogOpen = dialog != nullptr;
        maskInside = IsShown(L"LaMasking");
        // The key is posted before the click, and posted messages are taken in order, so the
        // dialog has F7 by the time BtnYes is handled.
        PostMessageW(dialog, WM_KEYDOWN, VK_F7, 1);
        ClickIn(L"BossWnd", L"BtnYes");
    });
    MenuClick(L"MenuBoss");
    PumpFor(200);
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(maskInside);
    EXPECT_FALSE(IsShown(L"LaMasking"));
    EXPECT_TRUE(Traced("DVQ MenuBoss Begin"));
    EXPECT_TRUE(Traced("DVQ MenuBoss End"));
    const CVellConfig settings(FromUtf8(SettingsPath()));
    // The stored value is inverted: "false" means that the boss key is in use, "true" that it is
    // switched off. The number is the virtual key in decimal, 118 for F7.
    EXPECT_EQ(settings.BossKey(), L"false");
    EXPECT_EQ(settings.BossNum(), L"118");
    EXPECT_FALSE(HotKeyFree(0, VK_F7)) << "the main window holds F7";

    // Sent by hand in place of a real key press; the first message hides the window and the second
    // shows it again.
    SendMessageW(Window(), WM_HOTKEY, VK_F7, 0);
    EXPECT_FALSE(IsWindowVisible(Window()));
    SendMessageW(Window(), WM_HOTKEY, VK_F7, 0);
    EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(MainWindowDialogsTest, MenuBossSwitchedOffFreesTheKey)
{
    // Starts with the boss key in use, on key 120, which is VK_F9.
    WriteSettings("[BossKey]\r\nkey=false\r\n[BossNum]\r\nnumber=120\r\n");
    Open();
    PumpFor(100);
    ASSERT_FALSE(HotKeyFree(0, VK_F9)) << "registered at start";
    ActInsideModalLoop([&] {
        ClickIn(L"BossWnd", L"opCode");
        PumpFor(100);
        ClickIn(L"BossWnd", L"BtnYes");
    });
    MenuClick(L"MenuBoss");
    PumpFor(200);
    EXPECT_EQ(CVellConfig(FromUtf8(SettingsPath())).BossKey(), L"true");
    EXPECT_TRUE(HotKeyFree(0, VK_F9));
    // Even if such a message still arrives, the window must not hide: freeing the key is not
    // enough, the handler has to respect the setting too.
    SendMessageW(Window(), WM_HOTKEY, VK_F9, 0);
    EXPECT_TRUE(IsWindowVisible(Window())) << "switched off";
}

TEST_F(MainWindowDialogsTest, MenuVerShowsTheInstalledVersion)
{
    const std::string folder = ProgramFolder() + "\\autoupdate";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileBytes(folder + "\\curjson", "{\"versionName\":\"1.0.3\",\"description\":\"\"}\n");
    Open();
    CDuiString label;
    bool maskInside = false;
    // The closing message carries a repeat count of 1 and bit 29, which says that Alt is held
    // down; that makes VK_F4 an Alt+F4.
    ActInsideModalLoop([&] {
        label = DialogManager(L"VellVer")->FindControl(L"LaCurVersion")->GetText();
        maskInside = IsShown(L"LaMasking");
        // Alt+F4
        PostMessageW(FindWindowW(L"VellVer", L"BossWnd"), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    });
    MenuClick(L"MenuVer");
    // TearDown removes only the settings and their folder, so this test takes away what it made
    // itself. The folder goes last, since only an empty one can be removed.
    DeleteFileA((folder + "\\curjson").c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(label, L"当前版本 1.0.3");
    EXPECT_TRUE(maskInside);
    EXPECT_FALSE(IsShown(L"LaMasking"));
    EXPECT_EQ(FindWindowW(L"VellVer", nullptr), nullptr);
    EXPECT_TRUE(Traced("DVQ MenuVer End"));
}

TEST_F(MainWindowDialogsTest, AFailedPhoneInstallShowsTheConnectFailedDialog)
{
    Open();
    // Each flag starts with the value the checks reject, so a script that never ran makes the test
    // fail.
    bool found = false, hints = false, mask = true;
    ActInsideModalLoop([&] {
        found = FindWindowW(L"ConPhoFail", L"ConnectFailDialog") != nullptr;
        hints = DialogManager(L"ConPhoFail")->FindControl(L"VerLayBottom")->IsVisible();
        mask = IsShown(L"LaMasking");
        ClickIn(L"ConPhoFail", L"BtnClose");
    });
    PostMessageW(Window(), WM_APPUI_PHONE_INSTALL_FAILED, 0, 0);
    // Waits for the dialog to have been seen and to be gone. Without found the wait would end at
    // once, before the posted message opened the dialog.
    ASSERT_TRUE(PumpUntil([&] { return found && FindWindowW(L"ConPhoFail", nullptr) == nullptr; }));
    EXPECT_TRUE(hints) << "mode 0";
    EXPECT_FALSE(mask);
    EXPECT_TRUE(IsWindowEnabled(Window()));
}

}  // namespace

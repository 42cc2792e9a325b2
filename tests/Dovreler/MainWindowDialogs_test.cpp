// The login, the small dialogs and the boss key reached through the main window itself: its
// login button, the settings menu's MenuBoss and MenuVer, WM_LOGIN_DONE at start, the hot key
// and the connect-failed dialog of WM_APPUI_PHONE_INSTALL_FAILED.
#include "MainWindowFixture.h"
#include "ProgramHelpers.h"
#include "VellConfig.h"
#include "WindowMessages.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>

using namespace UiLib;

namespace {

const char kAccepted[] = "{\"no\":\"1\",\"msg\":\"\"}";
const char kRefused[] = "{\"no\":\"0\",\"msg\":\"\"}";

CPaintManagerUI* DialogManager(const wchar_t* className)
{
    WindowImplBase* window = dynamic_cast<WindowImplBase*>(CWindowWnd::FromHandle(FindWindowW(className, nullptr)));
    return window != nullptr ? &window->m_PaintManager : nullptr;
}

POINT CenterOf(const CControlUI* control)
{
    const RECT& rc = control->GetPos();
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

void ClickIn(const wchar_t* className, const wchar_t* control)
{
    CPaintManagerUI* pm = DialogManager(className);
    if (pm != nullptr && pm->FindControl(control) != nullptr)
        PostClick(FindWindowW(className, nullptr), CenterOf(pm->FindControl(control)));
}

bool HotKeyFree(UINT modifiers, UINT key)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool free = RegisterHotKey(other, 1, modifiers, key) != FALSE;
    DestroyWindow(other);
    return free;
}

class MainWindowDialogsTest : public MainWindowTest {
protected:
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
    peers.service.Answer("/pc/login/username/player/password/pw", FakeAnswer::Text(kAccepted));
    Open();
    bool maskInside = false;
    ActInsideModalLoop([&] {
        maskInside = IsShown(L"LaMasking");
        CPaintManagerUI* pm = DialogManager(L"LoginWnd");
        pm->FindControl(L"EditAccount")->SetText(L"player");
        pm->FindControl(L"EditPassword")->SetText(L"pw");
        PostMessageW(FindWindowW(L"LoginWnd", L"CLoginDialog"), WM_KEYDOWN, VK_RETURN, 1);
    });
    PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
    ASSERT_TRUE(PumpUntil([&] { return Control(L"BtnLoginMain")->GetText() == L"退出"; }));
    EXPECT_TRUE(maskInside);
    EXPECT_TRUE(WaitForPage(ServicePage("/index/index/username/player/password/pw.html")));
    EXPECT_TRUE(IsShown(L"LaAccountName"));
    EXPECT_EQ(Control(L"LaAccountName")->GetText(), L"player");
    EXPECT_FALSE(IsShown(L"LaMasking"));
    EXPECT_EQ(CVellConfig(FromUtf8(SettingsPath())).UserName(), L"player");
    for (const std::string& trace : Traces())
        EXPECT_EQ(trace.find("password/pw"), std::string::npos) << trace;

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
    peers.service.Route("GET", "/index/index/username/", {FakeAnswer::Text("<html><body><h1>hi</h1></body></html>")},
                        true);
    Open();
    ActInsideModalLoop([&] {
        CPaintManagerUI* pm = DialogManager(L"LoginWnd");
        pm->FindControl(L"EditAccount")->SetText(L"player");
        pm->FindControl(L"EditPassword")->SetText(FromUtf8(password).c_str());
        static_cast<COptionUI*>(pm->FindControl(L"opCode"))->Selected(true);
        static_cast<COptionUI*>(pm->FindControl(L"opLogin"))->Selected(true);
        PostMessageW(FindWindowW(L"LoginWnd", L"CLoginDialog"), WM_KEYDOWN, VK_RETURN, 1);
    });
    PostClick(Window(), CenterOf(Control(L"BtnLoginMain")));
    ASSERT_TRUE(WaitForPage(ServicePage("/index/index/username/player/password/" + password + ".html")));
    ASSERT_TRUE(PumpUntil([&] { return !peers.service.Requests("/index/index/username/player/password/" + password +
                                                                ".html").empty(); }));
    PumpFor(500);
    EXPECT_EQ(CVellConfig(FromUtf8(SettingsPath())).Password(), FromUtf8(password)) << "kept, protected";

    const std::wstring wide = FromUtf8(password);
    const std::vector<std::string> forms = {
        password, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t)),
        UrlEncode(password)};
    EXPECT_THAT(FilesHoldingBytes(forms, {peers.service.Folder(), peers.probe.Folder()}), ::testing::IsEmpty());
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
    WriteSettings("[AutoLogin]\r\nvalue=true\r\n[UserName]\r\nname=player\r\n");
    CVellConfig(FromUtf8(SettingsPath())).SetPassword(L"pw 1");
    peers.service.Answer("/pc/login/username/player/password/pw+1", FakeAnswer::Text(GetParam().answer));
    Open();
    ASSERT_TRUE(peers.service.WaitForRequests(1, "/pc/login/username/player/password/pw+1"));
    if (GetParam().loggedIn) {
        // The web view sends the page's blank percent-encoded.
        EXPECT_TRUE(WaitForPage(ServicePage("/index/index/username/player/password/pw%201.html")));
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"退出");
        EXPECT_EQ(Control(L"LaAccountName")->GetText(), L"player");
    } else {
        PumpFor(500);
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"登录");
        EXPECT_FALSE(IsShown(L"LaAccountName"));
        EXPECT_NE(PageUrl().find(L"/index/index/username/"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AutoLoginAtStart,
                         ::testing::Values(AutoLoginCase{"accepted", kAccepted, true},
                                           AutoLoginCase{"refused", kRefused, false}));

TEST_F(MainWindowDialogsTest, MenuBossSetsANewBossKeyThatHidesTheWindow)
{
    Open();
    bool dialogOpen = false, maskInside = false;
    ActInsideModalLoop([&] {
        HWND dialog = FindWindowW(L"BossWnd", L"BossWnd");
        dialogOpen = dialog != nullptr;
        maskInside = IsShown(L"LaMasking");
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
    EXPECT_EQ(settings.BossKey(), L"false");
    EXPECT_EQ(settings.BossNum(), L"118");
    EXPECT_FALSE(HotKeyFree(0, VK_F7)) << "the main window holds F7";

    SendMessageW(Window(), WM_HOTKEY, VK_F7, 0);
    EXPECT_FALSE(IsWindowVisible(Window()));
    SendMessageW(Window(), WM_HOTKEY, VK_F7, 0);
    EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(MainWindowDialogsTest, MenuBossSwitchedOffFreesTheKey)
{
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
    ActInsideModalLoop([&] {
        label = DialogManager(L"VellVer")->FindControl(L"LaCurVersion")->GetText();
        maskInside = IsShown(L"LaMasking");
        // Alt+F4
        PostMessageW(FindWindowW(L"VellVer", L"BossWnd"), WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
    });
    MenuClick(L"MenuVer");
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
    bool found = false, hints = false, mask = true;
    ActInsideModalLoop([&] {
        found = FindWindowW(L"ConPhoFail", L"ConnectFailDialog") != nullptr;
        hints = DialogManager(L"ConPhoFail")->FindControl(L"VerLayBottom")->IsVisible();
        mask = IsShown(L"LaMasking");
        ClickIn(L"ConPhoFail", L"BtnClose");
    });
    PostMessageW(Window(), WM_APPUI_PHONE_INSTALL_FAILED, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return found && FindWindowW(L"ConPhoFail", nullptr) == nullptr; }));
    EXPECT_TRUE(hints) << "mode 0";
    EXPECT_FALSE(mask);
    EXPECT_TRUE(IsWindowEnabled(Window()));
}

}  // namespace

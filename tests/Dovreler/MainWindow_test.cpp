// The main window's preparation, its buttons, tab options, settings menu and fly animation.
#include "BackgroundWorkers.h"
#include "MainGlobals.h"
#include "MainWindowFixture.h"
#include "WindowMessages.h"

#include <gmock/gmock.h>

using namespace UiLib;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The traces of OnPrepare and of the steps it calls in this thread, in their order.
std::vector<std::string> PrepareTraces(const std::vector<std::string>& traces)
{
    std::vector<std::string> steps;
    // The position argument 0 makes rfind look only at the start of a trace. "Dovreler  new
    // wkeWebkit" is therefore dropped, while a trace that begins with one of the two prefixes
    // stays, whichever VellMain method wrote it.
    for (const std::string& t : traces)
        if (t.rfind("Dovreler  VellMain::", 0) == 0 || t.rfind("Dovreler  RegisterUSBNoticefy", 0) == 0)
            steps.push_back(t);
    return steps;
}

// Windows refuses a key combination that is already registered, so a failed trial registration
// means that the key is taken. The trial uses a window of its own, which is destroyed on both
// outcomes.
bool HotKeyFree(UINT modifiers, UINT key)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool free = RegisterHotKey(other, 1, modifiers, key) != FALSE;
    DestroyWindow(other);
    return free;
}

}  // namespace

TEST_F(MainWindowTest, OnPrepareRunsItsStepsInOrderAndEndsWithMainuiInitEnd)
{
    Open();
    EXPECT_THAT(PrepareTraces(Traces()),
                ElementsAre("Dovreler  VellMain::OnPrepare",
                            "Dovreler  VellMain::OnPrepare___InitEngineList",
                            "Dovreler  VellMain::OnPrepare___RegisterUSBNoticefy",
                            "Dovreler  VellMain::OnPrepare___Normal", "Dovreler  VellMain::OnPrepare___Shadow",
                            "Dovreler  VellMain::OnPrepare___ScrollBar",
                            "Dovreler  VellMain::OnPrepare___WebGameDown___Begin",
                            "Dovreler  VellMain::OnPrepare___WebGameDown___End",
                            "Dovreler  VellMain::OnPrepare___GetPrivateProfileString",
                            "Dovreler  VellMain::OnPrepare___LaunchApp", "Dovreler  VellMain::OnPrepare__ShellExecute",
                            "Dovreler  VellMain::OnPrepare_End"));
    EXPECT_TRUE(Traced("Dovreler  new wkeWebkit"));
    EXPECT_TRUE(Traced("Dovreler  new VellAppUI"));
    EXPECT_TRUE(Traced("Dovreler  new VellSearch"));

    // The page saw "windowinit" first and "mainui_init_end" last, sent by the search page.
    const std::vector<PageNotification> seen = peers.PageNotifications();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().type, "windowinit");
    EXPECT_EQ(seen.back().type, "mainui_init_end");
    EXPECT_EQ(seen.back().sender, "TestSearchPage");

    EXPECT_EQ(MainWindowHandle, Window());
    EXPECT_NE(DeviceHelperModule, nullptr);
    EXPECT_EQ(GetWindowLongW(Window(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    EXPECT_NE(SendMessageW(Window(), WM_GETICON, ICON_BIG, 0), 0) << "icon 129";
    EXPECT_EQ(CurrentTab(), 0);
    EXPECT_TRUE(IsSelected(L"OpGameDown"));
    EXPECT_NE(FindWindowW(L"UiLibShadowWnd", nullptr), nullptr);

    CScrollBarUI* bar = main->Controls().listApp->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->GetShowButton1());
    EXPECT_FALSE(bar->GetShowButton2());
    EXPECT_EQ(bar->GetFixedWidth(), 10);
    EXPECT_STREQ(bar->GetBkNormalImage(), L"Index\\scrolbkN.png");
    EXPECT_STREQ(bar->GetRailNormalImage(), L"file='Index\\scrolbk.png' source='0,0,11,10'");
    EXPECT_STREQ(bar->GetThumbNormalImage(), L"file='Index\\scrolbk.png' source='0,0,11,10' mask='#FF42BF37' ");

    // The root page of the web service, the connectivity check and the updater, started once
    // with its quoted path and no arguments.
    EXPECT_TRUE(WaitForPage(FromUtf8(peers.service.Url("/"))));
    EXPECT_TRUE(peers.probe.WaitForRequests(1, "/"));
    ASSERT_TRUE(PumpUntil([&] { return !peers.UpdaterStarts().empty(); }));
    PumpFor(300);
    EXPECT_THAT(peers.UpdaterStarts(), ElementsAre("\"" + ProgramFolder() + "\\Renovel.exe\""));

    // The phone tab waits for a phone.
    main->SelectTab(3, L"OpConnectPhone");
    EXPECT_TRUE(IsShown(L"HoLayConnect"));
    EXPECT_FALSE(IsShown(L"HoLayContent"));
}

TEST_F(MainWindowTest, WithoutTheDeviceHelperOnPrepareStopsAfterTheUsbRegistration)
{
    Open(false);
    const std::vector<std::string> steps = PrepareTraces(Traces());
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "Dovreler  VellMain::OnPrepare___LoadLibrary");
    EXPECT_FALSE(Traced("Dovreler  VellMain::OnPrepare___Normal"));
    EXPECT_EQ(DeviceHelperModule, nullptr);

    PumpFor(1000);
    EXPECT_THAT(peers.UpdaterStarts(), IsEmpty()) << "no updater";
    for (const PageNotification& n : peers.PageNotifications())
        EXPECT_NE(n.type, "mainui_init_end");
    EXPECT_THAT(peers.service.Requests("/"), IsEmpty()) << "no web page";
    EXPECT_EQ(FindWindowW(L"UiLibShadowWnd", nullptr), nullptr) << "no shadow";
    EXPECT_TRUE(main->Controls().listApp->GetVerticalScrollBar()->GetShowButton1()) << "no scroll-bar look";

    // The tabs and the menu work all the same.
    PostClick(Window(), {510, 45});
    EXPECT_TRUE(PumpUntil([&] { return CurrentTab() == 1; }));
    CDuiString item(L"MenuSys");
    SendMessageW(Window(), UIMSG_MENUCLICK, reinterpret_cast<WPARAM>(&item), 0);
    EXPECT_TRUE(IsShown(L"VerEnginecheck"));

    // Closed while the environment check it started runs: the check ends before the process can.
    DestroyWindow(Window());
    EXPECT_TRUE(WaitForBackgroundWorkers(kBackgroundWorkersExitWaitMs));
}

struct StartSettingsCase {
    const char* name;
    const char* settings;  // data\VellConfig.ini
    bool autoLogin;        // asks the web service, which accepts, and logs in
    const wchar_t* user;   // the user name WM_AUTO_LOGIN_ACCEPTED carries
    UINT bossModifiers;    // the hot key registered at start, if any
    UINT bossKey;
    bool bossKeyRegistered;
};

void PrintTo(const StartSettingsCase& c, std::ostream* os) { *os << c.name; }

class StartSettingsTest : public MainWindowTest, public ::testing::WithParamInterface<StartSettingsCase> {};

TEST_P(StartSettingsTest, OnlyExactSwitchesLogInAndSetTheBossKey)
{
    const StartSettingsCase& c = GetParam();
    WriteSettings(c.settings);
    peers.service.Route("", "/pc/login/", {FakeAnswer::Text("{\"no\":\"1\",\"msg\":\"\"}")}, true);
    PostedMessages posted;
    Open();
    if (c.autoLogin)
        PumpUntil([&] { return !posted.Of(WM_AUTO_LOGIN_ACCEPTED).empty(); }, 5000);
    PumpFor(200);
    const std::vector<PostedMessages::Entry> logins = posted.Of(WM_AUTO_LOGIN_ACCEPTED);
    if (c.autoLogin) {
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0].wParamText, c.user);
        EXPECT_NE(logins[0].lParam, 0) << "with the stored password";
        EXPECT_EQ(Control(L"BtnLoginMain")->GetText(), L"退出");
    } else {
        EXPECT_THAT(logins, IsEmpty());
        for (const FakeRequest& request : peers.service.Requests())
            EXPECT_NE(request.path.rfind("/pc/login/", 0), 0u) << "the web service is not asked";
    }
    EXPECT_EQ(posted.Of(WM_SET_BOSS_KEY).size(), c.bossKeyRegistered ? 1u : 0u);
    if (c.bossKeyRegistered) {
        EXPECT_FALSE(HotKeyFree(c.bossModifiers, c.bossKey));
    }
}

// The switches are compared with case: value=true logs in but TRUE does not, and key=false
// registers the boss key but FALSE does not. The stored number is the virtual key code, so 120
// gives VK_F9 without a modifier, while 17 gives VK_CONTROL together with MOD_CONTROL. Automatic
// login also needs a user name.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartSettingsTest,
    ::testing::Values(
        StartSettingsCase{"none", "", false, L"", 0, 0, false},
        StartSettingsCase{"autologin", "[AutoLogin]\r\nvalue=true\r\n[UserName]\r\nname=player one\r\n", true,
                          L"player one", 0, 0, false},
        StartSettingsCase{"autologin_empty_name", "[AutoLogin]\r\nvalue=true\r\n", false, L"", 0, 0, false},
        StartSettingsCase{"autologin_other_case", "[AutoLogin]\r\nvalue=TRUE\r\n[UserName]\r\nname=a\r\n", false, L"",
                          0, 0, false},
        StartSettingsCase{"boss_ctrl", "[BossKey]\r\nkey=false\r\n[BossNum]\r\nnumber=17\r\n", false, L"",
                          MOD_CONTROL, VK_CONTROL, true},
        StartSettingsCase{"boss_f9", "[BossKey]\r\nkey=false\r\n[BossNum]\r\nnumber=120\r\n", false, L"", 0, VK_F9,
                          true},
        StartSettingsCase{"boss_other_case", "[BossKey]\r\nkey=FALSE\r\n[BossNum]\r\nnumber=120\r\n", false, L"", 0,
                          VK_F9, false},
        StartSettingsCase{"boss_off", "[BossKey]\r\nkey=true\r\n[BossNum]\r\nnumber=120\r\n", false, L"", 0, VK_F9,
                          false}),
    [](const ::testing::TestParamInfo<StartSettingsCase>& info) { return std::string(info.param.name); });

// One click with the state before and after it. The tab and the selected option are kept apart
// because they don't have to agree afterwards.
struct ClickCase {
    const char* name;
    const wchar_t* sender;
    int startTab;      // selected (with its option) before the click
    int tab;           // afterwards
    const wchar_t* option;  // selected afterwards
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickTest : public MainWindowTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, ButtonsSelectTheirTabThroughTheOption)
{
    const ClickCase& c = GetParam();
    Open();
    // Indexed by startTab, so the order is that of the tabs and startTab must lie between 0 and 3.
    const wchar_t* startOptions[] = {L"OpGameDown", L"OpEngineMgr", L"OpMyApp", L"OpConnectPhone"};
    main->SelectTab(c.startTab, startOptions[c.startTab]);
    // The buttons of hidden views cannot be clicked with the mouse: their notification is sent.
    CControlUI* sender = Control(c.sender);
    ASSERT_NE(sender, nullptr);
    // SendNotify is given the control itself, so the handler sees its name as the sender just as
    // it would after a real click. The tab is checked right away, without pumping messages.
    main->PaintManager().SendNotify(sender, L"click");
    EXPECT_EQ(CurrentTab(), c.tab);
    EXPECT_TRUE(IsSelected(c.option));
}

// Most rows start on another tab and end with tab and option matching. The two already_selected
// rows start on the button's own tab and expect the option to stay while the tab changes:
// BtnEngineMgr goes from 1 to 0, BtnGameDown from 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ClickTest,
    ::testing::Values(ClickCase{"btnAppMore", L"btnAppMore", 3, 0, L"OpGameDown"},
                      ClickCase{"BtnEngineMgr", L"BtnEngineMgr", 3, 1, L"OpEngineMgr"},
                      ClickCase{"BtnEngineMgr_already_selected", L"BtnEngineMgr", 1, 0, L"OpEngineMgr"},
                      ClickCase{"BtnGameDown", L"BtnGameDown", 3, 0, L"OpGameDown"},
                      ClickCase{"BtnGameDown_already_selected", L"BtnGameDown", 0, 1, L"OpGameDown"},
                      ClickCase{"BtnGame", L"BtnGame", 0, 2, L"OpMyApp"},
                      ClickCase{"BtnMyApp", L"BtnMyApp", 3, 2, L"OpMyApp"},
                      ClickCase{"BtnConnectPhone", L"BtnConnectPhone", 0, 3, L"OpConnectPhone"}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SenderNamesCompareWithoutCase)
{
    Open();
    // A button made only for this test, whose name differs from BtnMyApp in case alone. It must
    // lead to the same tab, 2. It joins the window's tree before it is used as a sender.
    CButtonUI* other = new CButtonUI;
    other->SetName(L"bTNmYaPP");
    static_cast<CContainerUI*>(Control(L"MainRoot"))->Add(other);
    main->PaintManager().SendNotify(other, L"click");
    EXPECT_EQ(CurrentTab(), 2);
}

TEST_F(MainWindowTest, TheTabOptionsSelectTheirTabsWithTheMouse)
{
    Open();
    // The start makes the first connectivity request. Waiting for it here means that the second
    // one, expected at the end, can only come after the start.
    ASSERT_TRUE(peers.probe.WaitForRequests(1, "/"));
    const struct {
        POINT point;
        int tab;
    } clicks[] = {{{510, 45}, 1}, {{610, 45}, 2}, {{710, 45}, 3}, {{410, 45}, 0}};
    // Tab 0 is already shown after the start, so it is clicked last, when the click causes a real
    // change. Each click is waited for before the next, since all of them share one current tab.
    for (const auto& click : clicks) {
        PostClick(Window(), click.point);
        EXPECT_TRUE(PumpUntil([&] { return CurrentTab() == click.tab; })) << "tab " << click.tab;
    }
    // Going back to the game page checks the connection again.
    EXPECT_TRUE(peers.probe.WaitForRequests(2, "/"));
}

TEST_F(MainWindowTest, HelpOpensTheWebSiteEachTime)
{
    Open();
    PostClick(Window(), {886, 15});
    PostClick(Window(), {886, 15});
    // Two quick clicks must give two openings; they may not be merged into one. The browser starts
    // are recorded outside this call, so the count is polled.
    EXPECT_TRUE(PumpUntil([&] { return peers.BrowserOpens().size() == 2; }));
    EXPECT_THAT(peers.BrowserOpens(), ElementsAre(peers.service.Url("/"), peers.service.Url("/")));
    EXPECT_EQ(CurrentTab(), 0);

    // BtnQuesHelp is added by hand and takes the same route as the help button. The count is a
    // running total, so its opening is the third.
    CButtonUI* help = new CButtonUI;
    help->SetName(L"BtnQuesHelp");
    static_cast<CContainerUI*>(Control(L"MainRoot"))->Add(help);
    main->PaintManager().SendNotify(help, L"click");
    EXPECT_TRUE(PumpUntil([&] { return peers.BrowserOpens().size() == 3; }));
}

TEST_F(MainWindowTest, MinimiseHideAndClose)
{
    Open();
    RECT before;
    GetWindowRect(Window(), &before);
    // The tooltip tells how the hidden window comes back.
    const std::wstring tip = Control(L"BtnHide")->GetToolTip().GetData();
    EXPECT_NE(tip.find(L"再次打开 Dovreler"), std::wstring::npos) << Utf8(tip);
    EXPECT_NE(tip.find(L"老板键"), std::wstring::npos) << Utf8(tip);
    main->PaintManager().SendNotify(Control(L"BtnHide"), L"click");
    EXPECT_FALSE(IsWindowVisible(Window()));
    EXPECT_NE(GetWindowLongW(Window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT after;
    GetWindowRect(Window(), &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "hidden in place";

    ShowWindow(Window(), SW_SHOWNORMAL);
    main->PaintManager().SendNotify(Control(L"BtnMin"), L"click");
    EXPECT_TRUE(IsIconic(Window()));
    ShowWindow(Window(), SW_RESTORE);

    main->PaintManager().SendNotify(Control(L"BtnClose"), L"click");
    PumpFor(200);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop ends";
    EXPECT_FALSE(IsWindow(Window()));
}

TEST_F(MainWindowTest, TheSettingsMenuOpensBelowBtnSetAndItsItemsAct)
{
    Open();
    main->PaintManager().SendNotify(Control(L"BtnSet"), L"click");
    EXPECT_TRUE(Traced("DVQ BtnSet Begin-------------------------"));
    EXPECT_TRUE(Traced("DVQ BtnSet End----------------------------"));
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = FindWindowW(L"UiLibMenuWnd", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
    }));
    RECT menuRect;
    GetWindowRect(menu, &menuRect);
    POINT expected = {Control(L"BtnSet")->GetPos().left - 61, Control(L"BtnSet")->GetPos().top + 15};
    ClientToScreen(Window(), &expected);
    EXPECT_EQ(menuRect.left, expected.x);
    EXPECT_EQ(menuRect.top, expected.y);

    // Its second item, MenuSys, chosen with the mouse: the emulator tab with the check of the PC.
    PostClick(menu, {60, 4 + 28 + 14});
    EXPECT_TRUE(PumpUntil([&] { return Traced("DVQ MenuSys End"); }));
    EXPECT_EQ(CurrentTab(), 1);
    EXPECT_TRUE(IsSelected(L"OpEngineMgr"));
    EXPECT_TRUE(IsShown(L"VerEnginecheck"));
    EXPECT_FALSE(IsShown(L"listEngineDown"));
    EXPECT_EQ(main->Controls().lsEngineCheck->GetCount(), 4) << "the check's rows";
    EXPECT_TRUE(PumpUntil([] { return FindWindowW(L"UiLibMenuWnd", nullptr) == nullptr; })) << "the menu closed";
}

TEST_F(MainWindowTest, TheFlyAnimationTakesThePictureTowardsTheTabsOnce)
{
    Open();
    CControlUI* picture = Control(L"LaActivPng");
    // The start position is asserted because the later numbers depend on it: from (677, 244) to
    // (317, 44) the picture travels 360 to the left and 200 up.
    ASSERT_EQ(picture->GetPos().left, 677);
    ASSERT_EQ(picture->GetPos().top, 244);
    PostMessageW(Window(), WM_START_FLY_ANIMATION, 0, 0);
    // Two waits tell an animation from a jump: after 300 ms the picture must still be short of
    // 317, and after 1400 ms in total it must rest exactly there.
    PumpFor(300);
    EXPECT_GT(picture->GetPos().left, 317) << "still on its way";
    PumpFor(1100);
    EXPECT_EQ(picture->GetPos().left, 317);
    EXPECT_EQ(picture->GetPos().top, 44);
    EXPECT_EQ(picture->GetPos().right - picture->GetPos().left, 40);
    // From there a step is 0.
    PostMessageW(Window(), WM_START_FLY_ANIMATION, 0, 0);
    // A second run that moved the picture by the first run's distance again would carry it past
    // 317 and 44, so both coordinates are checked once more.
    PumpFor(1300);
    EXPECT_EQ(picture->GetPos().left, 317);
    EXPECT_EQ(picture->GetPos().top, 44);
}

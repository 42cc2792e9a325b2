// The window messages of the main window, row by row of WindowMessages.h.
#include "MainWindowFixture.h"
#include "WkeWebkitUI.h"
#include "WkeWebkitWnd.h"
#include "WindowMessages.h"

#include <dbt.h>
#include <gmock/gmock.h>

#include <string.h>

using namespace UiLib;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The index is the tab's number, so kOptions[3] is the option that belongs to tab 3.
const wchar_t* kOptions[] = {L"OpGameDown", L"OpEngineMgr", L"OpMyApp", L"OpConnectPhone"};

// Copies a text for a posted message, which is handled after the posting call has returned. The
// receiver takes the copy over; the tests do not free it. The count includes the closing zero:
// "game" takes 5 characters.
wchar_t* HeapText(const wchar_t* text)
{
    const size_t n = wcslen(text);
    wchar_t* copy = new wchar_t[n + 1];
    memcpy(copy, text, (n + 1) * sizeof(wchar_t));
    return copy;
}

// The character set is stated because the scripts placed in the body hold Chinese text in UTF-8.
FakeAnswer HtmlPage(const std::string& body)
{
    FakeAnswer a = FakeAnswer::Text("<html><head><title>t</title></head><body>" + body + "</body></html>");
    a.contentType = "text/html; charset=utf-8";
    return a;
}

// The page library records every notification it sees; this keeps only the download requests, in
// their order.
std::vector<PageNotification> Downloads(const MainTestPeers& peers)
{
    std::vector<PageNotification> found;
    for (const PageNotification& n : peers.PageNotifications())
        if (n.type == "tarnwick_update_downloader")
            found.push_back(n);
    return found;
}

// Tries to register the combination for a window of its own. Failure means that it is held
// elsewhere, here by the main window; success is undone at once by destroying the window.
bool HotKeyFree(UINT modifiers, UINT key)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const bool free = RegisterHotKey(other, 1, modifiers, key) != FALSE;
    DestroyWindow(other);
    return free;
}

}  // namespace

struct TabMessageCase {
    const char* name;
    UINT message;
    int startTab;
    int tab;
    const wchar_t* option;
};

void PrintTo(const TabMessageCase& c, std::ostream* os) { *os << c.name; }

class TabMessageTest : public MainWindowTest, public ::testing::WithParamInterface<TabMessageCase> {};

TEST_P(TabMessageTest, ThePageLibrarysRequestsShowTheirTab)
{
    const TabMessageCase& c = GetParam();
    Open();
    // Starts on a tab other than the expected one, so that the change can be seen. The case that
    // starts on tab 2 checks instead that the tab stays.
    main->SelectTab(c.startTab, kOptions[c.startTab]);
    SendMessageW(Window(), c.message, 0, 0);
    EXPECT_EQ(CurrentTab(), c.tab);
    EXPECT_TRUE(IsSelected(c.option));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, TabMessageTest,
    ::testing::Values(TabMessageCase{"AddMoreApp", WM_APPUI_ADD_MORE_APP, 3, 0, L"OpGameDown"},
                      TabMessageCase{"SimulatorSetting", WM_APPUI_SIMULATOR_SETTING, 0, 1, L"OpEngineMgr"},
                      TabMessageCase{"TileAdded", WM_APPUI_TILE_ADDED, 0, 2, L"OpMyApp"},
                      TabMessageCase{"TileAdded_already_there", WM_APPUI_TILE_ADDED, 2, 2, L"OpMyApp"},
                      TabMessageCase{"AndroidvmCheck", VELLAPPUI_AndroidvmCheck, 3, 1, L"OpEngineMgr"}),
    [](const ::testing::TestParamInfo<TabMessageCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, WithoutAnEmulatorThePageShowsTheEmulatorList)
{
    Open();
    CDuiString item(L"MenuSys");
    SendMessageW(Window(), UIMSG_MENUCLICK, reinterpret_cast<WPARAM>(&item), 0);
    // The check pane has to be showing first, otherwise its absence below would prove nothing.
    ASSERT_TRUE(IsShown(L"VerEnginecheck"));
    main->SelectTab(0, L"OpGameDown");
    // Sent from another tab: the window has to switch to the emulator tab and also replace the
    // check pane by the list.
    PostMessageW(Window(), VELLAPPUI_AndroidvmCheck, 0, 0);
    PumpFor(100);
    EXPECT_EQ(CurrentTab(), 1);
    EXPECT_FALSE(IsShown(L"VerEnginecheck"));
    EXPECT_TRUE(IsShown(L"listEngineDown"));
}

TEST_F(MainWindowTest, TileAddedStartsTheFlyAnimationEachTime)
{
    Open();
    // The first message switches to tab 2; the later ones find it already selected and must start
    // the animation all the same.
    for (int i = 0; i < 3; ++i)
        PostMessageW(Window(), WM_APPUI_TILE_ADDED, 0, 0);
    // Long enough for all 120 steps to run; a shorter wait would catch the picture on its way.
    PumpFor(1500);
    EXPECT_EQ(CurrentTab(), 2);
    // Three animations of (9, 5) per step, all started from (677, 244).
    EXPECT_EQ(Control(L"LaActivPng")->GetPos().left, 677 - 3 * 40 * 9);
    // An animation has 40 steps and the three add up, as the position is not reset in between:
    // left ends at 677 - 1080 = -403 and top at 244 - 600 = -356.
    EXPECT_EQ(Control(L"LaActivPng")->GetPos().top, 244 - 3 * 40 * 5);
}

TEST_F(MainWindowTest, DownloadMarkMaskAndEngineItem)
{
    Open();
    SendMessageW(Window(), WM_APPUI_DOWNLOADING, 0, 0);
    EXPECT_TRUE(IsShown(L"OpDownLoadMark"));
    SendMessageW(Window(), WM_APPUI_DOWNLOADS_DONE, 0, 0);
    EXPECT_FALSE(IsShown(L"OpDownLoadMark"));

    main->ShowMasking(true);
    // Makes sure that there is a mask to hide, so the check after the message means something.
    ASSERT_TRUE(IsShown(L"LaMasking"));
    PostMessageW(Window(), WM_DIALOG_CLOSED, 1, 0);
    PumpFor(50);
    EXPECT_FALSE(IsShown(L"LaMasking"));

    // The emulator item's button is reset; an empty emulator list has nothing to reset.
    CControlUI* button = main->PaintManager().FindControl(L"BtnProgressX");
    ASSERT_NE(button, nullptr);
    // Gives the button the text and the disabled state that the reset has to undo.
    button->SetText(L"安装中");
    button->SetEnabled(false);
    SendMessageW(Window(), WM_ENGINE_ITEM_RESET, 0, 0);
    EXPECT_STREQ(button->GetText().GetData(), L"我的应用");
    EXPECT_TRUE(button->IsEnabled());
    // With no item left the message must simply be passed over. No check follows: the test passes
    // if the call returns.
    main->Controls().listEngineDown->RemoveAll();
    SendMessageW(Window(), WM_ENGINE_ITEM_RESET, 0, 0);
}

TEST_F(MainWindowTest, RegisterPageOpensInTheBrowser)
{
    Open();
    PostMessageW(Window(), WM_OPEN_REGISTER_PAGE, 0, 0);
    // The log of the browser is filled some time after the message was posted, so it is polled.
    // ElementsAre then allows this one address and no second opening.
    EXPECT_TRUE(PumpUntil([&] { return !peers.BrowserOpens().empty(); }));
    EXPECT_THAT(peers.BrowserOpens(), ElementsAre(peers.service.Url("/user/register.html")));
}

struct SearchCase {
    const char* name;
    std::wstring keyword;
    std::string query;  // as the web service receives it
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTest : public MainWindowTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, TheSearchPageGetsTheKeywordInTheAnsiCodePagePercentEncoded)
{
    // The expected bytes hold for code page 936 only, where 中文 is D6 D0 CE C4; under another one
    // the test stops here instead of failing with a puzzling query.
    ASSERT_EQ(GetACP(), 936u);
    const SearchCase& c = GetParam();
    peers.service.Answer("/index/search", HtmlPage("results"));
    Open();
    // Starts away from the game page, so that the switch to tab 0 is the message's doing.
    main->SelectTab(3, L"OpConnectPhone");
    SendMessageW(Window(), WM_APPUI_SEARCH, reinterpret_cast<WPARAM>(c.keyword.c_str()), 0);
    EXPECT_EQ(CurrentTab(), 0);
    EXPECT_TRUE(IsSelected(L"OpGameDown"));
    ASSERT_TRUE(peers.service.WaitForRequests(1, "/index/search"));
    // The query as it came over the wire, not decoded: the blank has become a plus sign, the slash
    // %2F, and the tilde is unchanged.
    EXPECT_EQ(peers.service.Requests("/index/search").at(0).query, c.query);
    const std::string url = peers.service.Url("/index/search?" + c.query);
    EXPECT_TRUE(WaitForPage(FromUtf8(url)));
    EXPECT_TRUE(Traced(url));
}

// The last keyword has 300 letters and has to arrive whole, without being cut at a buffer's end.
INSTANTIATE_TEST_SUITE_P(
    Keywords, SearchTest,
    ::testing::Values(SearchCase{"blank", L"a b", "keywords=a+b"},
                      SearchCase{"chinese", L"中文", "keywords=%D6%D0%CE%C4"},
                      SearchCase{"symbols", L"x/y&z=1~", "keywords=x%2Fy%26z%3D1~"},
                      SearchCase{"longer_than_the_buffer", std::wstring(300, L'k'), "keywords=" + std::string(300, 'k')}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DetailPagesOpenOnTheGamePage)
{
    peers.service.Answer("/game/xingji.html", HtmlPage("detail"));
    Open();
    // Leaves the game page first; opening a detail page has to bring it back to the front.
    main->SelectTab(2, L"OpMyApp");
    const std::wstring url = FromUtf8(peers.service.Url("/game/xingji.html"));
    SendMessageW(Window(), WM_APPUI_OPEN_DETAIL, reinterpret_cast<WPARAM>(url.c_str()), 0);
    EXPECT_EQ(CurrentTab(), 0);
    EXPECT_TRUE(WaitForPage(url));
}

// A detail address that is no web address would run with the service page's trust or show a
// local file: it is refused, and the window stays as it was.
TEST_F(MainWindowTest, DetailAddressesOtherThanHttpAreRefused)
{
    TempDir pages("pages");
    WriteFileBytes(pages.File("local.html"), "<html><body><p>local</p></body></html>");
    std::wstring local = L"file:///" + FromUtf8(pages.File("local.html"));
    // A file address is written with forward slashes, so the Windows path is converted.
    for (wchar_t& c : local)
        if (c == L'\\')
            c = L'/';
    Open();
    const std::wstring root = FromUtf8(peers.service.Url("/"));
    // The root page must be in place first, as the loop compares the address with it after each
    // refused one.
    ASSERT_TRUE(WaitForPage(root));
    main->SelectTab(2, L"OpMyApp");
    // Covers a script address in small and in capital letters, so the scheme has to be recognised
    // whatever its case, a local file that does exist, and an empty text.
    for (const std::wstring& url : {std::wstring(L"javascript:jsCallBackPc('login')"), local,
                                    std::wstring(L"JAVASCRIPT:jsCallBackPc('login')"), std::wstring(L"")}) {
        SendMessageW(Window(), WM_APPUI_OPEN_DETAIL, reinterpret_cast<WPARAM>(url.c_str()), 0);
        PumpFor(300);
        EXPECT_EQ(CurrentTab(), 2) << Utf8(url);
        EXPECT_EQ(PageUrl(), root) << Utf8(url);
    }
    // Had one of the two script addresses run, its call would have asked for the login dialog.
    EXPECT_EQ(FindWindowW(L"LoginWnd", nullptr), nullptr);
    EXPECT_TRUE(Traced("Dovreler  VellMain::OnOpenDetail___not a web address, refused"));
}

TEST_F(MainWindowTest, OfflineThenOnlineLoadsTheRootPageOnceAgain)
{
    Open();
    const std::wstring root = FromUtf8(peers.service.Url("/"));
    ASSERT_TRUE(WaitForPage(root));
    ASSERT_TRUE(peers.probe.WaitForRequests(1, "/"));
    PumpFor(300);  // the check's result: online, which changes nothing
    ASSERT_EQ(peers.service.Requests("/").size(), 1u);

    PostMessageW(Window(), WM_NET_ONLINE, 0, 0);
    PumpFor(300);
    EXPECT_EQ(peers.service.Requests("/").size(), 1u) << "already online";

    // Now the state does change: the view goes to the local offline page, and the next
    // WM_NET_ONLINE has something to undo.
    PostMessageW(Window(), WM_NET_OFFLINE, 0, 0);
    std::wstring offline = L"file:///" + FromUtf8(ProgramFolder()) + L"\\skin\\Index\\offline\\offline.html";
    for (wchar_t& ch : offline)
        if (ch == L'\\')
            ch = L'/';
    EXPECT_TRUE(WaitForPage(offline));
    EXPECT_EQ(main->IsOnline(), 0);

    PostMessageW(Window(), WM_NET_ONLINE, 0, 0);
    EXPECT_TRUE(WaitForPage(root));
    // One request from the start and one from coming back online. The repeated message below must
    // not add a third.
    EXPECT_EQ(peers.service.Requests("/").size(), 2u);
    PostMessageW(Window(), WM_NET_ONLINE, 0, 0);
    PumpFor(300);
    EXPECT_EQ(peers.service.Requests("/").size(), 2u);
}

struct ConnectivityCase {
    const char* name;
    FakeAnswer probeAnswer;
    bool online;
};

void PrintTo(const ConnectivityCase& c, std::ostream* os) { *os << c.name; }

class ConnectivityTest : public MainWindowTest, public ::testing::WithParamInterface<ConnectivityCase> {};

TEST_P(ConnectivityTest, TheCheckAtStartChoosesTheGamePage)
{
    const ConnectivityCase& c = GetParam();
    // Both the answer and the recorder have to be ready before Open, because the check runs while
    // the window starts.
    peers.probe.Answer("/", c.probeAnswer);
    PostedMessages posted;
    Open();
    // Waits for whichever result comes; the two counts then require exactly one message of the
    // expected kind and none of the other.
    ASSERT_TRUE(PumpUntil([&] { return !posted.Of(WM_NET_ONLINE).empty() || !posted.Of(WM_NET_OFFLINE).empty(); }));
    EXPECT_EQ(posted.Of(WM_NET_ONLINE).size(), c.online ? 1u : 0u);
    EXPECT_EQ(posted.Of(WM_NET_OFFLINE).size(), c.online ? 0u : 1u);
    if (!c.online) {
        EXPECT_TRUE(PumpUntil([&] { return PageUrl().find(L"/skin/Index/offline/offline.html") != std::wstring::npos; }));
    }
}

// What counts is whether any content came back: a 503 with the body "busy" is online, an empty
// body or a dropped connection is offline. The binary body is given with its length of 7, since it
// holds a zero byte that would otherwise end it.
INSTANTIATE_TEST_SUITE_P(
    Probe, ConnectivityTest,
    ::testing::Values(ConnectivityCase{"page", FakeAnswer::Text("<html>ok</html>"), true},
                      ConnectivityCase{"error_page", FakeAnswer::Text("busy", 503), true},
                      ConnectivityCase{"binary", FakeAnswer::Text(std::string("\x89PNG\0\x01\xff", 7)), true},
                      ConnectivityCase{"empty", FakeAnswer::Text(""), false},
                      ConnectivityCase{"dropped", FakeAnswer::Drop(), false}),
    [](const ::testing::TestParamInfo<ConnectivityCase>& info) { return std::string(info.param.name); });

class JsCallBackTest : public MainWindowTest {
protected:
    // Opens a page of host (the web service or the probe) whose inline script calls
    // jsCallBackPc with these arguments (JavaScript string literals).
    void OpenCallingPage(FakeWebService& host, const std::string& arguments)
    {
        // Each call gets an address of its own, /calling1.html, then /calling2.html, so
        // WaitForPage cannot be satisfied by the page opened before.
        const std::string path = "/calling" + std::to_string(++pages_) + ".html";
        host.Answer(path, HtmlPage("<script>jsCallBackPc(" + arguments + ");</script>"));
        const std::wstring url = FromUtf8(host.Url(path));
        SendMessageW(Window(), WM_APPUI_OPEN_DETAIL, reinterpret_cast<WPARAM>(url.c_str()), 0);
        // A failed ASSERT leaves only this helper, not the test that called it, whose own checks
        // still run.
        ASSERT_TRUE(WaitForPage(url));
        // The page's call is passed on through the window's messages, so it needs some pumping
        // before its effects can be checked.
        PumpFor(300);
    }

private:
    int pages_ = 0;
};

TEST_F(JsCallBackTest, AnAppOfTheServicesPageGoesToThePage)
{
    Open();
    OpenCallingPage(peers.service, "'{\"name\":\"星际矿工\",\"download\":\"http://x/a.apk\"}', 'game'");
    const std::vector<PageNotification> downloads = Downloads(peers);
    // Stops the test when the count is wrong, so that the first element is read only if it exists.
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].sender, "TestSearchPage");
    EXPECT_EQ(downloads[0].wParamText, "{\"name\":\"星际矿工\",\"download\":\"http://x/a.apk\"}");
    EXPECT_EQ(downloads[0].lParamText, "game");
    EXPECT_EQ(CurrentTab(), 0) << "no phone: the tab stays";
}

TEST_F(JsCallBackTest, WithAPhoneConnectedTheAppsTabFollows)
{
    Open();
    // This state is what makes the difference to the test above: with a phone connected, the same
    // kind of call also switches to tab 2.
    main->SetPhoneConnected(1);
    OpenCallingPage(peers.service, "'{\"name\":\"a\"}', 'app'");
    ASSERT_EQ(Downloads(peers).size(), 1u);
    EXPECT_EQ(Downloads(peers)[0].lParamText, "app");
    EXPECT_EQ(CurrentTab(), 2);
    EXPECT_TRUE(IsSelected(L"OpMyApp"));
}

TEST_F(JsCallBackTest, AClickOnTheSamplePagesDownloadLinkGoesToThePage)
{
    peers.service.Answer("/", SamplePage(peers.service));
    Open();
    ASSERT_TRUE(WaitForPage(FromUtf8(peers.service.Url("/"))));
    // Leaves time for the page to be laid out, since the click goes to a fixed point.
    PumpFor(500);
    // "下载到电脑" of the first game, in the web view's own window.
    HWND view = main->Controls().webGameDown->GetWebkitWnd()->GetHWND();
    // In client coordinates of the web view's window, not of the main window. The point depends on
    // the sample page's layout and has to move with it.
    PostClick(view, {40, 332});
    ASSERT_TRUE(PumpUntil([&] { return !Downloads(peers).empty(); }));
    const PageNotification download = Downloads(peers).at(0);
    EXPECT_EQ(download.lParamText, "game");
    EXPECT_NE(download.wParamText.find("\"name\":\"星际矿工\""), std::string::npos) << download.wParamText;
    // The link in the page is written with a placeholder for the host, so the expected address is
    // built from the running service.
    EXPECT_NE(download.wParamText.find("\"download\":\"" + peers.service.Url("/apk/xingji.apk") + "\""),
              std::string::npos);
}

TEST_F(JsCallBackTest, LoginOpensTheLoginOnlyWhenWrittenExactly)
{
    Open();
    bool dialogOpen = false, maskShown = false;
    // Set before the page is opened, because the dialog runs its modal loop while OpenCallingPage
    // is still pumping.
    ActInsideModalLoop([&] {
        HWND dialog = FindWindowW(L"LoginWnd", L"CLoginDialog");
        dialogOpen = dialog != nullptr;
        maskShown = IsShown(L"LaMasking");
        // The same message as the system menu's Close, posted so that the script can return first.
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    OpenCallingPage(peers.service, "'login'");
    EXPECT_TRUE(dialogOpen);
    EXPECT_TRUE(maskShown);
    EXPECT_THAT(Downloads(peers), IsEmpty());
    EXPECT_FALSE(IsShown(L"LaMasking")) << "the closed dialog hid the mask";

    // With a capital letter it is no login request but treated like the text of an app, and so
    // reaches the page library as a download.
    OpenCallingPage(peers.service, "'Login', 'x'");
    ASSERT_EQ(Downloads(peers).size(), 1u);
    EXPECT_EQ(Downloads(peers)[0].wParamText, "Login");
}

TEST_F(JsCallBackTest, PagesOfOtherHostsAreNotHeard)
{
    Open();
    // The probe serves the same kind of page from a different address; the calls are those that
    // have an effect when they come from the service.
    OpenCallingPage(peers.probe, "'login'");
    OpenCallingPage(peers.probe, "'{\"name\":\"a\"}', 'app'");
    // This trace belongs to the login dialog's start, so its absence shows that no dialog was
    // opened.
    EXPECT_FALSE(Traced("Dovreler  CLoginWnd::OnLoginInit"));
    EXPECT_THAT(Downloads(peers), IsEmpty());
    EXPECT_TRUE(Traced("Dovreler  jsCallBackPc___not a page of the web service, ignored"));
}

TEST_F(JsCallBackTest, LocalPagesOtherThanTheOfflinePageAreNotHeard)
{
    TempDir pages("pages");
    WriteFileBytes(pages.File("calling.html"),
                   "<html><body><script>jsCallBackPc('{\"name\":\"a\"}', 'game');</script></body></html>");
    Open();
    std::wstring url = L"file:///" + FromUtf8(pages.File("calling.html"));
    for (wchar_t& c : url)
        if (c == L'\\')
            c = L'/';
    // Goes straight to the view, since WM_APPUI_OPEN_DETAIL refuses file addresses and the page
    // would never be shown.
    main->Controls().webGameDown->NavigateTo(url);
    ASSERT_TRUE(WaitForPage(url));
    PumpFor(300);
    EXPECT_THAT(Downloads(peers), IsEmpty());
    EXPECT_TRUE(Traced("Dovreler  jsCallBackPc___not a page of the web service, ignored"));
}

TEST_F(MainWindowTest, PostedJsCallBackTextsReachThePageAlsoWithoutASearchPage)
{
    Open();
    // Both texts are heap copies that go over to the window with the message. No page of the
    // service is involved, so this checks the message by itself.
    PostMessageW(Window(), WM_JS_CALLBACK, reinterpret_cast<WPARAM>(HeapText(L"{\"name\":\"b\"}")),
                 reinterpret_cast<LPARAM>(HeapText(L"game")));
    PumpFor(100);
    ASSERT_EQ(Downloads(peers).size(), 1u);
    EXPECT_EQ(Downloads(peers)[0].wParamText, "{\"name\":\"b\"}");
}

TEST_F(MainWindowTest, DeviceChangesOfDeviceInterfacesGoToThePhoneConnection)
{
    Open();
    DEV_BROADCAST_VOLUME volume = {};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // A volume is no device interface: the arrival is answered but must leave the tab as it is.
    EXPECT_EQ(SendMessageW(Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)), 0);
    EXPECT_EQ(CurrentTab(), 0);

    DEV_BROADCAST_DEVICEINTERFACE_W device = {};
    device.dbcc_size = sizeof device;
    device.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The removal of a device interface does reach the phone connection, which shows in the label
    // asking for a USB connection.
    EXPECT_EQ(SendMessageW(Window(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&device)),
              0);
    EXPECT_EQ(Control(L"LaconnectUSB")->GetText(), CDuiString(L"请使用USB连接电脑和手机"));
    // An arrival without a data block has to be tolerated: the pointer is null here and must not
    // be read.
    EXPECT_EQ(SendMessageW(Window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), 0);
    // Other device events must get the default handling, so the result is compared with what
    // DefWindowProcW gives.
    EXPECT_EQ(SendMessageW(Window(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0),
              DefWindowProcW(Window(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0));
}

TEST_F(MainWindowTest, CaptionDoubleClickUpdaterNoticeAndUnnamedNumbers)
{
    Open();
    // The default handling would maximise the window; the message has to be swallowed instead.
    EXPECT_EQ(SendMessageW(Window(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0), 0);
    EXPECT_FALSE(IsZoomed(Window()));

    PostMessageW(Window(), RENOVEL_return, 0, 0);
    PumpFor(50);
    // The blank at the end belongs to the text, because Traced compares whole lines.
    EXPECT_TRUE(Traced("##Updater___Revived__Main "));

    // Numbers the table does not name go to the base unchanged.
    const size_t traces = Traces().size();
    for (UINT message : {WM_USER + 155, WM_USER + 750, WM_USER + 801})
        EXPECT_EQ(SendMessageW(Window(), message, 1, 2), 0);
    // An unchanged number of traces shows that none of the three messages reached a handler that
    // writes one.
    EXPECT_EQ(Traces().size(), traces);
    EXPECT_EQ(CurrentTab(), 0);
}

TEST_F(MainWindowTest, CloseEndsTheMessageLoop)
{
    Open();
    PostMessageW(Window(), WM_CLOSE, 0, 0);
    PumpFor(200);
    MSG msg;
    // PumpFor stops at WM_QUIT and posts it again, so it is still in the queue here. PM_REMOVE
    // takes it out, so that it cannot end any later pumping.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(IsWindow(Window()));
}

TEST_F(MainWindowTest, TheBossKeyIsRegisteredReplacedAndCleared)
{
    Open();
    PostMessageW(Window(), WM_SET_BOSS_KEY, VK_CONTROL, 0);
    PumpFor(50);
    // Ctrl as boss key is held as the modifier together with VK_CONTROL itself, so the probe has
    // to ask for exactly this pair. Plain keys such as F9 have no modifier.
    EXPECT_FALSE(HotKeyFree(MOD_CONTROL, VK_CONTROL));
    PostMessageW(Window(), WM_SET_BOSS_KEY, VK_F9, 0);
    PumpFor(50);
    EXPECT_TRUE(HotKeyFree(MOD_CONTROL, VK_CONTROL)) << "the earlier key is given back";
    EXPECT_FALSE(HotKeyFree(0, VK_F9));
    PostMessageW(Window(), WM_CLEAR_BOSS_KEY, VK_F9, 0);
    PumpFor(50);
    EXPECT_TRUE(HotKeyFree(0, VK_F9));
    PostMessageW(Window(), WM_SET_BOSS_KEY, VK_SHIFT, 0);
    PumpFor(50);
    // Shift is held differently from Ctrl: as the modifier with key 0.
    EXPECT_FALSE(HotKeyFree(MOD_SHIFT, 0));
}

TEST_F(MainWindowTest, TheBossKeyHidesTheWindowAndBringsItBackCentred)
{
    Open();
    // Moved off the centre first, so that coming back centred can be told from staying in place.
    SetWindowPos(Window(), nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(Window(), WM_HOTKEY, VK_F9, 0);
    EXPECT_FALSE(IsWindowVisible(Window()));
    SendMessageW(Window(), WM_HOTKEY, VK_F9, 0);
    EXPECT_TRUE(IsWindowVisible(Window()));
    RECT rc;
    GetWindowRect(Window(), &rc);
    // On a screen of 1920 by 1080 this gives left (1920 - 1040) / 2 = 440 and top (1080 - 767) / 2
    // = 156, the half pixel being dropped.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 1040) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 767) / 2);
    EXPECT_EQ(rc.right - rc.left, 1040);
    EXPECT_EQ(rc.bottom - rc.top, 767);

    // Minimised counts as hidden: the key brings it back.
    ShowWindow(Window(), SW_MINIMIZE);
    // IsWindowVisible is true for a minimised window too, so a handler that went by it alone would
    // hide the window here instead of restoring it.
    SendMessageW(Window(), WM_HOTKEY, VK_F9, 0);
    EXPECT_FALSE(IsIconic(Window()));
    EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(MainWindowTest, TheBossKeySwitchedOffDoesNothing)
{
    // The value "true" means switched off. Without a settings file the key works, as the test
    // above shows, so it has to be stored explicitly.
    WriteSettings("[BossKey]\r\nkey=true\r\n");
    Open();
    SendMessageW(Window(), WM_HOTKEY, VK_F9, 0);
    EXPECT_TRUE(IsWindowVisible(Window()));
}

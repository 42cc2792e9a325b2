/*
 * Runs the small modal dialogs of the main window and checks what they show and the state they
 * leave behind. Since running a dialog blocks, each test first queues a script with
 * ActInsideModalLoop, then runs the dialog; the script reads the controls and ends it from inside.
 * Login, version and boss-key dialogs are shown with a mask and must report their closing once,
 * whichever way they are closed. The connect-failed dialog reports nothing, but like the others it
 * must leave the main window enabled.
 */
#include "DialogTest.h"

#include "ConPhonetFail.h"
#include "LoginMain.h"
#include "ServiceOverride.h"
#include "SetBossWnd.h"
#include "VellVer.h"

#include "UiLib/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace UiLib;

namespace {

// ---- every dialog shown with the mask hides it again, however it closes --------------------

enum class Masked { Login, Version, BossKey };
enum class CloseBy { Button, AltF4, SystemMenu, Escape };

struct CloseCase {
    Masked dialog;
    CloseBy by;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    // Both tables are indexed by enumerator value, so their order must match Masked and CloseBy.
    static const char* const dialogs[] = {"login", "version", "boss_key"};
    static const char* const ways[] = {"button", "alt_f4", "system_menu", "escape"};
    *os << dialogs[static_cast<int>(c.dialog)] << "_" << ways[static_cast<int>(c.by)];
}

class MaskedDialogClose : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MaskedDialogClose, PostsDialogClosedExactlyOnce)
{
    const CloseCase& c = GetParam();
    // The window class is the key for finding both the dialog's window and its control manager.
    const wchar_t* className = c.dialog == Masked::Login     ? L"LoginWnd"
                               : c.dialog == Masked::Version ? L"VellVer"
                                                             : L"BossWnd";
    // All start as false, so the checks fail if the script did not run.
    bool maskInside = false, openAfterEscape = false, maskAfterEscape = false;
    ActInsideModalLoop([&] {
        HWND dialog = FindDialog(className);
        maskInside = MaskShown();
        switch (c.by) {
        case CloseBy::Button:
            PostClickOn(dialog, DialogManager(className)->FindControl(L"BtnClose"));
            break;
        case CloseBy::AltF4:
            // The third argument sends F4 as a system key, the form in which Windows delivers
            // Alt+F4.
            PostKey(dialog, VK_F4, true);
            break;
        case CloseBy::SystemMenu:
            // Choosing Close in a window's system menu produces this same command.
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        // Escape must not close the dialog, so this case records that dialog and mask are still
        // there and then uses the button. Without that click the modal loop would not end.
        case CloseBy::Escape:
            PostKey(dialog, VK_ESCAPE);
            Pump(300);
            openAfterEscape = FindDialog(className) != nullptr;
            maskAfterEscape = MaskShown();
            PostClickOn(dialog, DialogManager(className)->FindControl(L"BtnClose"));
            break;
        }
    });
    // Each of these calls blocks until the script queued above has closed the dialog.
    switch (c.dialog) {
    case Masked::Login:
        RunLoginDialog(Main(), main_.login.masking);
        break;
    case Masked::Version:
        RunVersionDialog();
        break;
    case Masked::BossKey:
        RunBossKeyDialog();
        break;
    }
    // The closing notice is posted, so it must be processed before dialogsClosed and the mask are
    // checked.
    Pump(300);
    EXPECT_TRUE(maskInside);
    if (c.by == CloseBy::Escape) {
        EXPECT_TRUE(openAfterEscape) << "Escape closes none of the dialogs";
        EXPECT_TRUE(maskAfterEscape);
    }
    EXPECT_EQ(FindDialog(className), nullptr);
    // Exactly one: zero would leave the mask standing, and two would mean that one closing was
    // reported twice.
    EXPECT_EQ(main_.dialogsClosed, 1);
    EXPECT_FALSE(MaskShown());
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

// Crosses 3 dialogs with 4 ways of closing, which gives 12 cases.
std::vector<CloseCase> AllCloseCases()
{
    std::vector<CloseCase> cases;
    for (Masked dialog : {Masked::Login, Masked::Version, Masked::BossKey})
        for (CloseBy by : {CloseBy::Button, CloseBy::AltF4, CloseBy::SystemMenu, CloseBy::Escape})
            cases.push_back({dialog, by});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, MaskedDialogClose, ::testing::ValuesIn(AllCloseCases()));

// ---- version dialog -----------------------------------------------------------------------

struct VersionCase {
    const char* name;
    // When false, no record is written and curjson is ignored.
    bool file;
    std::string curjson;
    // The complete label text, prefix included, not just the version.
    const wchar_t* label;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionLabel : public DialogTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionLabel, ShowsTheVersionOrKeepsTheSkinText)
{
    if (GetParam().file)
        files_.WriteCurjson(GetParam().curjson);
    // Filled while the dialog is open, since its controls no longer exist once RunVersionDialog
    // returns.
    CDuiString label;
    ActInsideModalLoop([&] {
        label = TextOf(DialogManager(L"VellVer"), L"LaCurVersion");
        PostClickOn(FindDialog(L"VellVer"), DialogManager(L"VellVer")->FindControl(L"BtnClose"));
    });
    RunVersionDialog();
    EXPECT_EQ(label, GetParam().label);
}


// With a blank after the colon the opening quote stays in the label, so the text around the value
// matters to the result. The binary case passes its length, 3 + 13 + 1 + 7 + 1 + 13 = 38 bytes,
// because a string built from the bare literal would end at the leading NUL.
INSTANTIATE_TEST_SUITE_P(
    Records, VersionLabel,
    ::testing::Values(
        VersionCase{"written_form", true,
                    "{\n\"versionCode\":3,\n\"versionName\":\"1.0.3\",\"description\":\"fixes\"\n}\n",
                    L"当前版本 1.0.3"},
        VersionCase{"no_file", false, "", L"当前版本 未知"},
        VersionCase{"no_member", true, "{\"version\":\"1.0.3\"}\n", L"当前版本 未知"},
        VersionCase{"empty_file", true, "", L"当前版本 未知"},
        VersionCase{"cut_before_the_value", true, "\"versionName\"", L"当前版本 未知"},
        VersionCase{"description_right_after", true, "\"versionName\",\"description\":\"\"", L"当前版本 未知"},
        VersionCase{"blank_after_colon", true, "{\"versionName\": \"1.0.3\",\"description\":\"\"}",
                    L"当前版本 \"1.0.3"},
        VersionCase{"long_line_without_member", true, "{\"changes\":\"" + std::string(100000, 'x') + "\"}\n",
                    L"当前版本 未知"},
        // A NUL ends each piece early: the member after it is never seen.
        VersionCase{"binary", true, std::string("\x00\xFF\xFE\"versionName\":\"1.0.3\",\"description\"", 38),
                    L"当前版本 未知"}));

TEST_F(DialogTest, TheSiteLinkOpensTheHomePageOncePerClick)
{
    BrowserRecorder browser;
    // Must be in place before the dialog runs. The page expected below is this value with a slash
    // added.
    ServiceOverride site("DOVRELER_WEB_SITE", "http://127.0.0.1:9");
    ActInsideModalLoop([&] {
        PostClickOn(FindDialog(L"VellVer"), DialogManager(L"VellVer")->FindControl(L"btnGovSite"));
        // Lets the link click take effect while the dialog is still open, before the closing click
        // is posted.
        Pump(300);
        PostClickOn(FindDialog(L"VellVer"), DialogManager(L"VellVer")->FindControl(L"BtnClose"));
    });
    RunVersionDialog();
    // Asking for two pages keeps waiting after the first one; asking for one straight away could
    // miss a duplicate that arrives late.
    browser.Pages(2, 2000);  // give a second opening the time to show
    const std::vector<std::string> pages = browser.Pages(1);
    // Stops here unless there is exactly one page, because pages[0] is read next.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], "http://127.0.0.1:9/");
    EXPECT_EQ(main_.dialogsClosed, 1);
}

// ---- connect-failed dialog ---------------------------------------------------------------

struct ConnectFailCase {
    const char* name;
    // Mode 0 is the phone that was not found, with the hints shown; mode 1 is the offline device,
    // without them.
    int mode;
    bool hintsShown;
    const wchar_t* title;
};

void PrintTo(const ConnectFailCase& c, std::ostream* os) { *os << c.name; }

class ConnectFail : public DialogTest, public ::testing::WithParamInterface<ConnectFailCase> {};

TEST_P(ConnectFail, ShowsItsModeAndClosesWithoutAMessage)
{
    const ConnectFailCase& c = GetParam();
    // hints starts as the opposite of the expected value, so a script that did not run cannot
    // pass.
    bool foundByName = false, hints = !c.hintsShown, ownerDisabled = false;
    CDuiString title;
    ActInsideModalLoop([&] {
        // Searches by class and window title together, so a changed title fails the test as well.
        HWND dialog = FindWindowW(L"ConPhoFail", L"ConnectFailDialog");
        foundByName = dialog != nullptr;
        // Must be sampled inside the loop: the main window is enabled again once the dialog has
        // ended.
        ownerDisabled = !IsWindowEnabled(Main());
        hints = DialogManager(L"ConPhoFail")->FindControl(L"VerLayBottom")->IsVisible();
        title = TextOf(DialogManager(L"ConPhoFail"), L"LaTitle");
        PostClickOn(dialog, DialogManager(L"ConPhoFail")->FindControl(L"BtnClose"));
    });
    RunConnectFailDialog(c.mode);
    Pump(200);
    EXPECT_TRUE(foundByName);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(hints, c.hintsShown);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(FindDialog(L"ConPhoFail"), nullptr);
    // Unlike the masked dialogs, this one sends no closing notice.
    EXPECT_EQ(main_.dialogsClosed, 0);
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

INSTANTIATE_TEST_SUITE_P(Modes, ConnectFail,
                         ::testing::Values(ConnectFailCase{"not_found", 0, true, L"没有找到您的手机"},
                                           ConnectFailCase{"device_offline", 1, false,
                                                           L"您的设备处在离线状态"}));

TEST_F(DialogTest, TheConnectFailedDialogEndsWhenTheMainWindowDestroysIt)
{
    // Destroys the window without a click or a close command, so the modal loop has to notice on
    // its own that the window is gone. DestroyWindow works only on the thread that created the
    // window, and the script runs on that thread.
    ActInsideModalLoop([&] { DestroyWindow(FindWindowW(L"ConPhoFail", L"ConnectFailDialog")); });
    RunConnectFailDialog(0);
    EXPECT_EQ(FindDialog(L"ConPhoFail"), nullptr);
    // The main window must be enabled again on this path too, or it would no longer accept input.
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

}  // namespace

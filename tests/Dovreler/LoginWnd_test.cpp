#include "DialogTest.h"

#include "LoginMain.h"
#include "LoginWnd.h"
#include "ServiceOverride.h"

#include "UiLib/WindowTestSupport.h"
#include "support/DebugOutputCapture.h"
#include "support/FakeWebService.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace UiLib;

namespace {

const char kAccepted[] = "{\"no\":\"1\",\"msg\":\"ok\"}";
const char kRefused[] = "{\"no\":\"0\",\"msg\":\"wrong password\"}";
// This is the decoded path for the user "player" with the password "s3cret!". A test that routes
// or looks up this path has to type exactly these two texts.
const char kLoginPath[] = "/pc/login/username/player/password/s3cret!";

// Gives the dialog tests a fake service. web_ is declared first because the override in service_
// needs its address.
class LoginTest : public DialogTest {
protected:
    LoginTest() : service_("DOVRELER_WEB_SERVICE", web_.BaseUrl()) {}

    // Runs the login dialog as the main window does, with script acting inside it.
    void RunDialog(std::function<void()> script)
    {
        // The script has to be registered first, because RunLoginDialog doesn't return until the
        // dialog is gone. For the same reason a script must end in something that closes the
        // dialog, either an accepted login or a click on BtnClose.
        ActInsideModalLoop(std::move(script));
        RunLoginDialog(Main(), main_.login.masking);
        Pump(200);  // the messages the dialog posted
    }
    // Looks the dialog up anew at each use, since its window exists just while the modal loop
    // runs.
    static CPaintManagerUI* Dialog() { return DialogManager(L"LoginWnd"); }
    static void Fill(const wchar_t* user, const wchar_t* password)
    {
        In<CEditUI>(Dialog(), L"EditAccount")->SetText(user);
        In<CEditUI>(Dialog(), L"EditPassword")->SetText(password);
    }
    // Returns before the click is handled. A script that wants to see the effect has to pump
    // messages afterwards.
    static void Click(const wchar_t* name) { PostClickOn(FindDialog(L"LoginWnd"), Dialog()->FindControl(name)); }
    static bool Closed() { return FindDialog(L"LoginWnd") == nullptr; }
    // The settings file must not hold the text, neither in the ANSI code page nor in UTF-16.
    void ExpectNotStored(const std::wstring& text) const
    {
        // The text must not be empty, because an empty string is found in any content and both
        // checks would fail.
        const std::string bytes = files_.ConfigBytes();
        char ansi[256] = {};
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, ansi, sizeof ansi, nullptr, nullptr);
        // Takes the two bytes of each character without the terminator, so the text is also found
        // in the middle of a longer value.
        const std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
        EXPECT_EQ(bytes.find(ansi), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find(utf16), std::string::npos);
    }

    FakeWebService web_;
    ServiceOverride service_;
};

enum class Trigger { Button, ReturnKey };

void PrintTo(Trigger t, std::ostream* os) { *os << (t == Trigger::Button ? "button" : "return_key"); }

// Runs the same login once by the button and once by the Return key, so both ways must have the
// same effects.
class AcceptedLogin : public LoginTest, public ::testing::WithParamInterface<Trigger> {};

TEST_P(AcceptedLogin, PostsTheLoginStoresTheSettingsAndCloses)
{
    web_.Answer(kLoginPath, FakeAnswer::Text(kAccepted));
    DebugOutputCapture traces;
    // These start with the opposite of what is expected, so a script that did not run makes the
    // test fail.
    bool maskInside = false, ownerDisabledInside = false;
    RunDialog([&] {
        maskInside = MaskShown();
        ownerDisabledInside = !IsWindowEnabled(Main());
        Fill(L"player", L"s3cret!");
        // Selects the option for remembering the password and leaves opLogin alone, so the
        // settings must later read "true" for one and "false" for the other.
        In<COptionUI>(Dialog(), L"opCode")->Selected(true);
        if (GetParam() == Trigger::Button)
            Click(L"BtnLogin");
        else
            PostKey(FindDialog(L"LoginWnd"), VK_RETURN);
    });
    EXPECT_TRUE(maskInside);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(Closed());
    ASSERT_EQ(web_.Requests(kLoginPath).size(), 1u);

    // The main window must hear of the login once and of the closing once, and the mask must be
    // gone again.
    ASSERT_EQ(main_.loginsDone.size(), 1u);
    EXPECT_EQ(main_.loginsDone[0].user, L"player");
    EXPECT_EQ(main_.loginsDone[0].password, L"s3cret!");
    EXPECT_EQ(main_.dialogsClosed, 1);
    EXPECT_FALSE(MaskShown());

    // The password can be read back through the settings object, while the bytes of the file must
    // not contain it in clear.
    EXPECT_EQ(config_.UserName(), L"player");
    EXPECT_EQ(config_.Password(), L"s3cret!");
    EXPECT_EQ(config_.RememberPassword(), L"true");
    EXPECT_EQ(config_.AutoLogin(), L"false");
    ExpectNotStored(L"s3cret!");

    // The main window's side: the logged-in page, the logout button, the user's name.
    ASSERT_EQ(main_.pages.size(), 1u);
    EXPECT_EQ(Utf8(main_.pages[0].c_str()), web_.BaseUrl() + "/index/index/username/player/password/s3cret!.html");
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"退出");
    EXPECT_TRUE(main_.Find(L"LaAccountName")->IsVisible());
    EXPECT_EQ(main_.Find(L"LaAccountName")->GetText(), L"player");

    // Traces must not reveal the password. The search leaves out the "!", so a form in which that
    // character was encoded is found too.
    bool traced = false;
    for (const std::string& line : traces.Lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        traced = traced || line.find("CLoginWnd::OnLoginClick___Accepted") != std::string::npos;
    }
    EXPECT_TRUE(traced);
}

INSTANTIATE_TEST_SUITE_P(Triggers, AcceptedLogin, ::testing::Values(Trigger::Button, Trigger::ReturnKey));

TEST_F(LoginTest, ARefusedLoginShowsTheErrorAndKeepsTheDialog)
{
    web_.Answer(kLoginPath, FakeAnswer::Text(kRefused));
    bool errorBefore = true, errorAfter = false, openAfter = false;
    CDuiString userAfter, passwordAfter, errorText;
    RunDialog([&] {
        errorBefore = In<CControlUI>(Dialog(), L"LaError")->IsVisible();
        Fill(L"player", L"s3cret!");
        PostKey(FindDialog(L"LoginWnd"), VK_RETURN);
        PumpUntil([&] { return In<CControlUI>(Dialog(), L"LaError")->IsVisible(); }, 5000);
        Pump(200);
        errorAfter = In<CControlUI>(Dialog(), L"LaError")->IsVisible();
        errorText = TextOf(Dialog(), L"LaError");
        openAfter = !Closed();
        userAfter = TextOf(Dialog(), L"EditAccount");
        passwordAfter = TextOf(Dialog(), L"EditPassword");
        Click(L"BtnClose");
    });
    EXPECT_FALSE(errorBefore);
    EXPECT_TRUE(errorAfter);
    EXPECT_EQ(errorText, L"用户名或密码错误，请重新输入");
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(userAfter, L"player");
    EXPECT_EQ(passwordAfter, L"s3cret!");
    EXPECT_EQ(web_.Requests(kLoginPath).size(), 1u);
    EXPECT_TRUE(main_.loginsDone.empty());
    EXPECT_EQ(main_.dialogsClosed, 1);
    EXPECT_EQ(config_.UserName(), L"");
    EXPECT_EQ(config_.Password(), L"");
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"登录");
}

struct UnusableCase {
    const char* name;
    const char* body;  // nullptr: the service is down
    int status;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

// An accepted answer with a member nested deeper than the JSON reader goes.
const std::string kNestedText =
    "{\"no\":\"1\",\"msg\":\"ok\",\"x\":" + std::string(1000, '[') + std::string(1000, ']') + "}";
const char* const kNested = kNestedText.c_str();

// An unusable answer differs from a refusal: no error is shown, the dialog stays open and the
// settings remain as they were.
class UnusableAnswer : public LoginTest, public ::testing::WithParamInterface<UnusableCase> {};

// Nothing is stored or posted, and the user is told that the service gave no usable answer; a
// refusal after it shows the refusal's own text again.
TEST_P(UnusableAnswer, TellsTheUserAndChangesNothing)
{
    const UnusableCase& c = GetParam();
    if (c.body != nullptr)
        web_.Answer(kLoginPath, FakeAnswer::Text(c.body, c.status));
    else
        web_.Stop();
    bool errorShown = false, open = false;
    CDuiString errorText, refusedText;
    RunDialog([&] {
        Fill(L"player", L"s3cret!");
        Click(L"BtnLogin");
        PumpUntil([&] { return In<CControlUI>(Dialog(), L"LaError")->IsVisible(); }, 20000);
        Pump(200);
        errorShown = In<CControlUI>(Dialog(), L"LaError")->IsVisible();
        errorText = TextOf(Dialog(), L"LaError");
        open = !Closed();
        if (c.body != nullptr) {
            web_.Answer(kLoginPath, FakeAnswer::Text(kRefused));
            Click(L"BtnLogin");
            PumpUntil([&] { return TextOf(Dialog(), L"LaError") != errorText; }, 5000);
            refusedText = TextOf(Dialog(), L"LaError");
        }
        Click(L"BtnClose");
    });
    EXPECT_TRUE(errorShown);
    EXPECT_EQ(errorText, L"登录服务没有回应，请稍后再试");
    if (c.body != nullptr) {
        EXPECT_EQ(refusedText, L"用户名或密码错误，请重新输入");
    }
    EXPECT_TRUE(open);
    EXPECT_TRUE(main_.loginsDone.empty());
    EXPECT_EQ(main_.dialogsClosed, 1);
    EXPECT_EQ(config_.UserName(), L"");
}

INSTANTIATE_TEST_SUITE_P(Answers, UnusableAnswer,
                         ::testing::Values(UnusableCase{"no_as_number", "{\"no\":1,\"msg\":\"ok\"}", 200},
                                           UnusableCase{"msg_missing", "{\"no\":\"1\"}", 200},
                                           UnusableCase{"not_json", "<html>busy</html>", 503},
                                           UnusableCase{"nested_1000_deep", kNested, 200},
                                           UnusableCase{"service_down", nullptr, 0}));

// passwordShown also stands for the state of the remember option, because the password is filled
// in exactly when that option is on.
struct InitCase {
    const char* name;
    const wchar_t* remember;
    const wchar_t* autoLogin;
    bool passwordShown;
    bool autoLoginSelected;
};

void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class LoginInit : public LoginTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(LoginInit, FillsTheFieldsFromTheSettings)
{
    const InitCase& c = GetParam();
    config_.SetUserName(L"\x5F20\x4E09");
    config_.SetPassword(L"pw1");
    // Writes the texts straight into the settings, so that spellings such as "True" and an empty
    // value can be tried.
    files_.WriteRaw(L"RemPsd", L"value", c.remember);
    files_.WriteRaw(L"AutoLogin", L"value", c.autoLogin);
    CDuiString user, password;
    bool remember = false, autoLogin = false;
    RunDialog([&] {
        user = TextOf(Dialog(), L"EditAccount");
        password = TextOf(Dialog(), L"EditPassword");
        remember = In<COptionUI>(Dialog(), L"opCode")->IsSelected();
        autoLogin = In<COptionUI>(Dialog(), L"opLogin")->IsSelected();
        Click(L"BtnClose");
    });
    // The user name is filled in for all four cases, whatever the two switches say.
    EXPECT_EQ(user, L"\x5F20\x4E09");
    EXPECT_EQ(password, c.passwordShown ? L"pw1" : L"");
    EXPECT_EQ(remember, c.passwordShown);
    EXPECT_EQ(autoLogin, c.autoLoginSelected);
}

// Just the lower-case text "true" switches an option on; "True", "TRUE" and an empty value count
// as off.
INSTANTIATE_TEST_SUITE_P(Switches, LoginInit,
                         ::testing::Values(InitCase{"both_on", L"true", L"true", true, true},
                                           InitCase{"both_off", L"false", L"false", false, false},
                                           InitCase{"other_case", L"True", L"TRUE", false, false},
                                           InitCase{"empty", L"", L"", false, false}));

TEST_F(LoginTest, AClearPasswordOfAnOlderInstallationIsUsedAndThenStoredProtected)
{
    web_.Answer("/pc/login/username/player/password/oldclear", FakeAnswer::Text(kAccepted));
    config_.SetUserName(L"player");
    // Puts the clear text into the settings without going through SetPassword, which would store
    // it in its protected form.
    files_.WriteRaw(L"Psd", L"value", L"oldclear");
    config_.SetRememberPassword(true);
    CDuiString password;
    RunDialog([&] {
        password = TextOf(Dialog(), L"EditPassword");
        Click(L"BtnLogin");
    });
    EXPECT_EQ(password, L"oldclear");
    ASSERT_EQ(main_.loginsDone.size(), 1u);
    // The accepted login has stored the password again: the settings object still returns the same
    // text, but the clear form has gone from the file.
    EXPECT_EQ(config_.Password(), L"oldclear");
    ExpectNotStored(L"oldclear");
}

TEST_F(LoginTest, TypedTextWithBlanksReachesTheFields)
{
    CDuiString user;
    RunDialog([&] {
        HWND dialog = FindDialog(L"LoginWnd");
        // The click puts the focus into the account field, where the posted keys are then typed.
        Click(L"EditAccount");
        Pump(100);
        PostKey(dialog, 'A');
        PostKey(dialog, VK_SPACE);  // the key is eaten, the character it makes is typed
        PostKey(dialog, 'B');
        Pump(200);
        user = TextOf(Dialog(), L"EditAccount");
        Click(L"BtnClose");
    });
    // The posted key codes are those of the unshifted keys, so A and B arrive as small letters.
    EXPECT_EQ(Utf8(user), "a b");
}

TEST_F(LoginTest, TheRegisterAndForgottenPasswordLinksOpenTheSitesPages)
{
    BrowserRecorder browser;
    // The links take their address from DOVRELER_WEB_SITE, which is separate from the service that
    // answers the login.
    ServiceOverride site("DOVRELER_WEB_SITE", "http://127.0.0.1:9");
    RunDialog([&] {
        Click(L"btnRegAcont");
        // Lets the first link be handled before the second is clicked, which keeps the recorded
        // pages in a known order.
        Pump(200);
        Click(L"btnFindPsd");
        Pump(200);
        Click(L"BtnClose");
    });
    const std::vector<std::string> pages = browser.Pages(2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "http://127.0.0.1:9/user/register.html");
    EXPECT_EQ(pages[1], "http://127.0.0.1:9/user/forgotpwd.html");
}

TEST_F(LoginTest, TheMainWindowsButtonLogsInAndOut)
{
    web_.Answer(kLoginPath, FakeAnswer::Text(kAccepted));
    bool maskInside = false;
    // Has to be set up before the click below, since that click opens the dialog from the main
    // window's own message handling and not through RunDialog.
    ActInsideModalLoop([&] {
        maskInside = MaskShown();
        Fill(L"player", L"s3cret!");
        Click(L"BtnLogin");
    });
    PostClickOn(Main(), main_.Find(L"BtnLoginMain"));
    // The posted click takes effect inside this pumping, which therefore lasts for the dialog's
    // whole life. The further 200 milliseconds deliver the messages that it posted to the main
    // window.
    ASSERT_TRUE(PumpUntil([&] { return main_.dialogsClosed == 1; }));
    Pump(200);
    EXPECT_TRUE(maskInside);
    EXPECT_FALSE(MaskShown());
    ASSERT_EQ(main_.loginsDone.size(), 1u);
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"退出");
    EXPECT_EQ(main_.Find(L"LaAccountName")->GetText(), L"player");

    // The same button now logs out, because its action depends on whether a user is logged in.
    PostClickOn(Main(), main_.Find(L"BtnLoginMain"));
    Pump(300);
    EXPECT_EQ(FindDialog(L"LoginWnd"), nullptr) << "logging out opens no dialog";
    // One page came from the login and one from the logout, so the logout address is the second
    // entry.
    ASSERT_EQ(main_.pages.size(), 2u);
    EXPECT_EQ(Utf8(main_.pages[1].c_str()), web_.BaseUrl() + "/index/index/logout/exit.html");
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"登录");
    EXPECT_FALSE(main_.Find(L"LaAccountName")->IsVisible());
    EXPECT_FALSE(MaskShown());
}

TEST_F(LoginTest, AChineseNameGoesRawIntoTheLoggedInPage)
{
    ASSERT_EQ(GetACP(), 936u);
    // The request carries the name as GBK bytes with "+" for the blank.
    web_.Answer("/pc/login/username/\xD5\xC5\xC8\xFD+1/password/pw", FakeAnswer::Text(kAccepted));
    RunDialog([&] {
        Fill(L"\x5F20\x4E09 1", L"pw");
        Click(L"BtnLogin");
    });
    ASSERT_EQ(main_.pages.size(), 1u);
    // The page address holds the same name as wide characters with a real blank, so the form made
    // for the request must not be reused here.
    EXPECT_EQ(main_.pages[0], Wide(web_.BaseUrl()) + L"/index/index/username/\x5F20\x4E09 1/password/pw.html");
    EXPECT_EQ(main_.Find(L"LaAccountName")->GetText(), L"\x5F20\x4E09 1");
}

}  // namespace

/*
 * Runs AutoLoginAtStart against a fake local web service and checks what reaches the main window.
 * Each test scripts or stops the service, stores the switch, user name and password, makes the
 * call and then pumps messages while the outcome arrives. An accepted password must give one login
 * and one opened page, and a refusal or a dead service must leave the window logged out.
 */
#include "DialogTest.h"

#include "LoginMain.h"
#include "ServiceOverride.h"

#include "UiLib/WindowTestSupport.h"
#include "support/FakeWebService.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class AutoLoginTest : public DialogTest {
protected:
    // web_ is declared before service_, so it is already constructed when BaseUrl() is read here;
    // the order of the two members must stay.
    AutoLoginTest() : service_("DOVRELER_WEB_SERVICE", web_.BaseUrl()) {}

    void Store(const wchar_t* autoLogin, const wchar_t* user)
    {
        // Written raw so that a case can store any spelling of the switch, such as TRUE or an
        // empty text.
        files_.WriteRaw(L"AutoLogin", L"value", autoLogin);
        config_.SetUserName(user);
        // The space shows the encoding: the login request carries it as pw+1, while the page
        // address keeps it as it is.
        config_.SetPassword(L"pw 1");
    }

    FakeWebService web_;
    ServiceOverride service_;
};

TEST_F(AutoLoginTest, LogsInWhenTheServiceAcceptsTheStoredPassword)
{
    web_.Answer("/pc/login/username/player/password/pw+1", FakeAnswer::Text("{\"no\":\"1\",\"msg\":\"\"}"));
    Store(L"true", L"player");
    AutoLoginAtStart(Main());
    ASSERT_TRUE(PumpUntil([&] { return !main_.loginsDone.empty(); }));
    // Pumping goes on after the first login so that a second login or request would show up in the
    // exact counts below.
    Pump(200);
    ASSERT_EQ(main_.loginsDone.size(), 1u);
    EXPECT_EQ(main_.loginsDone[0].user, L"player");
    ASSERT_TRUE(main_.loginsDone[0].hadPassword);
    EXPECT_EQ(main_.loginsDone[0].password, L"pw 1");
    EXPECT_EQ(web_.Requests("/pc/login/username/player/password/pw+1").size(), 1u);
    ASSERT_EQ(main_.pages.size(), 1u);
    EXPECT_EQ(Utf8(main_.pages[0].c_str()), web_.BaseUrl() + "/index/index/username/player/password/pw 1.html");
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"退出");
    EXPECT_EQ(main_.dialogsClosed, 0);
}

TEST_F(AutoLoginTest, StaysLoggedOutWhenTheServiceRefuses)
{
    web_.Answer("/pc/login/username/player/password/pw+1", FakeAnswer::Text("{\"no\":\"0\",\"msg\":\"\"}"));
    Store(L"true", L"player");
    AutoLoginAtStart(Main());
    // Without this wait the empty checks below could pass before the service had even been asked.
    ASSERT_TRUE(web_.WaitForRequests(1));
    Pump(500);
    EXPECT_TRUE(main_.loginsDone.empty());
    EXPECT_TRUE(main_.pages.empty());
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"登录");
    EXPECT_FALSE(main_.Find(L"LaAccountName")->IsVisible());
}

TEST_F(AutoLoginTest, StaysLoggedOutWithoutTheService)
{
    Store(L"true", L"player");
    web_.Stop();
    AutoLoginAtStart(Main());
    Pump(1500);
    EXPECT_TRUE(main_.loginsDone.empty());
    EXPECT_EQ(main_.Find(L"BtnLoginMain")->GetText(), L"登录");
}

struct NoRequestCase {
    const char* name;
    const wchar_t* autoLogin;
    const wchar_t* user;
};

void PrintTo(const NoRequestCase& c, std::ostream* os) { *os << c.name; }

class AutoLoginOff : public AutoLoginTest, public ::testing::WithParamInterface<NoRequestCase> {};

TEST_P(AutoLoginOff, AsksNothing)
{
    // The service would accept this login, so a request sent by mistake would fail both checks.
    web_.Answer("/pc/login/username/player/password/pw+1", FakeAnswer::Text("{\"no\":\"1\",\"msg\":\"\"}"));
    Store(GetParam().autoLogin, GetParam().user);
    AutoLoginAtStart(Main());
    Pump(500);
    EXPECT_TRUE(web_.Requests().empty());
    EXPECT_TRUE(main_.loginsDone.empty());
}

// Only the exact text true together with a user name may lead to a request; TRUE counts as off.
INSTANTIATE_TEST_SUITE_P(Settings, AutoLoginOff,
                         ::testing::Values(NoRequestCase{"switch_off", L"false", L"player"},
                                           NoRequestCase{"switch_other_case", L"TRUE", L"player"},
                                           NoRequestCase{"switch_missing", L"", L"player"},
                                           NoRequestCase{"no_user_name", L"true", L""}));

}  // namespace

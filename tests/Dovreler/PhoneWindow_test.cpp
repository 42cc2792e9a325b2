// The phone page of the main window: the phone link's life with the window.
#include "MainWindowFixture.h"
#include "support/FakePhone.h"

#include <gtest/gtest.h>

namespace {

TEST_F(MainWindowTest, DestroyingTheWindowStopsThePhoneLink)
{
    FakePhone phone;
    FakePhoneScenario scenario;
    scenario.onConnect = {FakePhoneAction::Send("hello")};
    phone.Script(scenario);
    VellMain& window = Open();
    ASSERT_TRUE(window.Client().StartClient(Window(), L"127.0.0.1", phone.Port()));
    ASSERT_TRUE(phone.WaitFor("sent"));
    PumpFor(500);  // the greeting is delivered

    DestroyWindow(Window());
    // The window object stays, as in Dovreler.exe, where it lives until the process ends.
    EXPECT_TRUE(phone.WaitFor("close", 1, "client", 0, 5000));
    EXPECT_EQ(CurrentPhoneSocket, INVALID_SOCKET);
}

}  // namespace

// The connectivity check: any answer of the public host is online, none is offline.
#include "ConnectivityCheck.h"
#include "MainTestSupport.h"
#include "WindowMessages.h"

#include <gtest/gtest.h>

namespace {

// One answer of the fake host, with the message the check must post for it and the value its
// thread function must return: 1 goes with online, 0 with offline.
struct ProbeCase {
    const char* name;
    FakeAnswer answer;
    UINT message;
    unsigned result;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ConnectivityCheckTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ConnectivityCheckTest, PostsItsResultToTheWindow)
{
    FakeWebService probe;
    probe.Answer("/", GetParam().answer);
    ScopedEnvironment env;
    env.Set("DOVRELER_CONNECTIVITY_HOST", probe.BaseUrl());
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Called directly instead of on a thread of its own, so the result is already in this thread's
    // queue when PeekMessageW looks, and no wait is needed.
    EXPECT_EQ(ConnectivityCheckThread(window), GetParam().result);
    MSG msg;
    // Must stop the test on failure: without a message, msg stays uninitialised and the checks
    // below would read it.
    ASSERT_TRUE(PeekMessageW(&msg, window, WM_NET_ONLINE, WM_NET_OFFLINE, PM_REMOVE));
    EXPECT_EQ(msg.message, GetParam().message);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 0);
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_NET_ONLINE, WM_NET_OFFLINE, PM_REMOVE)) << "one result";
    ASSERT_EQ(probe.Requests("/").size(), 1u);
    EXPECT_EQ(probe.Requests("/")[0].method, "GET");
    DestroyWindow(window);
}

// The 404 page counts as online and the empty answer as offline, so an error status alone does not
// mean offline.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConnectivityCheckTest,
    ::testing::Values(ProbeCase{"page", FakeAnswer::Text("<html>ok</html>"), WM_NET_ONLINE, 1},
                      ProbeCase{"not_found_page", FakeAnswer::Text("gone", 404), WM_NET_ONLINE, 1},
                      ProbeCase{"empty", FakeAnswer::Text(""), WM_NET_OFFLINE, 0},
                      ProbeCase{"dropped", FakeAnswer::Drop(), WM_NET_OFFLINE, 0}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST(ConnectivityCheck, NoHostIsOffline)
{
    FakeWebService probe;
    // Taken while the fake still runs; after Stop the address has no server behind it.
    const std::string base = probe.BaseUrl();
    probe.Stop();
    ScopedEnvironment env;
    env.Set("DOVRELER_CONNECTIVITY_HOST", base);
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    StartConnectivityCheck(window);
    // Zeroed so that a timeout leaves message 0 and fails the comparison below.
    MSG msg = {};
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (!PeekMessageW(&msg, window, WM_NET_ONLINE, WM_NET_OFFLINE, PM_REMOVE) && GetTickCount() - start < 20000)
        Sleep(20);
    EXPECT_EQ(msg.message, WM_NET_OFFLINE);
    DestroyWindow(window);
}

}  // namespace

/*
 * Pins the numeric values of window messages and checks the lookup of the main window. The first
 * part is a table: a row carries a message constant and the literal number it must have, and one
 * parameterized test compares the two, so a changed constant fails under its own name. The second
 * part creates a real window of the expected class and title, calls FindMainWindow and reads back
 * what it found.
 */
#include "WindowMessages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct MessageCase {
    const char* name;
    UINT value;
    UINT expected;  // the number the senders and the receiver agree on
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowMessageNumbers : public ::testing::TestWithParam<MessageCase> {};

TEST_P(WindowMessageNumbers, MatchTheTable)
{
    EXPECT_EQ(GetParam().value, GetParam().expected);
}

// #name keeps the spelling of the constant while the plain name expands to its value, so the first
// row becomes {"WM_TRAY_NOTIFY", WM_TRAY_NOTIFY, 1124}, 100 above WM_USER (1024). The spelling
// also becomes the test's name, so it must be unique in the table.
#define MESSAGE_CASE(name, number) MessageCase{#name, name, number}

INSTANTIATE_TEST_SUITE_P(All, WindowMessageNumbers, ::testing::Values(
    MESSAGE_CASE(WM_TRAY_NOTIFY, 1124),
    MESSAGE_CASE(WM_MENU_CLICK, 1145),
    MESSAGE_CASE(WM_CURL_PROC_PROGRESS, 1174),
    MESSAGE_CASE(WM_ENGINE_INSTALL_DONE, 1175),
    MESSAGE_CASE(WM_JS_CALLBACK, 1315),
    MESSAGE_CASE(WM_START_FLY_ANIMATION, 1316),
    MESSAGE_CASE(WM_DIALOG_CLOSED, 1318),
    MESSAGE_CASE(WM_CONNECT_PHONE_INIT, 1319),
    MESSAGE_CASE(WM_PHONE_CONNECTED, 1320),
    MESSAGE_CASE(WM_PHONE_NOT_FOUND, 1321),
    MESSAGE_CASE(WM_PHONE_CONNECT_ERROR, 1322),
    MESSAGE_CASE(WM_ENGINE_VERSION, 1323),
    MESSAGE_CASE(WM_ENGINE_ITEM_RESET, 1324),
    MESSAGE_CASE(WM_OPEN_REGISTER_PAGE, 1344),
    MESSAGE_CASE(WM_LOGIN_DONE, 1345),
    MESSAGE_CASE(WM_SET_BOSS_KEY, 1374),
    MESSAGE_CASE(WM_CLEAR_BOSS_KEY, 1375),
    MESSAGE_CASE(WM_NET_ONLINE, 1376),
    MESSAGE_CASE(WM_NET_OFFLINE, 1377),
    MESSAGE_CASE(WM_ANDROID_MSG, 1384),
    MESSAGE_CASE(WM_ANDROID_PNG_UPDATE, 1385),
    MESSAGE_CASE(WM_START_PHONE_CLIENT, 1386),
    MESSAGE_CASE(WM_ENGINE_CHECK_RESULT, 1424),
    MESSAGE_CASE(WM_APPUI_ADD_MORE_APP, 1724),
    MESSAGE_CASE(WM_APPUI_SIMULATOR_SETTING, 1725),
    MESSAGE_CASE(WM_APPUI_SEARCH, 1726),
    MESSAGE_CASE(WM_APPUI_DOWNLOADING, 1727),
    MESSAGE_CASE(WM_APPUI_DOWNLOADS_DONE, 1728),
    MESSAGE_CASE(WM_APPUI_OPEN_DETAIL, 1729),
    MESSAGE_CASE(WM_APPUI_PHONE_INSTALL_FAILED, 1730),
    MESSAGE_CASE(WM_APPUI_TILE_ADDED, 1731),
    MESSAGE_CASE(VELLAPPUI_AndroidvmCheck, 1732),
    MESSAGE_CASE(RENOVEL_return, 1824)),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

#undef MESSAGE_CASE

LRESULT CALLBACK PlainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window of the main window's class and title, as another process sees it.
TEST(FindMainWindow, FindsTheWindowByClassAndTitle)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = PlainWndProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kMainWindowClass;
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, kMainWindowClass, kMainWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    // The result is judged by class and title, not by comparing it with window, so another window
    // carrying both would pass. The literals below also pin the text behind the two constants.
    const HWND found = FindMainWindow();
    ASSERT_NE(found, nullptr);
    wchar_t className[64] = {};
    wchar_t title[64] = {};
    GetClassNameW(found, className, 64);
    GetWindowTextW(found, title, 64);
    EXPECT_STREQ(className, L"UIMainFrame");
    EXPECT_STREQ(title, L"Dovreler");

    // A class can be unregistered only when none of its windows exist, so the window goes first.
    DestroyWindow(window);
    UnregisterClassW(kMainWindowClass, windowClass.hInstance);
}

}  // namespace

/*
 * Checks a shadow window against the window it belongs to, through moves, hiding, showing,
 * resizing to zero and destruction. The test changes the owner or the shadow's settings, pumps
 * messages, and then reads the shadow's rectangle or visibility from the system.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace UiLib;

namespace {

RECT WindowRect(HWND hwnd)
{
    RECT rc = {0, 0, 0, 0};
    GetWindowRect(hwnd, &rc);
    return rc;
}

}  // namespace

TEST(Shadow, FollowsTheWindowsMovesAndVisibilityAndShowsNothingAtSizeZero)
{
    TestWindow window(L"UiLibTestShadowed", L"Dialog.xml");
    ASSERT_NE(window.Create(nullptr, L"shadowed", WS_POPUP | WS_VISIBLE, 0, 200, 200, 0, 0), nullptr);
    CShadowUI shadow;
    shadow.ShowShadow(true);
    ASSERT_TRUE(shadow.Create(&window.m_PaintManager));
    shadow.SetSize(4);
    shadow.SetPosition(0, 0);
    shadow.SetColor(0x888888);
    shadow.SetDarkness(150);
    shadow.SetSharpness(5);
    Pump(50);
    HWND hwnd = shadow.GetHWND();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    RECT rc = WindowRect(hwnd);
    // The owner is 300 by 200 at (200, 200), and a size of 4 adds 4 on each side: 196 to 504
    // across and 196 to 404 down.
    EXPECT_EQ(rc.left, 196);
    EXPECT_EQ(rc.top, 196);
    EXPECT_EQ(rc.right, 504);
    EXPECT_EQ(rc.bottom, 404);

    SetWindowPos(window.GetHWND(), nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump(50);
    rc = WindowRect(hwnd);
    EXPECT_EQ(rc.left, 296);
    EXPECT_EQ(rc.top, 246);

    SetWindowPos(window.GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    Pump(50);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    SetWindowPos(window.GetHWND(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    Pump(50);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(WindowRect(hwnd).left, 296);

    shadow.SetSize(0);
    Pump(50);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    shadow.SetSize(4);
    Pump(50);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    DestroyWindow(window.GetHWND());
    // There is no Pump() before this check, so the shadow's window must go within the owner's
    // DestroyWindow() call.
    EXPECT_FALSE(IsWindow(hwnd));
}

// Input that the child window passes to the view: the mouse inside its fixed area, keys with
// their flags, the wheel, the context menu, focus and the input method's windows.
#include "WebHostFixture.h"

#include "UiLib/WindowTestSupport.h"
#include "support/DebugOutputCapture.h"

#include <imm.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A mouse message sent at one point and whether the view should get it.
struct MouseAreaCase {
    const char* name;
    UINT message;
    WPARAM keys;
    int x;
    int y;
    bool reaches;
};

void PrintTo(const MouseAreaCase& c, std::ostream* os) { *os << c.name; }

class WebViewMouseArea : public WebHostTest, public ::testing::WithParamInterface<MouseAreaCase> {};

TEST_P(WebViewMouseArea, InsideReachesTheViewAndOutsideReleasesTheCapture)
{
    const MouseAreaCase& c = GetParam();
    ASSERT_NE(view, nullptr);
    // A move inside the area makes the child window take the capture, so each case starts with
    // something to lose. The event of this move is cleared so that only the message under test is
    // counted.
    SendMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(500, 300));
    ASSERT_EQ(GetCapture(), host);
    view->events.clear();

    // SendMessage returns after the window has handled the message, so events and capture can be
    // checked at once.
    SendMessageW(host, c.message, c.keys, MAKELPARAM(c.x, c.y));
    if (c.reaches) {
        ASSERT_EQ(view->events.size(), 1u);
        EXPECT_EQ(view->events[0].kind, ViewEvent::Mouse);
        EXPECT_EQ(view->events[0].message, c.message);
        EXPECT_EQ(view->events[0].x, c.x);
        EXPECT_EQ(view->events[0].y, c.y);
        EXPECT_EQ(view->events[0].flags, static_cast<unsigned>(c.keys));
        EXPECT_EQ(GetCapture(), host);
    } else {
        EXPECT_TRUE(view->events.empty());
        // The message is swallowed and the capture given up; otherwise the child window would go
        // on receiving the mouse while the pointer is over something else.
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// The area is fixed in pixels (x 3 to 1035, y 1 to 675), whatever the control's size.
INSTANTIATE_TEST_SUITE_P(
    Points, WebViewMouseArea,
    ::testing::Values(MouseAreaCase{"LeftOfTheArea", WM_LBUTTONDOWN, MK_LBUTTON, 2, 100, false},
                      MouseAreaCase{"AboveTheArea", WM_LBUTTONDOWN, MK_LBUTTON, 100, 0, false},
                      MouseAreaCase{"FirstPointOfTheArea", WM_LBUTTONDOWN, MK_LBUTTON, 3, 1, true},
                      MouseAreaCase{"LastPointOfTheArea", WM_LBUTTONDOWN, MK_LBUTTON, 1035, 675, true},
                      MouseAreaCase{"RightOfTheArea", WM_LBUTTONDOWN, MK_LBUTTON, 1036, 100, false},
                      MouseAreaCase{"BelowTheArea", WM_LBUTTONDOWN, MK_LBUTTON, 100, 676, false},
                      MouseAreaCase{"MoveOutOfTheArea", WM_MOUSEMOVE, 0, 1036, 300, false},
                      MouseAreaCase{"MoveAtTheAreasEdge", WM_MOUSEMOVE, 0, 1035, 300, true}),
    [](const ::testing::TestParamInfo<MouseAreaCase>& info) { return info.param.name; });

// One message at a point inside the area, with the capture before and after it.
struct MouseMessageCase {
    const char* name;
    UINT message;
    WPARAM keys;
    bool reaches;
    unsigned flags;       // what the view gets
    bool startCaptured;   // the child window holds the capture before
    bool capturedAfter;
};

void PrintTo(const MouseMessageCase& c, std::ostream* os) { *os << c.name; }

class WebViewMouseMessages : public WebHostTest, public ::testing::WithParamInterface<MouseMessageCase> {};

TEST_P(WebViewMouseMessages, ReachTheViewWithTheirKeyFlagsAndSetTheCapture)
{
    const MouseMessageCase& c = GetParam();
    ASSERT_NE(view, nullptr);
    // Focus starts on the main window, so finding it on the child window later proves that the
    // message moved it.
    SetFocus(main);
    if (c.startCaptured)
        SetCapture(host);
    else
        ReleaseCapture();
    view->events.clear();

    SendMessageW(host, c.message, c.keys, MAKELPARAM(400, 200));
    // Only mouse events are kept: taking the capture also moves the focus, which adds a Focus
    // event to the same list.
    std::vector<ViewEvent> mouse;
    for (const ViewEvent& e : view->events)
        if (e.kind == ViewEvent::Mouse)
            mouse.push_back(e);
    if (c.reaches) {
        ASSERT_EQ(mouse.size(), 1u);
        EXPECT_EQ(mouse[0].message, c.message);
        EXPECT_EQ(mouse[0].x, 400);
        EXPECT_EQ(mouse[0].y, 200);
        EXPECT_EQ(mouse[0].flags, c.flags);
    } else {
        EXPECT_TRUE(mouse.empty());
    }
    // Compared with host, not with NULL, so a capture held by another window counts as not
    // captured.
    EXPECT_EQ(GetCapture() == host, c.capturedAfter);
    // Focus is checked only where this message took the capture; a case that started captured
    // gives no reason for it to move.
    if (c.capturedAfter && !c.startCaptured) {
        EXPECT_EQ(GetFocus(), host) << "taking the capture takes the keyboard focus too";
    }
    // Keeps the capture from lasting beyond the case when the message left it set.
    ReleaseCapture();
}

// The flags are the sums of the MK_ values that get through: shift 4 and control 8 give 12, middle
// button 16 and shift 4 give 20. MK_XBUTTON1 is filtered out, so 1 + 32 arrives as 1. Button down
// and move take the capture, button up releases it, and a double click leaves it as it was.
// WM_MOUSELEAVE releases it without telling the view.
INSTANTIATE_TEST_SUITE_P(
    Messages, WebViewMouseMessages,
    ::testing::Values(
        MouseMessageCase{"MoveWithShiftAndControl", WM_MOUSEMOVE, MK_SHIFT | MK_CONTROL, true, 12, false, true},
        MouseMessageCase{"LeftDownWithoutTheSideButton", WM_LBUTTONDOWN, MK_LBUTTON | MK_XBUTTON1, true, 1, false,
                         true},
        MouseMessageCase{"RightDown", WM_RBUTTONDOWN, MK_RBUTTON, true, 2, false, true},
        MouseMessageCase{"MiddleDownWithShift", WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT, true, 20, false, true},
        MouseMessageCase{"LeftUpReleases", WM_LBUTTONUP, 0, true, 0, true, false},
        MouseMessageCase{"RightUpReleases", WM_RBUTTONUP, MK_CONTROL, true, 8, true, false},
        MouseMessageCase{"MiddleUpReleases", WM_MBUTTONUP, 0, true, 0, true, false},
        MouseMessageCase{"DoubleClickLeavesTheCapture", WM_LBUTTONDBLCLK, MK_LBUTTON, true, 1, true, true},
        MouseMessageCase{"MouseLeaveNeverReachesTheView", WM_MOUSELEAVE, 0, false, 0, true, false}),
    [](const ::testing::TestParamInfo<MouseMessageCase>& info) { return info.param.name; });

// A key message with its raw lParam and the flags the view should make of it.
struct KeyCase {
    const char* name;
    UINT message;
    WPARAM code;
    LPARAM lParam;
    ViewEvent::Kind kind;
    unsigned flags;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class WebViewKeys : public WebHostTest, public ::testing::WithParamInterface<KeyCase> {};

// The flags are the upper half of lParam reduced to two bits, 0x4000 for a key that was already
// down and 0x100 for an extended key. 0x401E0001 gives 0x401E and then 0x4000. 0xC11D0001 gives
// 0xC11D and then 0x4100: the scan code and the release bit 0x8000 are dropped.
TEST_P(WebViewKeys, ReachTheViewWithRepeatAndExtendedFlags)
{
    const KeyCase& c = GetParam();
    ASSERT_NE(view, nullptr);
    view->events.clear();
    SendMessageW(host, c.message, c.code, c.lParam);
    ASSERT_EQ(view->events.size(), 1u);
    EXPECT_EQ(view->events[0].kind, c.kind);
    // For WM_CHAR the code is the character itself, and 0x4E2D must arrive whole, not cut to a
    // byte.
    EXPECT_EQ(view->events[0].code, static_cast<unsigned>(c.code));
    EXPECT_EQ(view->events[0].flags, c.flags);
    // These are the plain key messages; only the WM_SYS variants are system keys.
    EXPECT_FALSE(view->events[0].systemKey);
}

// lParam: repeat count 1, scan code, bit 24 extended key, bit 30 key was down before.
INSTANTIATE_TEST_SUITE_P(Messages, WebViewKeys,
                         ::testing::Values(KeyCase{"FirstPress", WM_KEYDOWN, 'A', 0x001E0001, ViewEvent::KeyDown, 0},
                                           KeyCase{"HeldDown", WM_KEYDOWN, 'A', 0x401E0001, ViewEvent::KeyDown, 0x4000},
                                           KeyCase{"RightControl", WM_KEYDOWN, VK_CONTROL, 0x011D0001,
                                                   ViewEvent::KeyDown, 0x100},
                                           KeyCase{"RightControlReleased", WM_KEYUP, VK_CONTROL,
                                                   static_cast<LPARAM>(0xC11D0001), ViewEvent::KeyUp, 0x4100},
                                           KeyCase{"ChineseCharacter", WM_CHAR, 0x4E2D, 0x00000001,
                                                   ViewEvent::KeyPress, 0}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace

TEST_F(WebHostTest, WheelReachesTheViewInClientCoordinatesWithDeltaAndFlags)
{
    ASSERT_NE(view, nullptr);
    view->events.clear();
    // Unlike the other mouse messages, WM_MOUSEWHEEL carries screen coordinates, so the point is
    // converted here and the window has to convert it back to 420, 260.
    const POINT at = OnScreen(420, 260);
    // The low word holds the key flags and the high word the signed distance. -240 travels as
    // 0xFF10 and has to be read as a signed 16 bit value, otherwise the view would get 65296.
    SendMessageW(host, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), MAKELPARAM(at.x, at.y));
    ASSERT_EQ(view->events.size(), 1u);
    EXPECT_EQ(view->events[0].kind, ViewEvent::Wheel);
    EXPECT_EQ(view->events[0].x, 420);
    EXPECT_EQ(view->events[0].y, 260);
    EXPECT_EQ(view->events[0].delta, -240);
    EXPECT_EQ(view->events[0].flags, 8u);
}

TEST_F(WebHostTest, ContextMenuPointIsConvertedExceptForTheMenuKey)
{
    ASSERT_NE(view, nullptr);
    view->events.clear();
    const POINT at = OnScreen(300, 150);
    // wParam is the window the menu is for, as Windows sends it; its bits are no key flags.
    SendMessageW(host, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host), MAKELPARAM(at.x, at.y));
    // The menu key sends -1, -1, which stands for no point at all; converting it like a screen
    // position would give a meaningless place in the window.
    SendMessageW(host, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host), MAKELPARAM(-1, -1));
    ASSERT_EQ(view->events.size(), 2u);
    EXPECT_EQ(view->events[0].kind, ViewEvent::ContextMenu);
    EXPECT_EQ(view->events[0].x, 300);
    EXPECT_EQ(view->events[0].y, 150);
    // Would not be 0 if the window handle in wParam were taken for key flags, as wParam is in the
    // mouse messages.
    EXPECT_EQ(view->events[0].flags, 0u);
    EXPECT_EQ(view->events[1].x, -1);
    EXPECT_EQ(view->events[1].y, -1);
    // Pages have no menu of their own: the message goes on, and a child window's default
    // handling hands it to the main window.
    EXPECT_EQ(window->contextMenus, 2);
}

TEST_F(WebHostTest, ContextMenuFlagsComeFromTheKeysHeldDown)
{
    ASSERT_NE(view, nullptr);
    BYTE keys[256] = {};
    // The state is saved first, because the changed table would otherwise stay in force for later
    // tests on this thread.
    ASSERT_TRUE(GetKeyboardState(keys));
    BYTE held[256];
    std::copy(keys, keys + 256, held);
    // The high bit of an entry means that the key is down.
    held[VK_SHIFT] = 0x80;
    held[VK_RBUTTON] = 0x80;
    ASSERT_TRUE(SetKeyboardState(held));
    view->events.clear();
    // The menu message itself carries no key state, so the window has to ask for it; the expected
    // flags are shift 4 and right button 2, together 6.
    SendMessageW(host, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host), MAKELPARAM(-1, -1));
    // Put back before the checks, so that a failing ASSERT cannot leave the keys held.
    SetKeyboardState(keys);
    ASSERT_EQ(view->events.size(), 1u);
    EXPECT_EQ(view->events[0].flags, static_cast<unsigned>(MK_SHIFT | MK_RBUTTON));
}

TEST_F(WebHostTest, FocusReachesTheViewAndIsTraced)
{
    ASSERT_NE(view, nullptr);
    // If the child window already had the focus, the SetFocus(host) below would change nothing and
    // send no message. The events of this first move are cleared and its traces come before the
    // capture starts.
    SetFocus(main);
    view->events.clear();
    DebugOutputCapture traces;
    SetFocus(host);
    ASSERT_EQ(GetFocus(), host);
    SetFocus(main);
    // Exactly two events: one on gaining the focus and one on losing it.
    ASSERT_EQ(view->events.size(), 2u);
    EXPECT_EQ(view->events[0].kind, ViewEvent::Focus);
    EXPECT_EQ(view->events[1].kind, ViewEvent::Unfocus);
    const std::vector<std::string> lines = traces.Lines();
    // Searched for in the list because other debug output may come in between; the order of the
    // two lines is not checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "wke WM_SETFOCUS"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "wke WM_KILLFOCUS"), lines.end());
}

TEST_F(WebHostTest, InputMethodWindowsArePlacedAtTheCaret)
{
    ASSERT_NE(view, nullptr);
    // The recorder answers with the caret set here, so the expected places do not depend on what
    // the page has focused.
    view->useCaret = true;
    // x 30, y 40, width 2 and height 18, relative to the child window.
    view->caret = {30, 40, 2, 18};
    EXPECT_EQ(SendMessageW(host, WM_IME_STARTCOMPOSITION, 0, 0), 0);

    // The main window's input context, in the main window's client coordinates.
    const RECT place = HostRectInParent();
    // The caret is relative to the child window, so that window's offset within the main window is
    // added.
    const LONG left = place.left + 30;
    const LONG top = place.top + 40;
    HIMC context = ImmGetContext(main);
    ASSERT_NE(context, nullptr);
    CANDIDATEFORM candidate = {};
    ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
    COMPOSITIONFORM composition = {};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    ImmReleaseContext(main, context);
    EXPECT_EQ(candidate.dwStyle, static_cast<DWORD>(CFS_EXCLUDE));
    EXPECT_EQ(candidate.ptCurrentPos.x, left);
    // The candidate list starts at the bottom edge of the caret, 18 below its top, so that it does
    // not hide the text being typed.
    EXPECT_EQ(candidate.ptCurrentPos.y, top + 18);
    // The caret's own rectangle, right and bottom being position plus size. With CFS_EXCLUDE this
    // is the area the candidate window has to keep clear of.
    const RECT area = {left, top, left + 2, top + 18};
    EXPECT_TRUE(EqualRect(&candidate.rcArea, &area));
    // The composition window is placed by its point alone, the same one as for the candidate list.
    EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(composition.ptCurrentPos.x, left);
    EXPECT_EQ(composition.ptCurrentPos.y, top + 18);
    EXPECT_TRUE(EqualRect(&composition.rcArea, &area));
}

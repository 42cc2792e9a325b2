// The control and its child window: creation, place, visibility, loads and the one destruction
// of the view whichever of the two goes first.
#include "WebHostFixture.h"

#include "UiLib/WindowTestSupport.h"

#include <string>

using namespace UiLib;

namespace {

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Gives the edges in the order left, top, right, bottom for the failure messages; gtest evaluates
// what is streamed after a check only when that check fails.
std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

}  // namespace

TEST_F(WebHostTest, TheChildWindowCoversTheControlWithItsView)
{
    // Both pointers are asserted, not merely expected: the lines below go through the view and
    // hand the window to Win32 calls.
    ASSERT_NE(host, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(control->GetClass(), L"WbkWebkitUI");
    EXPECT_EQ(control->GetInterface(L"Control"), static_cast<CControlUI*>(control));
    EXPECT_EQ(control->GetInterface(L"wbkwebkit"), nullptr);  // the name is compared exactly

    wchar_t className[64] = {};
    GetClassNameW(host, className, 64);
    EXPECT_STREQ(className, L"WkeWebkit");
    EXPECT_EQ(GetParent(host), main);
    const LONG style = GetWindowLongW(host, GWL_STYLE);
    // Masking first lets the window carry other style bits as well; the check demands that each
    // bit of the mask is set.
    EXPECT_EQ(style & 0x56000000, 0x56000000);
    EXPECT_TRUE(IsWindowVisible(host));
    EXPECT_TRUE(SameRect(HostRectInParent(), control->GetPos())) << Text(HostRectInParent());
    EXPECT_EQ(control->GetPos().right - control->GetPos().left, 1060);
    EXPECT_EQ(control->GetPos().bottom - control->GetPos().top, 700);

    // The view has the window's size.
    int width = 0;
    int height = 0;
    // Each Resize overwrites the one before, so the last size given to the view is what counts.
    // With no Resize recorded both stay 0 and the checks below fail.
    for (const ViewEvent& e : view->events)
        if (e.kind == ViewEvent::Resize) {
            width = e.x;
            height = e.y;
        }
    EXPECT_EQ(width, 1060);
    EXPECT_EQ(height, 700);
    EXPECT_EQ(RecordingViews::Created(), 1);
}

TEST_F(WebHostTest, LeavingTheTabHidesTheChildWindowAndComingBackShowsIt)
{
    ASSERT_NE(host, nullptr);
    // No messages are pumped between a tab switch and its check, so the child window must be
    // hidden or shown within the SelectItem call itself.
    Tabs()->SelectItem(1);
    EXPECT_FALSE(IsWindowVisible(host));
    Tabs()->SelectItem(0);
    EXPECT_TRUE(IsWindowVisible(host));
}

TEST_F(WebHostTest, HidingTheControlHidesTheChildWindowAlsoAcrossTabChanges)
{
    ASSERT_NE(host, nullptr);
    // Two conditions decide the child window's visibility: the control's own flag and whether its
    // tab is shown. The steps below switch one while the other is off; the window may appear only
    // when both are on.
    control->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(host));
    // Its tab shown again does not show a control that is hidden itself.
    Tabs()->SelectItem(1);
    Tabs()->SelectItem(0);
    EXPECT_FALSE(IsWindowVisible(host));
    control->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(host));
    // Nor does the control shown while its tab is hidden.
    Tabs()->SelectItem(1);
    // Hidden and shown again while the other tab is in front: the control has to remember that it
    // is visible without showing its window, so that the next tab switch can do it.
    control->SetVisible(false);
    control->SetVisible(true);
    EXPECT_FALSE(IsWindowVisible(host));
    Tabs()->SelectItem(0);
    EXPECT_TRUE(IsWindowVisible(host));
}

TEST_F(WebHostTest, AControlOnATabNotShownStartsWithItsWindowHidden)
{
    // This layout has the control on the second tab, so the window must begin hidden without any
    // tab switch, and selecting item 1 is what shows it.
    Open(L"WebHostSecondTab.xml");
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(IsWindowVisible(host));
    Tabs()->SelectItem(1);
    EXPECT_TRUE(IsWindowVisible(host));
}

TEST_F(WebHostTest, TheChildWindowFollowsTheControlsPlaceAndSize)
{
    ASSERT_NE(host, nullptr);
    ASSERT_NE(view, nullptr);
    // Drops the events from opening, so that the events read below can only come from the changes
    // made here.
    view->events.clear();
    // The main window grows: the layout gives the control a new size.
    SetWindowPos(main, nullptr, 0, 0, 1180, 800, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The new layout gets time to arrive through the message loop, unlike the direct SetPos
    // further down, which is checked without pumping.
    Pump(200);
    // The rest of the window takes 20 across and 60 down: 1180 - 20 = 1160 and 800 - 60 = 740.
    EXPECT_EQ(control->GetPos().right - control->GetPos().left, 1160);
    EXPECT_EQ(control->GetPos().bottom - control->GetPos().top, 740);
    EXPECT_TRUE(SameRect(HostRectInParent(), control->GetPos())) << Text(HostRectInParent());
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(view->events.empty());
    EXPECT_EQ(view->events.back().kind, ViewEvent::Resize);
    EXPECT_EQ(view->events.back().x, 1160);
    EXPECT_EQ(view->events.back().y, 740);

    // Placed directly, the control moves its window too.
    const RECT moved = {30, 70, 930, 640};
    control->SetPos(moved);
    EXPECT_TRUE(SameRect(HostRectInParent(), moved)) << Text(HostRectInParent());
    // The view gets a size, not a place: 930 - 30 = 900 wide and 640 - 70 = 570 high.
    EXPECT_EQ(view->events.back().x, 900);
    EXPECT_EQ(view->events.back().y, 570);
}

TEST_F(WebHostTest, NavigateToAndLoadFileReachTheView)
{
    ASSERT_NE(view, nullptr);
    view->events.clear();
    control->NavigateTo(L"http://127.0.0.1:1/index.html");
    control->LoadFile(L"C:\\Program Files\\Dovreler\\skin\\Index\\offline\\offline.html");
    // Exactly two events: neither load may be doubled or bring another event with it. The
    // assertion also guards the indexing below. Address and path must arrive unchanged, the path
    // still with its backslashes.
    ASSERT_EQ(view->events.size(), 2u);
    EXPECT_EQ(view->events[0].kind, ViewEvent::LoadUrl);
    EXPECT_EQ(view->events[0].text, L"http://127.0.0.1:1/index.html");
    EXPECT_EQ(view->events[1].kind, ViewEvent::LoadFile);
    EXPECT_EQ(view->events[1].text, L"C:\\Program Files\\Dovreler\\skin\\Index\\offline\\offline.html");
}

TEST_F(WebHostTest, DestroyingTheControlFirstClosesTheWindowAndDestroysTheViewOnce)
{
    ASSERT_NE(host, nullptr);
    CContainerUI* page = static_cast<CContainerUI*>(window->m_PaintManager.FindControl(L"PageGame"));
    ASSERT_TRUE(page->Remove(control));  // deletes the control
    // The pointer dangles once Remove has deleted the control, so it is cleared before anything
    // can use it again.
    control = nullptr;
    // The control only posts the close of its window, so the window goes when the message loop
    // handles that message; without pumping it would still exist at the next check.
    Pump(100);
    EXPECT_FALSE(IsWindow(host));
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    // Closing the main window afterwards must not destroy the view a second time, so the count is
    // read again.
    Close();
    Pump(50);
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    EXPECT_EQ(RecordingViews::StrayDestroys(), 0);
}

TEST_F(WebHostTest, DestroyingTheWindowFirstDestroysTheViewOnceAndTheControlLetsGo)
{
    ASSERT_NE(host, nullptr);
    // DestroyWindow takes the child windows down before it returns, so the checks below need no
    // pumping.
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(host));
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    // The control lives on in the window object's tree, without its child window.
    EXPECT_EQ(control->GetWebkitWnd(), nullptr);
    // These calls have no result to check. The point is that the control, having let go of its
    // window, takes them and returns.
    control->NavigateTo(L"http://127.0.0.1:1/");
    control->SetPos({0, 0, 100, 100});
    control->SetVisible(false);
    Close();  // deletes the tree and so the control
    // Lets messages still in the queue be handled before the counts are read for the last time.
    Pump(50);
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    EXPECT_EQ(RecordingViews::StrayDestroys(), 0);
}

TEST_F(WebHostTest, DestroyingTheChildWindowAloneLeavesTheControlEmpty)
{
    ASSERT_NE(host, nullptr);
    // Only the child window goes here. The main window and its layout stay alive, so the tab
    // switches below still reach a control that has no window left to show or hide.
    DestroyWindow(host);
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    EXPECT_EQ(control->GetWebkitWnd(), nullptr);
    control->NavigateTo(L"http://127.0.0.1:1/");
    Tabs()->SelectItem(1);
    Tabs()->SelectItem(0);
    Close();
    Pump(50);
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    EXPECT_EQ(RecordingViews::StrayDestroys(), 0);
}

TEST_F(WebHostTest, DeletingTheWindowObjectWithItsWindowAliveDestroysTheViewOnce)
{
    ASSERT_NE(host, nullptr);
    // The tree goes with the window object (the control posts its close), then the window
    // and with it the child window.
    delete window;
    // Cleared because the object is gone and nothing later may go through the old pointer.
    window = nullptr;
    EXPECT_FALSE(IsWindow(host));
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    // Pumping once more after the windows are gone shows that nothing left in the queue destroys
    // the view again.
    Pump(50);
    EXPECT_EQ(RecordingViews::Destroyed(), 1);
    EXPECT_EQ(RecordingViews::StrayDestroys(), 0);
}

TEST_F(WebHostTest, AViewThatCannotBeMadeLeavesAnEmptyControl)
{
    // The window opened before the test already had a working view. It is closed first, and the
    // counts are taken afterwards as the baseline, so the final checks compare against them and
    // not against 0.
    Close();
    const int created = RecordingViews::Created();
    const int destroyed = RecordingViews::Destroyed();
    // Concerns the next creation only, so it has to stand directly before Open.
    RecordingViews::FailNextCreate();
    Open();
    EXPECT_EQ(control->GetWebkitWnd(), nullptr);
    EXPECT_EQ(host, nullptr);
    // Searches the main window's children themselves: a null pointer in the control would not show
    // that an empty child window had been left behind.
    EXPECT_EQ(FindWindowExW(main, nullptr, L"WkeWebkit", nullptr), nullptr);
    control->NavigateTo(L"http://127.0.0.1:1/");
    control->LoadFile(L"C:\\offline.html");
    control->SetPos({10, 50, 500, 400});
    Tabs()->SelectItem(1);
    Tabs()->SelectItem(0);
    Close();
    // The failed attempt counts neither as created nor as destroyed: with no view made, there is
    // none to destroy.
    EXPECT_EQ(RecordingViews::Created(), created);
    EXPECT_EQ(RecordingViews::Destroyed(), destroyed);
    EXPECT_EQ(RecordingViews::StrayDestroys(), 0);
}

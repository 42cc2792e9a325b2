/*
 * Builds skins in headless windows of fixed size and compares the resulting rectangles with sums
 * that can be done by hand. A test changes the tree, the window size or the scroll position and
 * then reads positions back through RectIs. Layout must be called after building, resizing or
 * adding and removing children, since it works out the new places. Scrolling and switching a tab
 * page are checked without such a call, because they have to take effect at once.
 */
#include "UiTestHost.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace UiLib;

namespace {

::testing::AssertionResult RectIs(const CControlUI* control, LONG l, LONG t, LONG r, LONG b)
{
    const RECT& rc = control->GetPos();
    if (rc.left == l && rc.top == t && rc.right == r && rc.bottom == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Narrow(control->GetName()) << " is (" << rc.left << "," << rc.top << ","
                                         << rc.right << "," << rc.bottom << "), expected (" << l << "," << t << ","
                                         << r << "," << b << ")";
}

}  // namespace

TEST(Layout, NestedLayoutsShareWhatFixedChildrenLeave)
{
    HeadlessWindow window(400, 300);
    window.Build(LR"(
        <VerticalLayout name="root" inset="10,10,10,10" childpadding="5">
          <HorizontalLayout name="top" height="40" childpadding="10">
            <Button name="fixed" width="100"/>
            <Label name="stretch"/>
            <Label name="capped" maxwidth="50"/>
          </HorizontalLayout>
          <Label name="middle" padding="0,5,0,5"/>
          <Label name="low" minheight="120" height="20"/>
          <Control name="hidden" height="30" visible="false"/>
        </VerticalLayout>)");
    window.Layout();
    EXPECT_TRUE(RectIs(window.Find(L"root"), 0, 0, 400, 300));
    EXPECT_TRUE(RectIs(window.Find(L"top"), 10, 10, 390, 50));
    EXPECT_TRUE(RectIs(window.Find(L"fixed"), 10, 10, 110, 50));
    // An equal split would give each of the two flexible labels (380 - 100 - 20) / 2 = 130. capped
    // stops at 50, and what it leaves goes to stretch, which ends up 210 wide.
    EXPECT_TRUE(RectIs(window.Find(L"stretch"), 120, 10, 330, 50));  // 380 - 100 - 50 - 2 * 10
    EXPECT_TRUE(RectIs(window.Find(L"capped"), 340, 10, 390, 50));
    // 280 high inside: 40 + 5 + (middle + 10 margin) + 5 + 120 -> middle 100.
    EXPECT_TRUE(RectIs(window.Find(L"middle"), 10, 60, 390, 160));
    // The minimum height of 120 beats the fixed height of 20. The hidden control takes neither
    // height nor child padding, so low ends exactly at the inset, at 290.
    EXPECT_TRUE(RectIs(window.Find(L"low"), 10, 170, 390, 290));
}

TEST(Layout, FloatingChildrenKeepAPlaceTheyAreMovedTo)
{
    HeadlessWindow window(1040, 767);
    window.Build(LR"(
        <VerticalLayout name="root">
          <HorizontalLayout name="body"/>
          <Label name="LaActivPng" float="true" pos="677,244,727,294"/>
          <Label name="LaMasking" float="true" pos="0,0,0,0"/>
        </VerticalLayout>)");
    window.Layout();
    CControlUI* picture = window.Find(L"LaActivPng");
    EXPECT_TRUE(RectIs(picture, 677, 244, 727, 294));
    EXPECT_TRUE(RectIs(window.Find(L"LaMasking"), 0, 0, 1040, 767));  // no size: up to the parent's edges
    // The fly animation: 40 steps of (left - 317) / 40 and (top - 44) / 40.
    const int dx = (picture->GetPos().left - 317) / 40;
    const int dy = (picture->GetPos().top - 44) / 40;
    EXPECT_EQ(dx, 9);
    EXPECT_EQ(dy, 5);
    for (int i = 0; i < 40; ++i) {
        RECT rc = picture->GetPos();
        OffsetRect(&rc, -dx, -dy);
        picture->SetPos(rc);
        if (i % 10 == 0) {
            // The layout is forced on steps 0, 10, 20 and 30. If a pass went back to the pos from
            // the skin, the next step would start from the wrong place.
            window.pm.NeedUpdate();
            window.Layout();  // later layout passes leave it where it was put
        }
    }
    window.Resize(1000, 700);
    window.Layout();
    EXPECT_TRUE(RectIs(picture, 317, 44, 367, 94));
    // The label without a size follows the window to 1000 x 700, while the moved picture keeps its
    // 50 x 50 place.
    EXPECT_TRUE(RectIs(window.Find(L"LaMasking"), 0, 0, 1000, 700));
}

TEST(Layout, TilesOf118By88FillSixToARowAndScroll)
{
    HeadlessWindow window(720, 300);
    window.Build(LR"(<TileLayout name="tiles" itemsize="118,88" vscrollbar="true"/>)");
    CTileLayoutUI* tiles = window.FindAs<CTileLayoutUI>(L"tiles");
    for (int i = 0; i < 14; ++i) {
        CControlUI* tile = new CControlUI;
        tile->SetName(std::to_wstring(i).c_str());
        tiles->Add(tile);
    }
    window.Layout();
    // 14 tiles in rows of 6: 3 rows, 264 high, more than 300? no: fits without a scroll bar.
    EXPECT_EQ(tiles->GetColumns(), 6);
    EXPECT_TRUE(RectIs(tiles->GetItemAt(0), 0, 0, 118, 88));
    EXPECT_TRUE(RectIs(tiles->GetItemAt(5), 590, 0, 708, 88));
    EXPECT_TRUE(RectIs(tiles->GetItemAt(6), 0, 88, 118, 176));
    EXPECT_TRUE(RectIs(tiles->GetItemAt(13), 118, 176, 236, 264));
    EXPECT_FALSE(tiles->GetVerticalScrollBar()->IsVisible());
    for (int i = 14; i < 40; ++i)
        tiles->Add(new CControlUI);
    window.Layout();
    // 40 tiles: 7 rows = 616 high in 300, with the bar 12 wide the width still holds 6 (708 + 12 = 720).
    CScrollBarUI* bar = tiles->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_EQ(tiles->GetColumns(), 6);
    EXPECT_EQ(bar->GetScrollRange(), 616 - 300);
    EXPECT_TRUE(RectIs(bar, 708, 0, 720, 300));
    tiles->SetScrollPos({0, 100});
    // Tile 6 starts row 1 at y 88; scrolled by 100 it moves to -12. Positions include the scroll
    // offset and may be negative.
    EXPECT_TRUE(RectIs(tiles->GetItemAt(6), 0, -12, 118, 76));
    tiles->SetScrollPos({0, 5000});
    // A position beyond the range is cut to its end, 616 - 300 = 316.
    EXPECT_EQ(tiles->GetScrollPos().cy, 316);
    tiles->RemoveAll();
    window.Layout();
    // With no tiles left the bar is hidden but still exists, so the pointer taken earlier stays
    // usable.
    EXPECT_FALSE(bar->IsVisible());
}

TEST(Layout, TabShowsOnePageWithItsOwnHeightAtOnce)
{
    HeadlessWindow window(602, 402);
    window.Build(LR"(
        <TabLayout name="UpdaterTab" selectedid="0">
          <VerticalLayout name="OkCancelPage" height="402">
            <Button name="Cancel" float="true" pos="565,10,595,38"/>
          </VerticalLayout>
          <VerticalLayout name="ProgressPage" height="305">
            <Button name="Cancel" float="true" pos="565,10,595,38"/>
          </VerticalLayout>
          <VerticalLayout name="DonePage" height="259"><Button name="Done"/></VerticalLayout>
        </TabLayout>)");
    window.Layout();
    CTabLayoutUI* tab = window.FindAs<CTabLayoutUI>(L"UpdaterTab");
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(window.Find(L"OkCancelPage")->IsVisible());
    EXPECT_FALSE(window.Find(L"ProgressPage")->IsVisible());
    EXPECT_FALSE(window.Find(L"Done")->IsVisible());  // hidden with its page
    const int heights[] = {402, 305, 259};
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(tab->SelectItem(page));
        // No layout pass runs between selecting and reading, so SelectItem itself must show the
        // page and give it its height.
        EXPECT_EQ(tab->GetItemAt(page)->GetHeight(), heights[page]) << "page " << page;
        EXPECT_TRUE(tab->GetItemAt(page)->IsVisible());
    }
    // Names repeat: the first in tree order is found, a page's own one inside it.
    EXPECT_EQ(window.Find(L"Cancel")->GetParent()->GetName(), L"OkCancelPage");
    EXPECT_EQ(window.pm.FindSubControlByName(window.Find(L"ProgressPage"), L"Cancel")->GetParent()->GetName(),
              L"ProgressPage");
    // Pages run from 0 to 2. An index outside that is refused and the selection stays on the last
    // page chosen.
    EXPECT_FALSE(tab->SelectItem(3));
    EXPECT_EQ(tab->GetCurSel(), 2);
}

TEST(Layout, ListScrollsItsRowsAndHidesTheBarWhenTheyFit)
{
    HeadlessWindow window(300, 200);
    window.Build(LR"(<List name="list"/>)");
    CListUI* list = window.FindAs<CListUI>(L"list");
    ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
    for (int i = 0; i < 10; ++i) {
        CListContainerElementUI* row = new CListContainerElementUI;
        row->SetFixedHeight(70);
        list->Add(row);
    }
    window.Layout();
    CScrollBarUI* bar = list->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    // Ten rows of 70 make 700 in a view of 200. The rows lose the bar's 12 pixels of width, so
    // they end at 288.
    EXPECT_EQ(bar->GetScrollRange(), 700 - 200);
    EXPECT_TRUE(RectIs(list->GetItemAt(1), 0, 70, 288, 140));
    window.Wheel({100, 100}, -WHEEL_DELTA);
    // One wheel notch towards the user scrolls down by 30, which moves row 1 from y 70 to 40.
    EXPECT_EQ(list->GetScrollPos().cy, 30);
    EXPECT_TRUE(RectIs(list->GetItemAt(1), 0, 40, 288, 110));
    // Removing index 0 shifts the others down, so the last two rows remain.
    while (list->GetCount() > 2)
        list->RemoveAt(0);
    window.Layout();
    EXPECT_FALSE(bar->IsVisible());
    // 140 now fits into 200: the scroll offset of 30 is dropped and the row gets back the full
    // width of 300.
    EXPECT_TRUE(RectIs(list->GetItemAt(0), 0, 0, 300, 70));
}

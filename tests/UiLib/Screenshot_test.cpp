/*
 * Shows a skinned window with its list, menu and shadow on the real desktop, captures that part of
 * the screen and compares single pixels with expected colours. Control positions are in client
 * coordinates and the capture is in screen coordinates, so each point goes through
 * ClientToScreen() before it is looked up. The window has to be shown and pumped before the
 * capture, and the picture is also saved as a PNG. The shadow has no fixed colour to expect, so a
 * second capture without it serves for comparison.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace UiLib;

namespace {

constexpr int kWindowX = 240;
constexpr int kWindowY = 160;
// Wide enough to take in the shadow of size 8 and the points 2 pixels outside the window that are
// checked for it.
constexpr int kMargin = 24;  // of the screenshot around the window

// Rows of the list, made in code as a page would make them.
void AddRows(CListUI* list)
{
    // Twelve rows of 40 are 480 high, as much as the whole window, so the list has to scroll and
    // shows the scroll bar checked later.
    for (int i = 0; i < 12; ++i) {
        CListContainerElementUI* row = new CListContainerElementUI;
        row->SetFixedHeight(40);
        CLabelUI* icon = new CLabelUI;
        icon->SetFloat(true);
        icon->SetFixedXY({10, 8});
        icon->SetFixedWidth(24);
        icon->SetFixedHeight(24);
        // The four icons repeat: rows 0, 4 and 8 use icon0.png.
        icon->SetBkImage((L"images\\icon" + std::to_wstring(i % 4) + L".png").c_str());
        CLabelUI* name = new CLabelUI;
        name->SetFloat(true);
        name->SetFixedXY({46, 0});
        name->SetFixedWidth(220);
        name->SetFixedHeight(40);
        name->SetFont(0);
        name->SetText((L"应用 " + std::to_wstring(i + 1) + L" 号  版本 1." + std::to_wstring(i)).c_str());
        CButtonUI* install = new CButtonUI;
        install->SetName(L"AndroidAppListBtn");
        install->SetFloat(true);
        install->SetFixedXY({290, 8});
        install->SetFixedWidth(70);
        install->SetFixedHeight(24);
        install->SetText(L"安装到电脑");
        install->SetBkColor(0xFFE8F1FC);
        install->SetTextColor(0xFF2F7BD0);
        // The icon goes in first because the test finds it as item 0 of the row.
        row->Add(icon);
        row->Add(name);
        row->Add(install);
        list->Add(row);
    }
}

class Shot {
public:
    // The screen is read here once, so a Shot keeps showing that moment while the windows change.
    explicit Shot(const RECT& area) : area_(area), pixels_(CaptureScreen(area)) {}
    // Colour at a point in screen coordinates.
    DWORD At(POINT screen) const
    {
        // Pixels lie row by row from the area's upper left corner. With the area at (216, 136) and
        // 688 wide, screen point (240, 160) becomes (24, 24) and index 24 * 688 + 24 = 16536. The
        // point must lie inside the area, since the index isn't checked.
        const int x = screen.x - area_.left;
        const int y = screen.y - area_.top;
        return pixels_[static_cast<size_t>(y) * (area_.right - area_.left) + x];
    }
    int Width() const { return area_.right - area_.left; }
    int Height() const { return area_.bottom - area_.top; }
    const std::vector<DWORD>& Pixels() const { return pixels_; }

private:
    RECT area_;
    std::vector<DWORD> pixels_;
};

::testing::AssertionResult Near(DWORD actual, DWORD expected, const char* what)
{
    // Compares the three colour bytes one at a time and leaves the top byte out. A difference of
    // up to 8 passes: for an expected byte 0xE6, which is 230, values from 222 to 238 are
    // accepted.
    for (int shift : {0, 8, 16}) {
        const int a = (actual >> shift) & 0xFF;
        const int e = (expected >> shift) & 0xFF;
        if (a - e > 8 || e - a > 8)
            return ::testing::AssertionFailure()
                   << what << ": 0x" << std::hex << actual << " instead of 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Screenshot, TheTestWindowShowsItsControlsMenuAndShadow)
{
    TestWindow frame(L"UiLibTestFrame", L"Frame.xml");
    const DWORD style = WS_POPUP | WS_OVERLAPPEDWINDOW;
    // Width and height are 0 because the skin sets the size; the capture and the shadow points
    // below count on 640 by 480.
    ASSERT_NE(frame.Create(nullptr, L"Dovreler 测试窗口", style, 0, kWindowX, kWindowY, 0, 0), nullptr)
        << Utf8(frame.GetSkinError());
    CPaintManagerUI& pm = frame.m_PaintManager;
    AddRows(static_cast<CListUI*>(pm.FindControl(L"list")));
    CShadowUI shadow;
    shadow.ShowShadow(true);
    ASSERT_TRUE(shadow.Create(&pm));
    shadow.SetSize(8);
    shadow.SetColor(0x888888);
    shadow.SetDarkness(150);
    shadow.SetSharpness(8);
    frame.ShowWindow(true, true);
    UpdateWindow(frame.GetHWND());
    // Gives the windows time to paint and reach the screen, since the capture reads the desktop
    // and not the window's own buffer.
    Pump(300);
    ASSERT_EQ(frame.windowInits, 1);

    // The settings menu, opened below the minimise button as the main window opens it.
    const RECT& minRect = pm.FindControl(L"BtnMin")->GetPos();
    POINT menuPoint = {minRect.left - 120, minRect.bottom + 4};
    // Init() takes the menu's place in screen coordinates, while the button's position is relative
    // to the window.
    ClientToScreen(frame.GetHWND(), &menuPoint);
    std::map<CDuiString, bool> checks;
    CMenuWnd* menu = new CMenuWnd;
    menu->Init(nullptr, L"Menus\\TestMenu.xml", menuPoint, &pm, &checks, eMenuAlignment_Left | eMenuAlignment_Top);
    HWND menuWindow = menu->GetHWND();
    Pump(400);

    // Spans (216, 136) to (904, 664), so the picture is 688 by 528.
    const RECT area = {kWindowX - kMargin, kWindowY - kMargin, kWindowX + 640 + kMargin, kWindowY + 480 + kMargin};
    const Shot shot(area);
    const std::wstring path = std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + L"..\\uilib_screenshot.png";
    // Saved before the colour checks, so the picture is there to look at when one of them fails.
    EXPECT_TRUE(SavePng(path, shot.Width(), shot.Height(), shot.Pixels()));

    auto screen = [&](const wchar_t* name, int dx, int dy) {
        const RECT& rc = pm.FindControl(name)->GetPos();
        POINT pt = {rc.left + dx, rc.top + dy};
        ClientToScreen(frame.GetHWND(), &pt);
        return pt;
    };
    // Takes the x offset as a share of the control's width, so the progress checks hold for any
    // width: on a bar 200 wide, 0.1 and 0.9 are 20 and 180 pixels in, one on each side of the
    // current value.
    auto fraction = [&](const wchar_t* name, double fx, int dy) {
        const RECT& rc = pm.FindControl(name)->GetPos();
        POINT pt = {rc.left + static_cast<LONG>((rc.right - rc.left) * fx), rc.top + dy};
        ClientToScreen(frame.GetHWND(), &pt);
        return pt;
    };
    EXPECT_TRUE(Near(shot.At(screen(L"caption", 300, 3)), 0x2B5797, "caption bar"));
    EXPECT_TRUE(Near(shot.At(screen(L"OpGameDown", 4, 4)), 0x3A8EE6, "selected tab option"));
    EXPECT_TRUE(Near(shot.At(screen(L"OpEngineMgr", 4, 4)), 0xFFFFFF, "other tab option"));
    EXPECT_TRUE(Near(shot.At(screen(L"logo", 8, 36)), 0x42C737, "logo image"));
    EXPECT_TRUE(Near(shot.At(screen(L"logo", 46, 36)), 0xFFFFFF, "logo image's drawing"));
    EXPECT_TRUE(Near(shot.At(screen(L"BtnSearch", 3, 3)), 0x3A8EE6, "search button"));
    EXPECT_TRUE(Near(shot.At(screen(L"search", 2, 2)), 0xFFFFFF, "edit field"));
    EXPECT_TRUE(Near(shot.At(fraction(L"progress", 0.1, 6)), 0x42C737, "progress done"));
    EXPECT_TRUE(Near(shot.At(fraction(L"progress", 0.9, 6)), 0xDDE3EA, "progress to do"));
    CListUI* list = static_cast<CListUI*>(pm.FindControl(L"list"));
    ASSERT_TRUE(list->GetVerticalScrollBar()->IsVisible());
    const RECT thumb = list->GetVerticalScrollBar()->GetThumbRect();
    POINT thumbPt = {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    ClientToScreen(frame.GetHWND(), &thumbPt);
    EXPECT_TRUE(Near(shot.At(thumbPt), 0x90A0B4, "scroll bar thumb"));
    const RECT& firstIcon = static_cast<CContainerUI*>(list->GetItemAt(0))->GetItemAt(0)->GetPos();
    POINT iconPt = {(firstIcon.left + firstIcon.right) / 2, (firstIcon.top + firstIcon.bottom) / 2};
    ClientToScreen(frame.GetHWND(), &iconPt);
    EXPECT_TRUE(Near(shot.At(iconPt), 0xEC5E4F, "row icon"));
    RECT menuRect;
    GetWindowRect(menuWindow, &menuRect);
    EXPECT_TRUE(Near(shot.At({menuRect.left + 10, menuRect.top + 2}), 0xFFFFFF, "open menu"));
    EXPECT_TRUE(Near(shot.At({menuRect.left, menuRect.top + 10}), 0x8A9BB0, "menu border"));

    // The shadow shows just outside the window: compare with the shadow hidden.
    const POINT besideRight = {kWindowX + 640 + 2, kWindowY + 240};
    // The two points are (882, 400) and (560, 642), beside the middle of the right and the bottom
    // edge, within reach of the shadow.
    const POINT besideBottom = {kWindowX + 320, kWindowY + 480 + 2};
    // Size 0 hides the shadow and leaves the window and the menu as they are, so at these points
    // only the shadow should differ between the captures.
    shadow.SetSize(0);
    Pump(200);
    const Shot plain(area);
    for (POINT pt : {besideRight, besideBottom}) {
        const DWORD with = shot.At(pt);
        const DWORD without = plain.At(pt);
        EXPECT_NE(with, without) << "no shadow at " << pt.x << "," << pt.y;
    }
    menu->Close();
    Pump(100);
    DestroyWindow(frame.GetHWND());
}

/*
 * Tests pop-up menus built from a skin file over a real main window: their size and place, what a
 * choice sends, and what closes them. The fixture makes the main window, and Open() hands a
 * heap-made menu that window's paint manager and the shared check map. Nothing here deletes a
 * menu: it frees itself once closed, so the tests watch a counter that the menu's constructor
 * raises and its destructor lowers. Input is posted, so a Pump() has to come between an action and
 * the check of it.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace UiLib;

namespace {

// A menu that counts its own life and may keep itself open when the focus leaves.
class CountedMenu : public CMenuWnd {
public:
    CountedMenu(int* alive, bool keepOnFocusLoss = false) : alive_(alive), keep_(keepOnFocusLoss) { ++*alive_; }
    ~CountedMenu() override { --*alive_; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        // Answering here keeps WM_KILLFOCUS from CMenuWnd, whose own handling closes the menu, as
        // EscapeAndTheFocusLeavingCloseIt shows.
        if (keep_ && msg == WM_KILLFOCUS)
            return 0;
        return CMenuWnd::HandleMessage(msg, wParam, lParam);
    }

private:
    int* alive_;
    bool keep_;
};

class MenuTest : public ::testing::Test {
protected:
    MenuTest() : main_(L"UIMainFrame", L"Dialog.xml")
    {
        main_.Create(nullptr, L"Dovreler", WS_POPUP | WS_VISIBLE, 0, 100, 100, 0, 0);
        Pump(50);
    }
    ~MenuTest() override { DestroyWindow(main_.GetHWND()); }

    CMenuWnd* Open(CMenuWnd* menu, POINT pt, DWORD alignment)
    {
        menu->Init(nullptr, L"Menus\\TestMenu.xml", pt, &main_.m_PaintManager, &checks_, alignment);
        Pump(50);
        return menu;
    }

    TestWindow main_;
    // Handed to the menu by address: GetMenuCheckInfo() gives back this very map, so it has to
    // outlive an open menu.
    std::map<CDuiString, bool> checks_;
};

RECT WindowRect(HWND hwnd)
{
    RECT rc = {0, 0, 0, 0};
    GetWindowRect(hwnd, &rc);
    return rc;
}

}  // namespace

TEST_F(MenuTest, IsSizedFromItsSkinAndPlacedByItsAlignment)
{
    int alive = 0;
    CMenuWnd* leftTop = Open(new CountedMenu(&alive), {300, 200}, eMenuAlignment_Left | eMenuAlignment_Top);
    RECT rc = WindowRect(leftTop->GetHWND());
    EXPECT_EQ(rc.left, 300);
    EXPECT_EQ(rc.top, 200);
    EXPECT_EQ(rc.right - rc.left, 150);
    // Three elements of 30 plus 8 more make a height of 98.
    EXPECT_EQ(rc.bottom - rc.top, 3 * 30 + 8);
    EXPECT_TRUE(IsWindowVisible(leftTop->GetHWND()));
    EXPECT_EQ(leftTop->GetMenuCheckInfo(), &checks_);
    leftTop->Close();
    Pump(50);
    CMenuWnd* rightBottom = Open(new CountedMenu(&alive), {600, 500}, eMenuAlignment_Right | eMenuAlignment_Bottom);
    rc = WindowRect(rightBottom->GetHWND());
    // With right and bottom alignment the point {600, 500} is the menu's lower right corner, not
    // its upper left.
    EXPECT_EQ(rc.right, 600);
    EXPECT_EQ(rc.bottom, 500);
    // Elements added by code count once the menu is measured again.
    for (const wchar_t* name : {L"RunApk", L"DeleteApk"}) {
        CMenuElementUI* element = new CMenuElementUI;
        element->SetName(name);
        element->SetText(L"  立即启动");
        rightBottom->GetMenuUI()->Add(element);
    }
    rightBottom->ResizeMenu();
    rc = WindowRect(rightBottom->GetHWND());
    EXPECT_EQ(rc.bottom - rc.top, 5 * 30 + 8);
    // The menu grows from 98 to 158 high but keeps its bottom edge, so its top moves up from 402
    // to 342.
    EXPECT_EQ(rc.bottom, 500);
    rightBottom->Close();
    Pump(50);
    EXPECT_EQ(alive, 0);
}

TEST_F(MenuTest, AChosenElementSendsItsNameToTheMainWindowAndTheMenuFreesItself)
{
    int alive = 0;
    CMenuWnd* menu = Open(new CountedMenu(&alive), {300, 200}, eMenuAlignment_Left | eMenuAlignment_Top);
    // Read before the click, because the menu object is gone once the choice is handled.
    HWND hwnd = menu->GetHWND();
    CControlUI* sys = menu->GetMenuUI()->GetItemAt(1);
    ASSERT_EQ(sys->GetName(), L"MenuSys");
    PostClick(hwnd, ControlCenter(sys));
    Pump(150);
    EXPECT_EQ(main_.menuClicks, std::vector<std::string>{"MenuSys"});
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(alive, 0);
}

TEST_F(MenuTest, EscapeAndTheFocusLeavingCloseIt)
{
    int alive = 0;
    CMenuWnd* menu = Open(new CountedMenu(&alive), {300, 200}, eMenuAlignment_Left | eMenuAlignment_Top);
    EXPECT_EQ(GetFocus(), menu->GetHWND());
    PostMessageW(menu->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 1);
    Pump(100);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(main_.menuClicks.empty());

    Open(new CountedMenu(&alive), {300, 200}, eMenuAlignment_Left | eMenuAlignment_Top);
    EXPECT_EQ(alive, 1);
    SetFocus(main_.GetHWND());
    Pump(100);
    EXPECT_EQ(alive, 0);
}

TEST_F(MenuTest, AMenuThatAnswersKillFocusItselfStaysOpen)
{
    int alive = 0;
    CMenuWnd* menu = Open(new CountedMenu(&alive, true), {300, 200}, eMenuAlignment_Left | eMenuAlignment_Top);
    SetFocus(main_.GetHWND());
    Pump(100);
    EXPECT_EQ(alive, 1);
    EXPECT_TRUE(IsWindowVisible(menu->GetHWND()));
    // Arrow keys move the highlight; Enter chooses.
    SetFocus(menu->GetHWND());
    PostMessageW(menu->GetHWND(), WM_KEYDOWN, VK_DOWN, 1);
    // MenuSys is item 1, so the first press highlights item 0 and the second one item 1.
    PostMessageW(menu->GetHWND(), WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(menu->GetHWND(), WM_KEYDOWN, VK_RETURN, 1);
    Pump(150);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(main_.menuClicks, std::vector<std::string>{"MenuSys"});
}

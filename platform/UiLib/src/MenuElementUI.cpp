/*
 * Draws and drives one row of a popup menu. The row takes its colours, font, padding and height
 * from the enclosing menu, looked up through the parent, and uses built-in values when there is
 * none. Mouse entry moves the paint manager's focus to the row and focus events switch the
 * highlight, so mouse and arrow keys share one highlight. A click released inside the row, or
 * Enter, leads to Activate, which hands the row to the menu window to report the choice and close.
 */
#include "UiLib/MenuElementUI.h"

#include "RenderEngine.h"
#include "UiLib/MenuUI.h"
#include "UiLib/MenuWnd.h"
#include "UiLib/PaintManagerUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

CMenuElementUI::CMenuElementUI() = default;

CMenuElementUI::~CMenuElementUI() = default;

LPCTSTR CMenuElementUI::GetClass() const { return L"MenuElementUI"; }

LPVOID CMenuElementUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"MenuElement") == 0)
        return static_cast<CMenuElementUI*>(this);
    return CContainerUI::GetInterface(name);
}

CMenuUI* CMenuElementUI::GetMenu() const
{
    // The parent is asked by interface name, so a row that does not sit directly in a menu gets
    // null; the callers here have fallbacks for that.
    return parent_ != nullptr ? static_cast<CMenuUI*>(parent_->GetInterface(L"Menu")) : nullptr;
}

bool CMenuElementUI::IsHot() const { return hot_; }

bool CMenuElementUI::Activate()
{
    // The base class decides first. If it refuses, the menu window is not told and stays open.
    if (!CControlUI::Activate())
        return false;
    CMenuUI* menu = GetMenu();
    // After this call just a constant is returned and no member is read, because OnItemClicked
    // ends by closing the window whose tree holds this row.
    if (menu != nullptr && menu->GetMenuWnd() != nullptr)
        menu->GetMenuWnd()->OnItemClicked(this);
    return true;
}

void CMenuElementUI::SetHot(bool hot)
{
    if (hot_ == hot)
        return;
    hot_ = hot;
    Invalidate();
}

void CMenuElementUI::FocusNeighbour(int step)
{
    CMenuUI* menu = GetMenu();
    if (menu == nullptr || manager_ == nullptr)
        return;
    const int count = menu->GetCount();
    int index = menu->GetItemIndex(this);
    // At step 1 or -1 the last try lands on this row again, so a menu without another usable row
    // ends the loop instead of spinning.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the sum from going negative when stepping up. With 4 rows, index 0
        // and step -1 give (0 - 1 + 4) % 4 = 3, the last row.
        index = (index + step + count) % count;
        CControlUI* next = menu->GetItemAt(index);
        if (next != nullptr && next->IsVisible() && next->IsEnabled() && next->GetInterface(L"MenuElement")) {
            manager_->SetFocus(next);
            return;
        }
    }
}

SIZE CMenuElementUI::EstimateSize(SIZE)
{
    CMenuUI* menu = GetMenu();
    const RECT pad = menu != nullptr ? menu->GetItemTextPadding() : RECT{12, 0, 16, 0};
    const int font = menu != nullptr ? menu->GetItemFont() : -1;
    SIZE size = Render::MeasureText(manager_, font, text_, text_.GetLength());
    size.cx += pad.left + pad.right;
    // The measured text height is dropped: a fixed height wins, then the menu's row height, then
    // 28. The width does follow the text, so 60 pixels of text with the fallback padding give 12 +
    // 60 + 16 = 88.
    size.cy = cxyFixed_.cy > 0 ? cxyFixed_.cy : (menu != nullptr ? menu->GetItemHeight() : 28);
    if (cxyFixed_.cx > 0)
        size.cx = cxyFixed_.cx;
    return {size.cx, size.cy};
}

void CMenuElementUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        SetHot(true);
        // The row that had the focus gets a kill-focus event from this, so a row lit by the arrow
        // keys goes dark when the mouse enters another one.
        if (manager_ != nullptr)
            manager_->SetFocus(this);
        return;
    case UIEVENT_MOUSELEAVE:
        SetHot(false);
        return;
    case UIEVENT_SETFOCUS:
        focused_ = true;
        SetHot(true);
        return;
    case UIEVENT_KILLFOCUS:
        focused_ = false;
        SetHot(false);
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        // A press on a disabled row is consumed without arming it, so the release that follows
        // does nothing.
        pressed_ = IsEnabled();
        return;
    case UIEVENT_BUTTONUP:
        if (pressed_) {
            pressed_ = false;
            // Releasing elsewhere cancels the choice. The paint manager relies on this when it
            // loses the capture: it sends a point just outside the row.
            if (::PtInRect(&rcItem_, event.ptMouse))
                Activate();  // last: choosing closes the menu
        }
        return;
    case UIEVENT_KEYDOWN:
        if (event.wParam == VK_UP || event.wParam == VK_DOWN) {
            FocusNeighbour(event.wParam == VK_UP ? -1 : 1);
            return;
        }
        if (event.wParam == VK_RETURN) {
            Activate();
            return;
        }
        break;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

void CMenuElementUI::PaintBkColor(HDC hDC)
{
    CMenuUI* menu = GetMenu();
    if (hot_ && IsEnabled() && menu != nullptr)
        Render::DrawColor(hDC, rcItem_, menu->GetItemHotBkColor());
    else
        CContainerUI::PaintBkColor(hDC);
}

void CMenuElementUI::PaintText(HDC hDC)
{
    if (text_.IsEmpty() || manager_ == nullptr)
        return;
    CMenuUI* menu = GetMenu();
    RECT rc = rcItem_;
    const RECT pad = menu != nullptr ? menu->GetItemTextPadding() : RECT{12, 0, 16, 0};
    rc.left += pad.left;
    rc.right -= pad.right;
    DWORD color = menu != nullptr ? (hot_ ? menu->GetItemHotTextColor() : menu->GetItemTextColor()) : 0xFF000000;
    // The disabled colour comes last, so it also wins over the hot colour.
    if (!IsEnabled())
        color = manager_->GetDefaultDisabledColor();
    Render::DrawText(hDC, manager_, rc, text_, text_.GetLength(), color, menu != nullptr ? menu->GetItemFont() : -1,
                     DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CMenuElementUI::SetText(LPCTSTR text)
{
    CContainerUI::SetText(text);
    // EstimateSize depends on the text, so the menu has to be laid out again.
    NeedParentUpdate();
}

}  // namespace UiLib

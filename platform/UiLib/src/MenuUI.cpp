/*
 * Holds the rows of a popup menu and the look they share: height, colours, font and text padding.
 * Skin attributes set these values and the rows read them back while measuring and painting.
 * EstimateMenuSize adds up the children so that the menu window can fit itself around them. That
 * window also stores a pointer to itself here, through which a clicked row reports.
 */
#include "UiLib/MenuUI.h"

#include "AttributeParse.h"
#include "UiLib/MenuElementUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

CMenuUI::CMenuUI() { bkColor_ = 0xFFFFFFFF; }

LPCTSTR CMenuUI::GetClass() const { return L"MenuUI"; }

LPVOID CMenuUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"Menu") == 0)
        return static_cast<CMenuUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

CMenuWnd* CMenuUI::GetMenuWnd() const { return menu_; }
void CMenuUI::SetMenuWnd(CMenuWnd* menu) { menu_ = menu; }
int CMenuUI::GetItemHeight() const { return itemHeight_; }
// At least 1, so a value that _wtoi turns into 0 still leaves the rows a height. Height changes
// the layout, while the colour setters need just a repaint.
void CMenuUI::SetItemHeight(int height) { itemHeight_ = std::max(1, height); NeedUpdate(); }
DWORD CMenuUI::GetItemTextColor() const { return itemTextColor_; }
void CMenuUI::SetItemTextColor(DWORD color) { itemTextColor_ = color; Invalidate(); }
DWORD CMenuUI::GetItemHotTextColor() const { return itemHotTextColor_; }
void CMenuUI::SetItemHotTextColor(DWORD color) { itemHotTextColor_ = color; Invalidate(); }
DWORD CMenuUI::GetItemHotBkColor() const { return itemHotBkColor_; }
void CMenuUI::SetItemHotBkColor(DWORD color) { itemHotBkColor_ = color; Invalidate(); }
int CMenuUI::GetItemFont() const { return itemFont_; }
void CMenuUI::SetItemFont(int id) { itemFont_ = id; Invalidate(); }
RECT CMenuUI::GetItemTextPadding() const { return itemTextPadding_; }
void CMenuUI::SetItemTextPadding(RECT padding) { itemTextPadding_ = padding; NeedUpdate(); }

SIZE CMenuUI::EstimateMenuSize()
{
    // With no visible child the result is the insets alone. The menu window replaces a width or
    // height of 0 with a size of its own.
    SIZE size = {0, rcInset_.top + rcInset_.bottom};
    int count = 0;
    for (CControlUI* child : items_) {
        if (!child->IsVisible() || child->IsFloat())
            continue;
        const RECT pad = child->GetPadding();
        // The offered size is meant to be too large to limit a child; menu rows ignore it.
        const SIZE item = child->EstimateSize({9999, 9999});
        size.cx = std::max(size.cx, static_cast<LONG>(item.cx + pad.left + pad.right));
        size.cy += item.cy + pad.top + pad.bottom;
        ++count;
    }
    // Padding goes between children, not after the last. Three rows of 28 with a child padding of
    // 2 and insets of 4 above and below give 8 + 84 + 4 = 96.
    if (count > 1)
        size.cy += childPadding_ * (count - 1);
    size.cx += rcInset_.left + rcInset_.right;
    // A fixed size replaces the whole sum, insets included.
    if (cxyFixed_.cx > 0)
        size.cx = cxyFixed_.cx;
    if (cxyFixed_.cy > 0)
        size.cy = cxyFixed_.cy;
    // The minimum width is applied last, so it beats a fixed width: fixed 100 with minimum 150
    // gives 150.
    size.cx = std::max(size.cx, cxyMin_.cx);
    return size;
}

void CMenuUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"itemheight") == 0)
        SetItemHeight(_wtoi(value));
    else if (wcscmp(name, L"itemtextcolor") == 0)
        SetItemTextColor(ParseColor(value));
    else if (wcscmp(name, L"itemhottextcolor") == 0)
        SetItemHotTextColor(ParseColor(value));
    else if (wcscmp(name, L"itemhotbkcolor") == 0)
        SetItemHotBkColor(ParseColor(value));
    else if (wcscmp(name, L"itemfont") == 0)
        SetItemFont(_wtoi(value));
    else if (wcscmp(name, L"itemtextpadding") == 0)
        SetItemTextPadding(ParseRect(value));
    else
        CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace UiLib

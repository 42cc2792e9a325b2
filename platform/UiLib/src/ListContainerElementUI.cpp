/*
 * A list row that can hold child controls. It tracks its hot and selected state, asks its owner to
 * select it on a button press, and paints its background from the list's shared colours. The owner
 * answers a selection by calling Select back on the row, so the row does not set its own flag on a
 * click.
 */
#include "UiLib/ListContainerElementUI.h"

#include "RenderEngine.h"

#include <wchar.h>

namespace UiLib {

LPCTSTR CListContainerElementUI::GetClass() const { return L"ListContainerElementUI"; }

LPVOID CListContainerElementUI::GetInterface(LPCTSTR name)
{
    // The result travels as a void pointer and the list casts it back to IListItemUI, so it must
    // be converted to exactly that base here.
    if (name != nullptr && wcscmp(name, L"ListItem") == 0)
        return static_cast<IListItemUI*>(this);
    if (name != nullptr && wcscmp(name, L"ListContainerElement") == 0)
        return static_cast<CListContainerElementUI*>(this);
    return CContainerUI::GetInterface(name);
}

int CListContainerElementUI::GetIndex() const { return index_; }

void CListContainerElementUI::SetIndex(int index) { index_ = index; }

IListOwnerUI* CListContainerElementUI::GetOwner() const { return owner_; }

void CListContainerElementUI::SetOwner(IListOwnerUI* owner) { owner_ = owner; }

bool CListContainerElementUI::IsSelected() const { return selected_; }

// Changes only this row's flag; the list's current index is kept by its SelectItem. Repainting
// happens only on a real change.
bool CListContainerElementUI::Select(bool select)
{
    if (selected_ == select)
        return true;
    selected_ = select;
    Invalidate();
    return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
        hot_ = true;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        hot_ = false;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled() && owner_ != nullptr)
            owner_->SelectItem(index_);
        // The press goes on to the list below, unlike the enter and leave events, which end in
        // this row.
        break;
    default:
        break;
    }
    // Rows hand what they do not handle to their list (their parent).
    if (owner_ != nullptr && event.Type != UIEVENT_SETCURSOR && event.Type != UIEVENT_TIMER &&
        event.Type != UIEVENT_SETFOCUS && event.Type != UIEVENT_KILLFOCUS && event.Type != UIEVENT_SCROLLWHEEL) {
        owner_->DoEvent(event);
        return;
    }
    CContainerUI::DoEvent(event);
}

// The order is selected, hot, own colour, list default, and 0 means "not set". A row both selected
// and hot therefore gets the hot colour if the list has no selected colour.
void CListContainerElementUI::PaintBkColor(HDC hDC)
{
    DWORD color = bkColor_;
    if (owner_ != nullptr) {
        const TListInfoUI* info = owner_->GetListInfo();
        if (selected_ && info->itemSelectedBkColor != 0)
            color = info->itemSelectedBkColor;
        else if (hot_ && info->itemHotBkColor != 0)
            color = info->itemHotBkColor;
        else if (color == 0)
            color = info->itemBkColor;
    }
    Render::DrawColor(hDC, rcItem_, color);
}

}  // namespace UiLib

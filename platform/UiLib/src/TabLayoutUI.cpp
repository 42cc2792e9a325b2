/*
 * A container that shows one page at a time. curSel_ is the index of the shown page, or -1 for
 * none, and adding or removing children shifts it so that it stays on the same page. Floating
 * children live in the same list but are not pages: they cannot be selected and keep their own
 * visibility. SelectItem switches visibility and lays out the new page, while SetPos lays out only
 * the selected page and visible floating children.
 */
#include "UiLib/TabLayoutUI.h"

#include <wchar.h>

namespace UiLib {

LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"TabLayout") == 0)
        return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index))
        return false;
    // An insert at or before the selected page pushes it back by one: with page 1 selected, adding
    // at 0 makes it 2. This comes before the floating check because floating children take up an
    // index too.
    if (curSel_ >= 0 && index <= curSel_)
        ++curSel_;
    if (control->IsFloat())
        return true;
    // Lets a selection asked for before its page existed take effect once a page arrives at that
    // index.
    if (curSel_ < 0 && index == initialSel_)
        curSel_ = index;
    control->SetVisible(index == curSel_);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) { return RemoveAt(GetItemIndex(control)); }

bool CTabLayoutUI::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    const bool wasSelected = index == curSel_;
    if (!CContainerUI::RemoveAt(index))
        return false;
    if (wasSelected) {
        // Cleared first, because the next page moves into the same index and SelectItem would
        // otherwise take it as already selected. Removing B from A, B, C selects C at index 1;
        // removing the last page selects the one before it.
        curSel_ = -1;
        if (GetCount() > 0)
            SelectItem(index < GetCount() ? index : GetCount() - 1);
    } else if (index < curSel_) {
        --curSel_;
    }
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    curSel_ = -1;
    CContainerUI::RemoveAll();
}

int CTabLayoutUI::GetCurSel() const { return curSel_; }

bool CTabLayoutUI::SelectItem(int index)
{
    if (index < 0 || index >= GetCount() || items_[index]->IsFloat())
        return false;
    if (index == curSel_)
        return true;
    curSel_ = index;
    for (int i = 0; i < GetCount(); ++i)
        if (!items_[i]->IsFloat())
            items_[i]->SetVisible(i == index);
    CControlUI* page = items_[index];
    // Lay the page out now, so its size can be read at once.
    if (rcItem_.right > rcItem_.left && rcItem_.bottom > rcItem_.top)
        page->SetPos(PageRect(page), false);
    NeedUpdate();
    Invalidate();
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* page) { return SelectItem(GetItemIndex(page)); }

// The page fills the inner area less its padding, unless a fixed size overrides the far edge. With
// an inner area from 0 to 200 and padding of 10, it spans 10 to 190, or 10 to 60 at fixed width
// 50.
RECT CTabLayoutUI::PageRect(CControlUI* page) const
{
    const RECT inner = GetInnerRect();
    const RECT pad = page->GetPadding();
    RECT rc = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
    if (page->GetFixedWidth() > 0)
        rc.right = rc.left + page->GetFixedWidth();
    if (page->GetFixedHeight() > 0)
        rc.bottom = rc.top + page->GetFixedHeight();
    return rc;
}

void CTabLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = items_[i];
        if (child->IsFloat()) {
            if (child->IsVisible())
                SetFloatPos(i);
        } else if (i == curSel_) {
            child->SetPos(PageRect(child), false);
        }
    }
}

void CTabLayoutUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name != nullptr && value != nullptr && wcscmp(name, L"selectedid") == 0) {
        // Remembered because attributes may be set before the pages are added; AddAt picks it up
        // later. If the index already exists, it is selected at once.
        initialSel_ = _wtoi(value);
        if (initialSel_ < GetCount())
            SelectItem(initialSel_);
        return;
    }
    CContainerUI::SetAttribute(name, value);
}

}  // namespace UiLib

/*
 * A vertical layout that keeps at most one current row in curSel_, with -1 for none. Insertions
 * and removals go through AddAt and RemoveAt, which shift curSel_ and renumber the rows behind the
 * change. Rows report clicks through SelectItem using their stored index, so that index has to
 * match their position in items_.
 */
#include "UiLib/ListUI.h"

#include "AttributeParse.h"
#include "UiLib/ScrollBarUI.h"

#include <wchar.h>

namespace UiLib {

CListUI::CListUI() { EnableScrollBar(true, false); }

LPCTSTR CListUI::GetClass() const { return L"ListUI"; }

LPVOID CListUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"List") == 0)
        return static_cast<CListUI*>(this);
    if (name != nullptr && wcscmp(name, L"IListOwner") == 0)
        return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

// Children without the "ListItem" interface get no index but still count as a position, so numbers
// can have gaps.
void CListUI::Reindex(int from)
{
    for (int i = from; i < GetCount(); ++i) {
        IListItemUI* item = static_cast<IListItemUI*>(items_[i]->GetInterface(L"ListItem"));
        if (item != nullptr)
            item->SetIndex(i);
    }
}

bool CListUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CListUI::AddAt(CControlUI* control, int index)
{
    // The base class inserts first; if it refuses, neither the owner nor the selection is touched.
    if (!CVerticalLayoutUI::AddAt(control, index))
        return false;
    IListItemUI* item = static_cast<IListItemUI*>(control->GetInterface(L"ListItem"));
    if (item != nullptr)
        item->SetOwner(this);
    // The selection follows its row: with row 2 selected, an insertion at 1 makes it 3.
    if (curSel_ >= index)
        ++curSel_;
    Reindex(index);
    return true;
}

bool CListUI::Remove(CControlUI* control) { return RemoveAt(GetItemIndex(control)); }

bool CListUI::RemoveAt(int index)
{
    if (!CVerticalLayoutUI::RemoveAt(index))
        return false;
    // Removing the selected row leaves none selected; removing row 1 while 3 is selected makes it
    // 2. Only indexes are used here, not the removed control.
    if (curSel_ == index)
        curSel_ = -1;
    else if (curSel_ > index)
        --curSel_;
    Reindex(index);
    return true;
}

void CListUI::RemoveAll()
{
    curSel_ = -1;
    CVerticalLayoutUI::RemoveAll();
}

// CListContainerElementUI reads the colours through this pointer when it paints, so a colour
// change need not be copied into the rows.
const TListInfoUI* CListUI::GetListInfo() const { return &info_; }

int CListUI::GetCurSel() const { return curSel_; }

// A negative index clears the selection. An index past the end returns false and keeps the old
// one.
bool CListUI::SelectItem(int index)
{
    if (index == curSel_)
        return true;
    if (index >= GetCount())
        return false;
    if (curSel_ >= 0) {
        IListItemUI* old = static_cast<IListItemUI*>(items_[curSel_]->GetInterface(L"ListItem"));
        if (old != nullptr)
            old->Select(false);
    }
    // The old row is already deselected here, so a target that is not a list item returns false
    // and leaves nothing selected.
    curSel_ = -1;
    if (index < 0)
        return true;
    IListItemUI* item = static_cast<IListItemUI*>(items_[index]->GetInterface(L"ListItem"));
    if (item == nullptr)
        return false;
    item->Select(true);
    curSel_ = index;
    return true;
}

// One override for both bases: rows hand their events to the list as its owner.
void CListUI::DoEvent(TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }

void CListUI::SetItemBkColor(DWORD color) { info_.itemBkColor = color; Invalidate(); }
void CListUI::SetItemHotBkColor(DWORD color) { info_.itemHotBkColor = color; Invalidate(); }
void CListUI::SetItemSelectedBkColor(DWORD color) { info_.itemSelectedBkColor = color; Invalidate(); }

void CListUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"itembkcolor") == 0)
        SetItemBkColor(ParseColor(value));
    else if (wcscmp(name, L"itemhotbkcolor") == 0)
        SetItemHotBkColor(ParseColor(value));
    else if (wcscmp(name, L"itemselectedbkcolor") == 0)
        SetItemSelectedBkColor(ParseColor(value));
    else
        CVerticalLayoutUI::SetAttribute(name, value);
}

}  // namespace UiLib

/*
 * Places the visible children of a container in a row from left to right. SetPos shrinks its
 * rectangle by the inset, gets the widths from ShareLength, decides from their sum whether the
 * horizontal scroll bar is needed, and then positions each child. Floating children take no part
 * in the width sharing and are placed last.
 */
#include "UiLib/HorizontalLayoutUI.h"

#include "LayoutMath.h"
#include "UiLib/ScrollBarUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"HorizontalLayout") == 0)
        return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    RECT area = rcItem_;
    area.left += rcInset_.left;
    area.top += rcInset_.top;
    area.right -= rcInset_.right;
    area.bottom -= rcInset_.bottom;

    std::vector<CControlUI*> flow;
    for (CControlUI* child : items_)
        if (child->IsVisible() && !child->IsFloat())
            flow.push_back(child);

    std::vector<int> widths;
    int needed = 0;
    bool barShown = horizontalScrollBar_ != nullptr && horizontalScrollBar_->IsVisible();
    // The bar takes height, and the height goes into EstimateSize, so switching the bar can change
    // the widths. A second pass measures again with the new bar state, and the limit of two stops
    // the state from flipping forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int width = area.right - area.left;
        const int height = area.bottom - area.top - (barShown ? horizontalScrollBar_->GetFixedHeight() : 0);
        std::vector<LayoutSlot> slots;
        for (CControlUI* child : flow) {
            const RECT pad = child->GetPadding();
            LayoutSlot slot;
            slot.fixed = child->EstimateSize({width, height}).cx;
            slot.min = child->GetMinWidth();
            slot.max = child->GetMaxWidth();
            slot.margin = pad.left + pad.right;
            slots.push_back(slot);
        }
        // Spacing lies only between children: three children with childPadding_ 10 give 20.
        const int gaps = flow.empty() ? 0 : childPadding_ * static_cast<int>(flow.size() - 1);
        widths = ShareLength(slots, width, gaps);
        // The sum can exceed the width because fixed and minimum widths are honoured: two fixed
        // children of 200 in a width of 300 need 400, which asks for the bar.
        needed = gaps;
        for (size_t i = 0; i < slots.size(); ++i)
            needed += widths[i] + slots[i].margin;
        const bool want = horizontalScrollBar_ != nullptr && needed > width;
        if (horizontalScrollBar_ == nullptr || want == barShown)
            break;
        barShown = want;
    }
    ShowScrollBar(horizontalScrollBar_, barShown);
    ProcessScrollBar(rcItem_, needed, 0);

    const RECT inner = GetInnerRect();
    const int avail = inner.bottom - inner.top;
    // Scrolling right moves the content left: with inner.left 10 and a scroll position of 50, x
    // starts at -40.
    int x = inner.left - GetScrollPos().cx;
    for (size_t i = 0; i < flow.size(); ++i) {
        CControlUI* child = flow[i];
        const RECT pad = child->GetPadding();
        int height = avail - pad.top - pad.bottom;
        const int fixedHeight = child->GetFixedHeight();
        if (fixedHeight > 0 && fixedHeight < height)
            height = fixedHeight;
        // The minimum is applied last, so it beats both the maximum and the available height.
        height = std::max(child->GetMinHeight(), std::min(height, child->GetMaxHeight()));
        const RECT place = {x + pad.left, inner.top + pad.top, x + pad.left + widths[i],
                            inner.top + pad.top + height};
        child->SetPos(place, false);
        x += widths[i] + pad.left + pad.right + childPadding_;
    }
    // This walks items_ rather than flow because SetFloatPos is given the index in items_.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (items_[i]->IsVisible() && items_[i]->IsFloat())
            SetFloatPos(i);
}

}  // namespace UiLib

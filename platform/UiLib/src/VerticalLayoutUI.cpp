/*
 * Stacks the visible, non-floating children from top to bottom and places the floating ones
 * afterwards. SetPos first settles the heights together with the question of whether the scroll
 * bar shows, then updates the bar, and last walks down the children from the scrolled start
 * position. Hidden children take no room.
 */
#include "UiLib/VerticalLayoutUI.h"

#include "LayoutMath.h"
#include "UiLib/ScrollBarUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"VerticalLayout") == 0)
        return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate)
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

    std::vector<int> heights;
    int needed = 0;
    bool barShown = verticalScrollBar_ != nullptr && verticalScrollBar_->IsVisible();
    // The bar takes width, which can change the estimated heights, which in turn decide whether
    // the bar is needed. A second pass measures again if the first one changed that decision; the
    // limit of two keeps the layout from flipping for ever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int width = area.right - area.left - (barShown ? verticalScrollBar_->GetFixedWidth() : 0);
        const int height = area.bottom - area.top;
        std::vector<LayoutSlot> slots;
        for (CControlUI* child : flow) {
            const RECT pad = child->GetPadding();
            LayoutSlot slot;
            slot.fixed = child->EstimateSize({width, height}).cy;
            slot.min = child->GetMinHeight();
            slot.max = child->GetMaxHeight();
            slot.margin = pad.top + pad.bottom;
            slots.push_back(slot);
        }
        // Padding lies between children, not around them: three children with padding 5 need 10.
        const int gaps = flow.empty() ? 0 : childPadding_ * static_cast<int>(flow.size() - 1);
        heights = ShareLength(slots, height, gaps);
        needed = gaps;
        for (size_t i = 0; i < slots.size(); ++i)
            needed += heights[i] + slots[i].margin;
        const bool want = verticalScrollBar_ != nullptr && needed > height;
        if (verticalScrollBar_ == nullptr || want == barShown)
            break;
        barShown = want;
    }
    ShowScrollBar(verticalScrollBar_, barShown);
    ProcessScrollBar(rcItem_, 0, needed);

    // Read only now, after the bar has its new visibility and range.
    const RECT inner = GetInnerRect();
    const int avail = inner.right - inner.left;
    int y = inner.top - GetScrollPos().cy;
    for (size_t i = 0; i < flow.size(); ++i) {
        CControlUI* child = flow[i];
        const RECT pad = child->GetPadding();
        int width = avail - pad.left - pad.right;
        const int fixedWidth = child->GetFixedWidth();
        // A fixed width smaller than the room wins. The minimum is applied last, so it beats a
        // smaller maximum. With 200 available, side paddings of 10 and a fixed width of 120, the
        // child gets 120 instead of 180.
        if (fixedWidth > 0 && fixedWidth < width)
            width = fixedWidth;
        width = std::max(child->GetMinWidth(), std::min(width, child->GetMaxWidth()));
        const RECT place = {inner.left + pad.left, y + pad.top, inner.left + pad.left + width,
                            y + pad.top + heights[i]};
        child->SetPos(place, false);
        y += heights[i] + pad.top + pad.bottom + childPadding_;
    }
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (items_[i]->IsVisible() && items_[i]->IsFloat())
            SetFloatPos(i);
}

}  // namespace UiLib

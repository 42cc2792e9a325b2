#include "UiLib/TileLayoutUI.h"

#include "AttributeParse.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

CTileLayoutUI::CTileLayoutUI() = default;

LPCTSTR CTileLayoutUI::GetClass() const { return L"TileLayoutUI"; }

LPVOID CTileLayoutUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"TileLayout") == 0)
        return static_cast<CTileLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

SIZE CTileLayoutUI::GetItemSize() const { return itemSize_; }

void CTileLayoutUI::SetItemSize(SIZE size)
{
    itemSize_ = size;
    NeedUpdate();
}

// Gives the count used by the last layout, not the one requested through SetColumns.
int CTileLayoutUI::GetColumns() const { return columns_; }

void CTileLayoutUI::SetColumns(int columns)
{
    // Zero means that the count is worked out from the item width; negative input is treated the
    // same.
    fixedColumns_ = columns < 0 ? 0 : columns;
    NeedUpdate();
}

void CTileLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    const std::vector<CControlUI*> flow = GetFlowChildren();
    int cellWidth = 0;
    std::vector<int> rowHeights;
    SizeFlow(true, [&](SIZE room) {
        const int width = std::max(0, static_cast<int>(room.cx));
        if (fixedColumns_ > 0)
            columns_ = fixedColumns_;
        else if (itemSize_.cx > 0)
            columns_ = std::max(1, (width + childPadding_) / static_cast<int>(itemSize_.cx + childPadding_));
        else
            columns_ = 1;
        cellWidth = itemSize_.cx > 0 ? static_cast<int>(itemSize_.cx)
                                     : std::max(0, (width - childPadding_ * (columns_ - 1)) / columns_);
        rowHeights.clear();
        for (size_t i = 0; i < flow.size(); i += columns_) {
            int h = static_cast<int>(itemSize_.cy);
            if (h <= 0)
                for (size_t k = i; k < flow.size() && k < i + columns_; ++k) {
                    const RECT pad = flow[k]->GetPadding();
                    h = std::max(h, static_cast<int>(flow[k]->EstimateSize({cellWidth, 0}).cy + pad.top + pad.bottom));
                }
            rowHeights.push_back(h);
        }
        int needed = 0;
        for (size_t r = 0; r < rowHeights.size(); ++r)
            needed += rowHeights[r] + (r > 0 ? childPadding_ : 0);
        return needed;
    });

    const RECT inner = GetInnerRect();
    int y = inner.top - GetScrollPos().cy;
    for (size_t i = 0; i < flow.size(); ++i) {
        const size_t row = i / columns_;
        const size_t col = i % columns_;
        if (col == 0 && row > 0)
            y += rowHeights[row - 1] + childPadding_;
        const int x = inner.left + static_cast<int>(col) * (cellWidth + childPadding_);
        const RECT pad = flow[i]->GetPadding();
        const RECT place = {x + pad.left, y + pad.top, x + cellWidth - pad.right, y + rowHeights[row] - pad.bottom};
        flow[i]->SetPos(place, false);
    }
    PlaceFloatingChildren();
}

void CTileLayoutUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name != nullptr && wcscmp(name, L"itemsize") == 0)
        SetItemSize(ParseSize(value));
    else if (name != nullptr && wcscmp(name, L"columns") == 0)
        SetColumns(_wtoi(value));
    else
        CContainerUI::SetAttribute(name, value);
}

}  // namespace UiLib

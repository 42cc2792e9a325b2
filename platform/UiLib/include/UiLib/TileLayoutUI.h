// CTileLayoutUI: children in rows of equal cells, left to right and top to bottom. The cell is
// the item size (itemsize attribute); without one, the width is the inner width divided by the
// column count and the height is the child's own fixed height.
#pragma once

#include "ContainerUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CTileLayoutUI : public CContainerUI {
public:
    CTileLayoutUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    SIZE GetItemSize() const;
    void SetItemSize(SIZE size);
    int GetColumns() const;    // the column count of the last layout
    void SetColumns(int columns);  // 0: as many cells as fit in the width

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    SIZE itemSize_ = {0, 0};
    int fixedColumns_ = 0;
    int columns_ = 1;
};

}  // namespace UiLib

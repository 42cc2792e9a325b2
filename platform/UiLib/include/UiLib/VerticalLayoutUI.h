// CVerticalLayoutUI: children stacked top to bottom. Children with a fixed height keep it; the
// height left over is shared by the others (within their minimum and maximum).
#pragma once

#include "ContainerUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace UiLib

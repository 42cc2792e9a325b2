// CHorizontalLayoutUI: children side by side, left to right. Children with a fixed width keep
// it; the width left over is shared by the others (within their minimum and maximum).
#pragma once

#include "ContainerUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace UiLib

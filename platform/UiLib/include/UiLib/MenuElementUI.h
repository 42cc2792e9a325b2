// CMenuElementUI: one item of a menu. It lights up under the mouse or the arrow keys; a left
// click or Enter chooses it: the menu hides, the main window gets the menu-click message with
// the element's name, and the menu closes.
#pragma once

#include "ContainerUI.h"
#include "UiLibExport.h"

namespace UiLib {

class CMenuUI;

class UILIB_API CMenuElementUI : public CContainerUI {
public:
    CMenuElementUI();
    ~CMenuElementUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;

    CMenuUI* GetMenu() const;
    bool IsHot() const;

    SIZE EstimateSize(SIZE available) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkColor(HDC hDC) override;
    void PaintText(HDC hDC) override;
    void SetText(LPCTSTR text) override;

protected:
    void SetHot(bool hot);
    void FocusNeighbour(int step);

    bool hot_ = false;
    bool pressed_ = false;
};

}  // namespace UiLib

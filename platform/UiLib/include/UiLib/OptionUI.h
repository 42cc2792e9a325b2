// COptionUI: a button with a selected state. Options of one group (per manager) are exclusive;
// an option without a group is a check box. Selecting sends "selectchanged" only when the state
// really changes: for a group option only when it becomes selected (the peers it deselects send
// nothing), for a check box on every change. A click sends "click", then selects a group option
// or toggles a check box.
#pragma once

#include "ButtonUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;

    LPCTSTR GetGroup() const;
    void SetGroup(LPCTSTR group);
    bool IsSelected() const;
    virtual void Selected(bool selected, bool triggerEvent = true);

    LPCTSTR GetSelectedImage() const;
    void SetSelectedImage(LPCTSTR image);
    LPCTSTR GetSelectedHotImage() const;
    void SetSelectedHotImage(LPCTSTR image);
    void SetSelectedTextColor(DWORD color);
    DWORD GetSelectedTextColor() const;
    void SetSelectedBkColor(DWORD color);
    DWORD GetSelectedBkColor() const;

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    void OnManagerChanged(CPaintManagerUI* oldManager) override;

    bool selected_ = false;
    CDuiString group_;
    CDuiString selectedImage_, selectedHotImage_;
    DWORD selectedTextColor_ = 0;
    DWORD selectedBkColor_ = 0;
};

}  // namespace UiLib

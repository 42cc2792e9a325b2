// CButtonUI: a label that is clicked. A left press and release inside it sends "click"
// (wParam 0); it shows one image per state (normal, hot, pushed, focused, disabled) and an
// optional fore image above it. A button bound to a tab layout selects that tab's page first.
#pragma once

#include "LabelUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CButtonUI : public CLabelUI {
public:
    CButtonUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool Activate() override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;

    LPCTSTR GetNormalImage() const;
    void SetNormalImage(LPCTSTR image);
    LPCTSTR GetHotImage() const;
    void SetHotImage(LPCTSTR image);
    LPCTSTR GetPushedImage() const;
    void SetPushedImage(LPCTSTR image);
    LPCTSTR GetFocusedImage() const;
    void SetFocusedImage(LPCTSTR image);
    LPCTSTR GetDisabledImage() const;
    void SetDisabledImage(LPCTSTR image);
    LPCTSTR GetForeImage() const;
    void SetForeImage(LPCTSTR image);
    LPCTSTR GetHotForeImage() const;
    void SetHotForeImage(LPCTSTR image);

    void SetHotTextColor(DWORD color);
    DWORD GetHotTextColor() const;
    void SetPushedTextColor(DWORD color);
    DWORD GetPushedTextColor() const;
    void SetHotBkColor(DWORD color);
    DWORD GetHotBkColor() const;

    // The tab layout (by name) and page this button selects when clicked; -1: none.
    void BindTabLayoutName(LPCTSTR name);
    void BindTabIndex(int index);
    LPCTSTR GetBindTabLayoutName() const;
    int GetBindTabLayoutIndex() const;

    UINT GetButtonState() const;  // UISTATE_* bits

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    void BindTriggerTabSel();

    UINT buttonState_ = 0;
    CDuiString normalImage_, hotImage_, pushedImage_, focusedImage_, disabledImage_;
    CDuiString foreImage_, hotForeImage_;
    DWORD hotTextColor_ = 0;
    DWORD pushedTextColor_ = 0;
    DWORD hotBkColor_ = 0;
    CDuiString bindTabLayoutName_;
    int bindTabIndex_ = -1;
};

}  // namespace UiLib

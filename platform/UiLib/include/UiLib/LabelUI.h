// CLabelUI: text in one of the manager's fonts. By default one line, left aligned, vertically
// centred, cut with an ellipsis when it does not fit.
#pragma once

#include "ControlUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CLabelUI : public CControlUI {
public:
    CLabelUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    void SetTextStyle(UINT style);  // DT_* flags
    UINT GetTextStyle() const;
    void SetTextColor(DWORD color);  // ARGB; 0 means the manager's default
    DWORD GetTextColor() const;
    void SetDisabledTextColor(DWORD color);
    DWORD GetDisabledTextColor() const;
    void SetFont(int id);  // -1: the manager's default font
    int GetFont() const;
    RECT GetTextPadding() const;
    void SetTextPadding(RECT padding);

    void PaintText(HDC hDC) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    // Draws the label's text in the given colour.
    void DrawLabelText(HDC hDC, DWORD color);

    DWORD textColor_ = 0;
    DWORD disabledTextColor_ = 0;
    int font_ = -1;
    UINT textStyle_ = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
    RECT rcTextPadding_ = {0, 0, 0, 0};
};

}  // namespace UiLib

// CProgressUI: a bar showing value between min and max. The fore image (or fore colour) covers
// the done part; stretched over it, or (isstretchfore="false") cut from the image unscaled.
#pragma once

#include "LabelUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CProgressUI : public CLabelUI {
public:
    CProgressUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    bool IsHorizontal() const;
    void SetHorizontal(bool horizontal = true);
    bool IsStretchForeImage() const;
    void SetStretchForeImage(bool stretch = true);
    int GetMinValue() const;
    void SetMinValue(int value);
    int GetMaxValue() const;
    void SetMaxValue(int value);
    int GetValue() const;
    virtual void SetValue(int value);  // clamped to min..max
    LPCTSTR GetForeImage() const;
    void SetForeImage(LPCTSTR image);
    DWORD GetForeColor() const;
    void SetForeColor(DWORD color);

    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    // The part of the item the done fraction covers (client coordinates).
    RECT DoneRect() const;

    bool horizontal_ = true;
    bool stretchForeImage_ = true;
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    CDuiString foreImage_;
    DWORD foreColor_ = 0;
};

}  // namespace UiLib

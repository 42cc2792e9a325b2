// CSliderUI: a progress bar with a thumb that the user drags or clicks to set the value; a
// change made by the user sends "valuechanged".
#pragma once

#include "ProgressUI.h"
#include "UiLibExport.h"

namespace UiLib {

class UILIB_API CSliderUI : public CProgressUI {
public:
    CSliderUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    void SetThumbSize(SIZE size);
    SIZE GetThumbSize() const;
    RECT GetThumbRect() const;
    LPCTSTR GetThumbImage() const;
    void SetThumbImage(LPCTSTR image);
    LPCTSTR GetThumbHotImage() const;
    void SetThumbHotImage(LPCTSTR image);
    LPCTSTR GetThumbPushedImage() const;
    void SetThumbPushedImage(LPCTSTR image);
    int GetChangeStep() const;
    void SetChangeStep(int step);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    int ValueFromPoint(POINT pt) const;

    SIZE thumbSize_ = {10, 10};
    UINT thumbState_ = 0;
    int step_ = 1;
    CDuiString thumbImage_, thumbHotImage_, thumbPushedImage_;
};

}  // namespace UiLib

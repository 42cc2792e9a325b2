// CScrollBarUI: the scroll bar of a container: two arrow buttons, a track and a thumb that
// can be dragged. It changes its owner's scroll position.
#pragma once

#include "ControlUI.h"
#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class CContainerUI;

class UILIB_API CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    CContainerUI* GetOwner() const;
    void SetOwner(CContainerUI* owner);

    bool IsHorizontal() const;
    void SetHorizontal(bool horizontal = true);
    int GetScrollRange() const;
    void SetScrollRange(int range);
    int GetScrollPos() const;
    void SetScrollPos(int pos);  // clamped to 0..range
    int GetLineSize() const;
    void SetLineSize(int size);

    bool GetShowButton1() const;
    void SetShowButton1(bool show);
    bool GetShowButton2() const;
    void SetShowButton2(bool show);
    void SetButton1NormalImage(LPCTSTR image);
    void SetButton1HotImage(LPCTSTR image);
    void SetButton1PushedImage(LPCTSTR image);
    void SetButton2NormalImage(LPCTSTR image);
    void SetButton2HotImage(LPCTSTR image);
    void SetButton2PushedImage(LPCTSTR image);
    void SetThumbNormalImage(LPCTSTR image);
    void SetThumbHotImage(LPCTSTR image);
    void SetThumbPushedImage(LPCTSTR image);
    void SetRailNormalImage(LPCTSTR image);  // drawn over the thumb
    void SetBkNormalImage(LPCTSTR image);    // the track behind the thumb
    LPCTSTR GetThumbNormalImage() const;
    LPCTSTR GetRailNormalImage() const;
    LPCTSTR GetBkNormalImage() const;
    void SetThumbColor(DWORD color);  // used when no thumb image is set

    // The thumb's rectangle (client coordinates), for tests and derived painting.
    RECT GetThumbRect() const;

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

private:
    enum Part { kNone, kButton1, kButton2, kThumb, kTrackBefore, kTrackAfter };
    Part HitPart(POINT pt) const;
    void Step(Part part);
    void PaintPart(HDC hDC, const RECT& rc, Part part, const CDuiString& normal, const CDuiString& hot,
                   const CDuiString& pushed);

    CContainerUI* owner_ = nullptr;  // not owned
    bool horizontal_ = false;
    int range_ = 100;
    int pos_ = 0;
    int lineSize_ = 8;
    bool showButton1_ = true;
    bool showButton2_ = true;
    RECT rcButton1_ = {0, 0, 0, 0};
    RECT rcButton2_ = {0, 0, 0, 0};
    RECT rcThumb_ = {0, 0, 0, 0};
    Part hotPart_ = kNone;
    Part pressedPart_ = kNone;
    POINT dragStart_ = {0, 0};
    int dragStartPos_ = 0;
    CDuiString button1Normal_, button1Hot_, button1Pushed_;
    CDuiString button2Normal_, button2Hot_, button2Pushed_;
    CDuiString thumbNormal_, thumbHot_, thumbPushed_;
    CDuiString railNormal_;
    CDuiString bkNormal_;
    DWORD thumbColor_ = 0xFFC2C2C2;
};

}  // namespace UiLib

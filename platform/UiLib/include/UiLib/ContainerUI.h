// CContainerUI: a control holding child controls, which it owns and deletes. The plain
// container gives every child its whole inner rectangle; the layouts derive from it. A
// container may have a vertical and a horizontal scroll bar; floating children are placed by
// their own offset and size and do not scroll.
#pragma once

#include "ControlUI.h"
#include "UiLibExport.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace UiLib {

class CScrollBarUI;

class IContainerUI {
public:
    virtual CControlUI* GetItemAt(int index) const = 0;
    virtual int GetItemIndex(CControlUI* control) const = 0;
    virtual bool SetItemIndex(CControlUI* control, int index) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    virtual bool Remove(CControlUI* control) = 0;  // deletes the control
    virtual bool RemoveAt(int index) = 0;
    virtual void RemoveAll() = 0;

protected:
    ~IContainerUI() = default;
};

class UILIB_API CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    // The first control with this name in the subtree below this container, or NULL.
    CControlUI* FindSubControl(LPCTSTR name);

    void DoEvent(TEventUI& event) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetMouseEnabled(bool enable = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) override;

    virtual RECT GetInset() const;  // space between the border and the children
    virtual void SetInset(RECT inset);
    virtual int GetChildPadding() const;  // space between two children of a layout
    virtual void SetChildPadding(int padding);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool enable = true);

    // The rectangle the children share: the item minus inset and visible scroll bars.
    RECT GetInnerRect() const;

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

    // Scrolling. Positions are in pixels of content scrolled out at the top or left.
    virtual SIZE GetScrollPos() const;
    virtual SIZE GetScrollRange() const;
    virtual void SetScrollPos(SIZE pos);
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void LineLeft();
    virtual void LineRight();
    virtual void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false);
    virtual CScrollBarUI* GetVerticalScrollBar() const;  // NULL without one
    virtual CScrollBarUI* GetHorizontalScrollBar() const;

protected:
    // Places the floating child at index inside this container.
    void SetFloatPos(int index);
    // Updates the scroll bars for a content of this size and places them.
    void ProcessScrollBar(RECT rc, int cxRequired, int cyRequired);
    // Shows or hides a scroll bar during layout, without asking for another layout pass.
    static void ShowScrollBar(CScrollBarUI* bar, bool show);

    // What the layouts share. The flow is the visible children that do not float, in order.
    std::vector<CControlUI*> GetFlowChildren() const;
    // Sizes the flow along the axis of one scroll bar: measure gets the room inside the inset
    // (less the bar while it is shown) and gives the length the flow needs along that axis.
    // When the answer changes whether the bar is needed, the flow is measured once more with
    // the bar's new state; then the bar is shown or hidden and the scroll range set.
    void SizeFlow(bool vertical, const std::function<int(SIZE room)>& measure);
    // Places every visible floating child by its own offset and size.
    void PlaceFloatingChildren();
    // One row (horizontal) or column of the flow: lengths along the line shared by ShareLength,
    // the other side from the inner rectangle within the child's fixed, min and max size.
    void LayOutLine(bool horizontal);

    std::vector<CControlUI*> items_;  // owned
    RECT rcInset_ = {0, 0, 0, 0};
    int childPadding_ = 0;
    bool mouseChildEnabled_ = true;
    CScrollBarUI* verticalScrollBar_ = nullptr;    // owned
    CScrollBarUI* horizontalScrollBar_ = nullptr;  // owned
};

}  // namespace UiLib

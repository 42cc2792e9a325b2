// CControlUI: the windowless control every skin element is made of. A control lives in the
// tree of one paint manager, which owns its painting, hit-testing, hover, capture, focus and
// timers. Rectangles are in client coordinates of the manager's window unless said otherwise.
#pragma once

#include "Delegate.h"
#include "DuiString.h"
#include "UiEvents.h"
#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class CPaintManagerUI;
class CDuiTimerSource;

class UILIB_API CControlUI {
public:
    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    virtual CDuiString GetName() const;
    virtual void SetName(LPCTSTR name);
    virtual LPCTSTR GetClass() const;
    // The control viewed as the named interface ("Control", "Button", ...), or NULL.
    virtual LPVOID GetInterface(LPCTSTR name);
    // Activates the control as a click would; false when it is disabled or hidden.
    virtual bool Activate();

    virtual CPaintManagerUI* GetManager() const;
    // Attaches the control (and, for containers, its subtree) to a manager. With init, each
    // control not initialised yet runs DoInit once, provided the manager has a window.
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    virtual CControlUI* GetParent() const;

    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR text);

    // Colours are ARGB; an alpha of 0 paints nothing.
    DWORD GetBkColor() const;
    void SetBkColor(DWORD color);
    LPCTSTR GetBkImage() const;
    void SetBkImage(LPCTSTR image);  // kept exactly as given; an image that does not load draws nothing
    DWORD GetBorderColor() const;
    void SetBorderColor(DWORD color);
    int GetBorderSize() const;
    void SetBorderSize(int size);

    // Draws an image string inside this control's rectangle (see the skin dialect).
    bool DrawImage(HDC hDC, LPCTSTR image, LPCTSTR modify = nullptr);

    virtual const RECT& GetPos() const;
    // Places the control. On a floating control the new place is also kept relative to the
    // parent, so later layout passes leave it there.
    virtual void SetPos(RECT rc, bool needInvalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;  // outer margins inside the parent's layout
    virtual void SetPadding(RECT padding);
    virtual SIZE GetFixedXY() const;  // a floating control's offset from its parent's top-left
    virtual void SetFixedXY(SIZE xy);
    virtual int GetFixedWidth() const;  // 0: the layout decides
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);
    // The size the control wants inside 'available'; 0 in a dimension means "stretch".
    virtual SIZE EstimateSize(SIZE available);

    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR text);
    const CDuiString& GetUserData() const;
    void SetUserData(LPCTSTR text);
    UINT_PTR GetTag() const;
    void SetTag(UINT_PTR tag);

    virtual bool IsVisible() const;  // shown and every container above it shown
    virtual void SetVisible(bool visible = true);
    // Set by containers on their subtree when they are hidden or shown.
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool enable = true);
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool enable = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool enable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    // True for controls that take keyboard focus with the Tab key (edits).
    virtual bool IsTabStop() const;
    virtual bool IsFloat() const;
    virtual void SetFloat(bool floating = true);

    // Walks this control (and a container's subtree) and gives the first control for which
    // proc gives non-NULL.
    virtual CControlUI* FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags);

    void Invalidate();
    bool IsUpdateNeeded() const;
    void NeedUpdate();        // this control's layout changed
    void NeedParentUpdate();  // this control's size or visibility changed

    // Runs DoInit once; SetManager calls it.
    void Init();
    virtual void DoInit();

    // Runs the OnEvent delegates, then DoEvent unless one of them gave false.
    void Event(TEventUI& event);
    // Handles set-cursor, focus and timer events; passes other events on to the parent.
    virtual void DoEvent(TEventUI& event);

    // Unknown attributes are ignored.
    virtual void SetAttribute(LPCTSTR name, LPCTSTR value);
    // Applies a list of name="value" pairs.
    CControlUI* ApplyAttributeList(LPCTSTR list);

    virtual void DoPaint(HDC hDC, const RECT& rcPaint);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);

    // The control's own timer source (made on first use, destroyed with the control).
    CDuiTimerSource& GetTimerSource();

    CEventSource OnInit;     // param: this control
    CEventSource OnDestroy;  // param: this control
    CEventSource OnEvent;    // param: TEventUI*
    CEventSource OnNotify;   // param: TNotifyUI*, run before the manager's notifiers

protected:
    // For derived controls: the manager's window handle, or NULL.
    HWND GetManagerWindow() const;
    // Called when the control joins or leaves a manager (option groups, ...).
    virtual void OnManagerChanged(CPaintManagerUI* oldManager);

    CPaintManagerUI* manager_ = nullptr;  // not owned
    CControlUI* parent_ = nullptr;        // not owned
    CDuiString name_;
    CDuiString text_;
    CDuiString toolTip_;
    CDuiString userData_;
    CDuiString bkImage_;
    UINT_PTR tag_ = 0;
    RECT rcItem_ = {0, 0, 0, 0};
    RECT rcPadding_ = {0, 0, 0, 0};
    SIZE xyFixed_ = {0, 0};
    SIZE cxyFixed_ = {0, 0};
    SIZE cxyMin_ = {0, 0};
    SIZE cxyMax_ = {9999, 9999};
    DWORD bkColor_ = 0;
    DWORD borderColor_ = 0;
    int borderSize_ = 0;
    bool visible_ = true;
    bool internVisible_ = true;
    bool enabled_ = true;
    bool mouseEnabled_ = true;
    bool keyboardEnabled_ = true;
    bool focused_ = false;
    bool float_ = false;
    bool updateNeeded_ = true;
    bool inited_ = false;

private:
    friend class CContainerUI;

    bool layoutPlacing_ = false;  // set while the parent's layout places a floating control
    CDuiTimerSource* timerSource_ = nullptr;  // owned
};

}  // namespace UiLib

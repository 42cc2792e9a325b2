// The event record handed to controls, the notification record handed to notifiers, and the
// interfaces around them.
#pragma once

#include "DuiString.h"
#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class CControlUI;

// Event numbers. Keyboard events go to the focused control, mouse events to the control under
// the mouse (or the one holding the capture); events a control does not handle go on to its
// parent with the same record. Enter and leave are sent to each control of the hover chain and
// are not passed on.
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,        // 3, wParam = virtual key
    UIEVENT_KEYUP,
    UIEVENT_CHAR,           // chKey = the character
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,      // 9
    UIEVENT_MOUSELEAVE,     // 10
    UIEVENT_MOUSEENTER,     // 11
    UIEVENT_MOUSEHOVER,     // 12, the mouse rested on the control (shows its tooltip)
    UIEVENT_BUTTONDOWN,     // 13, left button
    UIEVENT_BUTTONUP,       // 14
    UIEVENT_RBUTTONDOWN,    // 15
    UIEVENT_DBLCLICK,       // 16
    UIEVENT_CONTEXTMENU,    // 17
    UIEVENT_SCROLLWHEEL,    // 18, wParam = SB_LINEUP or SB_LINEDOWN
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,      // 20
    UIEVENT_SETFOCUS,       // 21
    UIEVENT_WINDOWSIZE,     // 22, sent to the root when the window's size changes
    UIEVENT_SETCURSOR,      // 23
    UIEVENT_TIMER,          // 24, wParam = the control's timer id
    UIEVENT__LAST,
};

static_assert(UIEVENT_KEYDOWN == 3 && UIEVENT_MOUSELEAVE == 10 && UIEVENT_MOUSEENTER == 11 &&
                  UIEVENT_BUTTONDOWN == 13 && UIEVENT_RBUTTONDOWN == 15 && UIEVENT_SETCURSOR == 23 &&
                  UIEVENT_TIMER == 24,
              "event numbers are part of the library's contract");

// Control states (bits).
enum {
    UISTATE_FOCUSED = 0x01,
    UISTATE_SELECTED = 0x02,
    UISTATE_DISABLED = 0x04,
    UISTATE_HOT = 0x08,
    UISTATE_PUSHED = 0x10,
    UISTATE_READONLY = 0x20,
    UISTATE_CAPTURED = 0x40,
};

// Flags of CControlUI::FindControl.
enum {
    UIFIND_ALL = 0x00,
    UIFIND_VISIBLE = 0x01,
    UIFIND_ENABLED = 0x02,
    UIFIND_HITTEST = 0x04,    // data is a POINT*: only controls under it, topmost first
    UIFIND_MOUSE = 0x08,      // skip controls that take no mouse input
    UIFIND_ME_FIRST = 0x8000,  // test the container before its children
};

typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI* control, LPVOID data);

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};  // client coordinates of the paint window
    TCHAR chKey = 0;
    WORD wKeyState = 0;      // MK_* for mouse events
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TNotifyUI {
    CDuiString sType;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual void Notify(TNotifyUI& msg) = 0;

protected:
    ~INotifyUI() = default;
};

// Sees window messages before the controls do; sets handled to stop them there.
class IMessageFilterUI {
public:
    virtual LRESULT MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;

protected:
    ~IMessageFilterUI() = default;
};

// The role of a class that receives notifications through INotifyUI (windows and pages).
class CNotifyPump {
protected:
    ~CNotifyPump() = default;
};

}  // namespace UiLib

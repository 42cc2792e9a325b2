// CPaintManagerUI: owns one window's tree of controls and everything windowless controls need:
// layout and painting, hit-testing, hover, mouse capture, keyboard focus, control timers,
// notifications, fonts, images and the skin's resources.
//
// A manager can sit on any window, also a message-only one (HWND_MESSAGE): then nothing paints
// by itself, but UpdateLayout, PaintTo and MessageHandler drive it, which is how the tests run
// without a display. All of it belongs to the thread that made the window.
#pragma once

#include "DuiString.h"
#include "UiEvents.h"
#include "UiLibExport.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

namespace UiLib {

class CControlUI;
class CMarkup;

// A decoded image: a 32-bit premultiplied top-down DIB.
struct TImageInfo {
    HBITMAP hBitmap = nullptr;  // owned by the manager's image cache
    int nX = 0;
    int nY = 0;
    bool alphaChannel = false;  // some pixel is not opaque
    DWORD mask = 0;             // colour made transparent, 0 for none
};

struct TFontInfo {
    HFONT hFont = nullptr;  // owned by the manager
    CDuiString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    TEXTMETRIC tm = {};
};

// Sent to the window of a manager that got an asynchronous notification.
constexpr UINT WM_UILIB_ASYNCNOTIFY = WM_APP + 0x3A1;

struct ImageDrawInfo;

class UILIB_API CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();  // deletes the tree
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    void Init(HWND hWnd);
    HWND GetPaintWindow() const;
    POINT GetMousePos() const;
    SIZE GetClientSize() const;

    // Window attributes from the skin.
    SIZE GetInitSize() const;
    void SetInitSize(int cx, int cy);  // WindowImplBase gives its window this size
    RECT GetCaptionRect() const;       // left, top, inset from the right, bottom
    void SetCaptionRect(const RECT& rc);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);

    // The module whose folder holds the program and whose resources hold zip skins and icons.
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE hInstance);
    static CDuiString GetInstancePath();  // with a trailing backslash
    // The process-wide folder relative skin and image names are found in; a missing trailing
    // backslash is added.
    static CDuiString GetResourcePath();
    static void SetResourcePath(LPCTSTR path);
    // Runs the thread's message loop until WM_QUIT.
    static void MessageLoop();
    // Offers a queued message to the pre-message filters of the manager whose window gets it.
    static bool TranslateMessage(const LPMSG pMsg);

    // Skin files and images of this manager are read from this zip archive (a copy is kept)
    // before the resource folder is tried. False when the bytes are no zip archive.
    bool SetResourceZip(const void* data, size_t size);
    bool HasResourceZip() const;
    // Reads a skin resource: a relative name from the zip (when there is one) or the resource
    // folder, an absolute path as it is. On failure 'where' names what was tried.
    bool ReadResource(LPCTSTR name, std::vector<BYTE>& bytes, CDuiString& where) const;

    bool AttachDialog(CControlUI* root);  // the previous root is deleted
    CControlUI* GetRoot() const;
    // Attaches a control to this manager below parent (NULL: its current parent).
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Forgets a control that is going away: hover, capture, focus, timers, groups, notifiers.
    void ReapObjects(CControlUI* control);

    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCTSTR name) const;  // the first in tree order
    CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, LPCTSTR name) const;
    CControlUI* FindSubControlByClass(CControlUI* parent, LPCTSTR className, int index = 0) const;

    // Layout and painting.
    void NeedUpdate();
    bool IsUpdateNeeded() const;
    void Invalidate();
    void Invalidate(const RECT& rc);
    // Lays the tree out now when that is pending; the first time also sends "windowinit".
    void UpdateLayout();
    // Paints the area rc of the tree into hdc (a DC with the window's client coordinates).
    void PaintTo(HDC hdc, const RECT& rc);

    // Focus and capture.
    CControlUI* GetFocus() const;
    void SetFocus(CControlUI* control);
    bool SetNextTabControl(bool forward = true);
    CControlUI* GetHover() const;      // the control under the mouse
    CControlUI* GetCaptured() const;   // the control pressed with the left button
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;

    // Control timers: per (control, id); delivered to the control as UIEVENT_TIMER, wParam = id.
    bool SetTimer(CControlUI* control, UINT id, UINT elapse);
    bool KillTimer(CControlUI* control, UINT id);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();

    // Notifications: the sender's OnNotify delegates run first, then the notifiers in the order
    // they were added. A notifier added or removed during a notification takes effect for the
    // next one; when the sender goes away during a notification, the notification stops.
    bool AddNotifier(INotifyUI* notifier);
    bool RemoveNotifier(INotifyUI* notifier);
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* sender, LPCTSTR type, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);

    // Filters: pre-message filters see keyboard messages from the message loop before they
    // are dispatched; message filters see every message of the window before the controls.
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);

    // Option groups (exclusive options) of this manager.
    bool AddOptionGroup(LPCTSTR group, CControlUI* control);
    const std::vector<CControlUI*>* GetOptionGroup(LPCTSTR group) const;
    void RemoveOptionGroup(LPCTSTR group, CControlUI* control);

    // Fonts by id; -1 and unknown ids give the default font.
    HFONT AddFont(int id, LPCTSTR name, int size, bool bold, bool underline, bool italic);
    bool HasFont(int id) const;
    HFONT GetFont(int id) const;
    const TFontInfo* GetFontInfo(int id) const;
    void SetDefaultFont(LPCTSTR name, int size, bool bold, bool underline, bool italic);
    DWORD GetDefaultFontColor() const;
    void SetDefaultFontColor(DWORD color);
    DWORD GetDefaultDisabledColor() const;
    void SetDefaultDisabledColor(DWORD color);

    // Images, decoded once per name and mask; NULL when the name does not load.
    const TImageInfo* GetImage(LPCTSTR name, DWORD mask = 0);
    // Parsed form of an image string, cached per string.
    const ImageDrawInfo* GetImageDrawInfo(LPCTSTR imageString);

    // Attribute lists applied to every control of a class before its own attributes.
    void AddDefaultAttributeList(LPCTSTR controlClass, LPCTSTR list);
    LPCTSTR GetDefaultAttributeList(LPCTSTR controlClass) const;

    // The window messages the controls need; true when handled (the result in lRes).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

private:
    struct TimerInfo;
    struct Notifier;
    struct Impl;

    void SetHover(CControlUI* control, POINT pt);
    void SendEvent(CControlUI* control, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0,
                   TCHAR key = 0);
    void DoPaint();
    void ShowToolTip();
    void HideToolTip();
    static CPaintManagerUI* FromWindow(HWND hwnd);

    std::unique_ptr<Impl> impl_;
};

}  // namespace UiLib

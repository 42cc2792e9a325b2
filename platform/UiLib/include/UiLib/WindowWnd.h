// CWindowWnd: a Win32 window bound to a C++ object. The window class is registered under
// GetWindowClassName() exactly (other programs find windows by it); the object is bound at
// WM_NCCREATE and every message goes to the virtual HandleMessage. OnFinalMessage runs after
// WM_NCDESTROY, once no message of the window is being handled any more, so an object may
// delete itself there.
#pragma once

#include "DuiString.h"
#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class UILIB_API CWindowWnd {
public:
    CWindowWnd();
    // A window still alive is destroyed without calling back into the object.
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const;
    operator HWND() const;
    static CWindowWnd* FromHandle(HWND hwnd);  // the object bound to a window, or NULL

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, const RECT& rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
    HWND Subclass(HWND hWnd);
    void Unsubclass();

    void ShowWindow(bool show = true, bool takeFocus = true);
    // Runs the window modally: the owner is disabled while the window lives, every message of
    // the thread is dispatched, and the result is the code given to Close. A WM_QUIT ends the
    // loop and is posted again for the outer loop (the result is then 0).
    UINT ShowModal();
    // Posts WM_CLOSE with the code, so it is safe inside the window's own handlers.
    void Close(UINT nRet = IDOK);
    // Centres over the owner when it is visible and not minimised, else on the work area.
    void CenterWindow();
    void SetIcon(UINT nRes);
    void ResizeClient(int cx = -1, int cy = -1);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    virtual LPCTSTR GetSuperClassName() const;
    virtual UINT GetClassStyle() const;
    virtual void OnFinalMessage(HWND hWnd);

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT Dispatch(CWindowWnd* self, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    WNDPROC m_OldWndProc = ::DefWindowProc;
    bool m_bSubclassed = false;

private:
    int depth_ = 0;             // nesting of messages being handled
    bool finalPending_ = false;  // WM_NCDESTROY seen, OnFinalMessage not run yet
    UINT* modalResult_ = nullptr;  // the running ShowModal's result
    HWND modalOwner_ = nullptr;
};

}  // namespace UiLib

/*
 * Ties a C++ object to a Win32 window: one of its own class, a superclassed one, or an existing
 * window taken over by Subclass. WindowProc or ControlProc finds the object from the handle and
 * passes the message to Dispatch, which calls the virtual HandleMessage. Dispatch also tracks
 * nesting, so that OnFinalMessage runs after the last handler of a destroyed window has returned
 * and may delete the object. ShowModal runs a message loop of its own and gets its result from
 * WM_CLOSE, which Close posts.
 */
#include "UiLib/WindowWnd.h"

#include "ResourcePath.h"
#include "UiLib/PaintManagerUI.h"

namespace UiLib {

namespace {

constexpr LPCWSTR kSelfProp = L"UiLib.CWindowWnd";  // the object of a subclassed window

}  // namespace

CWindowWnd::CWindowWnd() = default;

// Also destroys a window that was taken over by Subclass, even after Unsubclass, which leaves
// m_hWnd set.
CWindowWnd::~CWindowWnd()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        // The object is going: the window must not call back into it.
        if (m_bSubclassed)
            Unsubclass();
        else
            ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        HWND hwnd = m_hWnd;
        m_hWnd = nullptr;
        ::DestroyWindow(hwnd);
    }
}

HWND CWindowWnd::GetHWND() const { return m_hWnd; }

CWindowWnd::operator HWND() const { return m_hWnd; }

CWindowWnd* CWindowWnd::FromHandle(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    // Subclassed and superclassed windows carry the property. Otherwise the user data is read only
    // if the procedure is ours, since a foreign window may keep something else there.
    if (CWindowWnd* self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kSelfProp)))
        return self;
    WNDPROC proc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    if (proc != WindowProc)
        return nullptr;
    return reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LPCTSTR CWindowWnd::GetSuperClassName() const { return nullptr; }

UINT CWindowWnd::GetClassStyle() const { return 0; }

bool CWindowWnd::RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassW(&wc) != 0)
        return true;
    // The class stays registered after the first window, so a later registration is expected to
    // fail this way.
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
    // A class copied from an existing one (GetSuperClassName), its procedure behind ours.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
        !::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc))
        return false;
    // Stored before the registration, which fails for a second window of the class: each object
    // needs the original procedure, because HandleMessage calls it.
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassExW(&wc) != 0)
        return true;
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, const RECT& rc, HMENU hMenu)
{
    // Edges become a size: {10, 20, 110, 70} gives 100 by 50.
    return Create(hwndParent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU hMenu)
{
    if (GetSuperClassName() != nullptr ? !RegisterSuperclass() : !RegisterWindowClass())
        return nullptr;
    // The window procedure sets m_hWnd at WM_NCCREATE. Nothing of this object is touched after
    // the call: a window whose WM_CREATE fails is destroyed inside it, and its object may have
    // deleted itself in OnFinalMessage by the time the call returns.
    return ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, hwndParent, hMenu,
                             CPaintManagerUI::GetInstance(), this);
}

// Takes over an existing window: its messages go to ControlProc, and what HandleMessage passes on
// goes to the old procedure. Returns null for a handle that is no window or whose procedure cannot
// be replaced.
HWND CWindowWnd::Subclass(HWND hWnd)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return nullptr;
    m_OldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
    if (m_OldWndProc == nullptr)
        return nullptr;
    ::SetPropW(hWnd, kSelfProp, this);
    m_bSubclassed = true;
    m_hWnd = hWnd;
    return m_hWnd;
}

// Gives the window its old procedure back but keeps m_hWnd. m_OldWndProc falls back to
// DefWindowProcW, so HandleMessage still has a procedure to call.
void CWindowWnd::Unsubclass()
{
    if (!m_bSubclassed || m_hWnd == nullptr)
        return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_OldWndProc));
    ::RemovePropW(m_hWnd, kSelfProp);
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    if (m_hWnd == nullptr)
        return;
    ::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// Shows the window with its owner disabled and pumps messages until the window is gone. Returns
// the value from WM_CLOSE, or 0 if there is no window or WM_QUIT arrives. The result lives in this
// stack frame, and modalResult_ points Dispatch to it.
UINT CWindowWnd::ShowModal()
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return 0;
    // Copied because OnFinalMessage may delete this object inside the loop; after that, only
    // locals may be used.
    HWND hwnd = m_hWnd;
    UINT result = 0;
    modalResult_ = &result;
    modalOwner_ = ::GetWindow(hwnd, GW_OWNER);
    HWND owner = modalOwner_;
    ::ShowWindow(hwnd, SW_SHOWNORMAL);
    if (owner != nullptr)
        ::EnableWindow(owner, FALSE);
    MSG msg = {};
    bool quit = false;
    while (::IsWindow(hwnd)) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // 0 is WM_QUIT and -1 an error. Both end the loop, but only WM_QUIT is posted again below.
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // WM_CLOSE normally re-enabled the owner already (before the window went, so the owner
    // gets the activation); a WM_QUIT leaves the window alive and needs it done here.
    if (::IsWindow(hwnd) && CWindowWnd::FromHandle(hwnd) == this) {
        // The window and its object live on here, so the object must drop its pointer to the local
        // result.
        modalResult_ = nullptr;
        modalOwner_ = nullptr;
    }
    if (owner != nullptr && !::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
    }
    // The outer loop has to see WM_QUIT as well, or it would keep running.
    if (quit)
        ::PostQuitMessage(static_cast<int>(msg.wParam));
    return quit ? 0 : result;
}

// Posted, not sent, so this returns before the window closes. nRet travels as wParam and becomes
// the result of ShowModal.
void CWindowWnd::Close(UINT nRet)
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        ::PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

void CWindowWnd::CenterWindow()
{
    if (m_hWnd == nullptr)
        return;
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    const int cx = rcWindow.right - rcWindow.left;
    const int cy = rcWindow.bottom - rcWindow.top;
    HWND owner = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) != 0 ? ::GetParent(m_hWnd)
                                                                       : ::GetWindow(m_hWnd, GW_OWNER);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(owner != nullptr ? owner : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
    RECT area = mi.rcWork;
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &area);
    // An area from 100 to 500 and a width of 200 give (600 - 200) / 2 = 200, with 100 free on each
    // side.
    int x = (area.left + area.right - cx) / 2;
    int y = (area.top + area.bottom - cy) / 2;
    // Keep it on the work area.
    if (x + cx > mi.rcWork.right)
        x = mi.rcWork.right - cx;
    if (y + cy > mi.rcWork.bottom)
        y = mi.rcWork.bottom - cy;
    // The left and top checks come last, so a window larger than the work area keeps its upper
    // left corner visible.
    if (x < mi.rcWork.left)
        x = mi.rcWork.left;
    if (y < mi.rcWork.top)
        y = mi.rcWork.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes)
{
    if (m_hWnd == nullptr)
        return;
    HINSTANCE instance = CPaintManagerUI::GetInstance();
    // LR_SHARED handles belong to the system, so they are not destroyed here.
    HICON big = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                                ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                                LR_DEFAULTCOLOR | LR_SHARED));
    HICON small = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                                  ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                  LR_DEFAULTCOLOR | LR_SHARED));
    if (big != nullptr)
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (small != nullptr)
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void CWindowWnd::ResizeClient(int cx, int cy)
{
    if (m_hWnd == nullptr)
        return;
    RECT rc;
    if (!::GetClientRect(m_hWnd, &rc))
        return;
    // -1 keeps the present size. The client rectangle starts at 0, so right and bottom are its
    // width and height.
    if (cx != -1)
        rc.right = cx;
    if (cy != -1)
        rc.bottom = cy;
    const DWORD style = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    // For a child window the menu handle holds its id, so GetMenu is asked only for other windows.
    if (!::AdjustWindowRectEx(&rc, style, !(style & WS_CHILD) && ::GetMenu(m_hWnd) != nullptr, exStyle))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// The end of the chain for overrides. In a subclassed or superclassed window m_OldWndProc is the
// original procedure.
LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd* self = nullptr;
    // The object pointer arrives with WM_NCCREATE, from Create. Earlier messages such as
    // WM_GETMINMAXINFO find no object and get the default treatment.
    if (uMsg == WM_NCCREATE) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    }
    if (self == nullptr)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return Dispatch(self, hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd* self = static_cast<CWindowWnd*>(::GetPropW(hWnd, kSelfProp));
    // A subclassed window already has the property; a superclassed one gets it here, from the
    // creation data.
    if (uMsg == WM_NCCREATE && self == nullptr) {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        self = static_cast<CWindowWnd*>(cs->lpCreateParams);
        if (self != nullptr) {
            self->m_hWnd = hWnd;
            ::SetPropW(hWnd, kSelfProp, self);
        }
    }
    if (self == nullptr)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return Dispatch(self, hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::Dispatch(CWindowWnd* self, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // WM_CLOSE of a modal window gives the loop its result, and the owner comes back before
    // the window goes away (so the owner gets the activation).
    const bool modalClose = uMsg == WM_CLOSE && self->modalResult_ != nullptr;
    if (modalClose) {
        *self->modalResult_ = static_cast<UINT>(wParam);
        if (self->modalOwner_ != nullptr)
            ::EnableWindow(self->modalOwner_, TRUE);
    }
    // Nested messages raise this further. If handling WM_CLOSE destroys the window, WM_NCDESTROY
    // runs at depth 2 and only sets finalPending_; OnFinalMessage follows once WM_CLOSE is back at
    // depth 0.
    ++self->depth_;
    const LRESULT result = self->HandleMessage(uMsg, wParam, lParam);
    // The object is used again from here on, so a handler must not delete it; OnFinalMessage is
    // the place for that.
    --self->depth_;
    if (modalClose) {
        if (::IsWindow(hWnd) && self->m_hWnd == hWnd) {
            if (self->modalOwner_ != nullptr)  // the window refused to close: still modal
                ::EnableWindow(self->modalOwner_, FALSE);
        } else {
            self->modalResult_ = nullptr;
            self->modalOwner_ = nullptr;
        }
    }
    if (uMsg == WM_NCDESTROY) {
        // Undone after HandleMessage, so the old procedure still sees WM_NCDESTROY.
        if (self->m_bSubclassed) {
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->m_OldWndProc));
            ::RemovePropW(hWnd, kSelfProp);
            self->m_bSubclassed = false;
        } else {
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        }
        self->m_hWnd = nullptr;
        self->finalPending_ = true;
    }
    if (self->finalPending_ && self->depth_ == 0) {
        // Runs once nothing of this window is on the stack any more; may delete the object.
        self->finalPending_ = false;
        self->OnFinalMessage(hWnd);
    }
    return result;
}

}  // namespace UiLib

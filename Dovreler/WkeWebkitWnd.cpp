/*
 * Connects a Win32 child window to a wke view in both directions. Input, size and timer messages
 * enter through HandleMessage and go on to the view. The view's drawing comes back through
 * OnBufUpdated, which marks the changed area invalid, and OnPaint then copies that area from the
 * view's own DC. The handlers share view_, which is null before creation and after destruction, so
 * each one tests it before use. Teardown passes from WM_DESTROY to OnFinalMessage, where the
 * object frees itself.
 */
#include "WkeWebkitWnd.h"

#include "WkeWebkitUI.h"

#include <imm.h>
#include <windowsx.h>

namespace {

constexpr UINT_PTR kUpdateTimer = 1;
constexpr UINT kUpdateMs = 50;

// The view takes the mouse in this fixed area of the window; elsewhere the capture is let go.
constexpr int kMouseLeft = 3;
constexpr int kMouseRight = 1035;
constexpr int kMouseTop = 1;
constexpr int kMouseBottom = 675;

constexpr unsigned kKeyRepeat = 0x4000;
constexpr unsigned kKeyExtended = 0x100;

// Each window copies this pair in its constructor. A later SetViewFunctions therefore leaves
// existing windows alone, and a view is destroyed by the partner of the function that made it.
CWkeWebkitWnd::ViewFunctions g_viewFunctions = CWkeWebkitWnd::DefaultViewFunctions();

// The view's mouse flags have the values of the MK_ bits.
unsigned MouseFlags(WPARAM keys)
{
    // Drops bits outside the five listed, such as the extra mouse buttons: 0x29 (left, control,
    // first extra button) becomes 0x09.
    return static_cast<unsigned>(keys) & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON);
}

// WM_CONTEXTMENU carries a window handle in wParam, so its flags come from the key state.
unsigned CurrentMouseFlags()
{
    unsigned flags = 0;
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative; the
    // toggle bit alone leaves it positive.
    if (::GetKeyState(VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    if (::GetKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    return flags;
}

// Pairs ImmGetContext with its release on every way out of the scope. Copying is deleted because
// two copies would release the same context twice.
class InputContext {
public:
    explicit InputContext(HWND hwnd) : hwnd_(hwnd), himc_(::ImmGetContext(hwnd)) {}
    ~InputContext()
    {
        if (himc_ != nullptr)
            ::ImmReleaseContext(hwnd_, himc_);
    }
    InputContext(const InputContext&) = delete;
    InputContext& operator=(const InputContext&) = delete;
    HIMC Get() const { return himc_; }

private:
    HWND hwnd_;
    HIMC himc_;
};

}  // namespace

CWkeWebkitWnd::ViewFunctions CWkeWebkitWnd::DefaultViewFunctions() { return {&wkeCreateWebView, &wkeDestroyWebView}; }

void CWkeWebkitWnd::SetViewFunctions(const ViewFunctions& functions) { g_viewFunctions = functions; }

CWkeWebkitWnd::CWkeWebkitWnd(CWkeWebkitUI* host) : host_(host), functions_(g_viewFunctions) {}

// Does nothing to the view when WM_DESTROY has already ended it, since DestroyView can be called
// repeatedly.
CWkeWebkitWnd::~CWkeWebkitWnd() { DestroyView(); }

wkeWebView CWkeWebkitWnd::GetView() const { return view_; }

// The control's destructor calls this before Close; OnFinalMessage then finds no host and does not
// write to the freed control.
void CWkeWebkitWnd::DetachHost() { host_ = nullptr; }

LPCTSTR CWkeWebkitWnd::GetWindowClassName() const { return L"WkeWebkit"; }

LRESULT CWkeWebkitWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The input handlers answer whether the message was consumed. On false it goes on to the base
    // class for default handling.
    bool handled = true;
    switch (uMsg) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_SETFOCUS:
        ::OutputDebugStringA("wke WM_SETFOCUS");
        if (view_ != nullptr)
            view_->Focus();
        return 0;
    case WM_KILLFOCUS:
        ::OutputDebugStringA("wke WM_KILLFOCUS");
        if (view_ != nullptr)
            view_->Unfocus();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_TIMER:
        if (wParam == kUpdateTimer && view_ != nullptr)
            view_->Update();
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSELEAVE:
        handled = OnMouse(uMsg, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        handled = OnMouseWheel(wParam, lParam);
        break;
    case WM_CONTEXTMENU:
        handled = OnContextMenu(lParam);
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        handled = OnKey(uMsg, wParam, lParam);
        break;
    case WM_IME_STARTCOMPOSITION:
        PlaceInputMethodWindows();
        return 0;
    default:
        handled = false;
        break;
    }
    return handled ? 0 : CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT CWkeWebkitWnd::OnCreate()
{
    view_ = functions_.create();
    // Returning -1 from WM_CREATE makes Windows destroy the window and Create return NULL.
    // created_ is still false then, so OnFinalMessage leaves the object to DoInit, which deletes
    // it.
    if (view_ == nullptr)
        return -1;
    view_->SetBufHandler(this);
    ::SetTimer(m_hWnd, kUpdateTimer, kUpdateMs, nullptr);
    created_ = true;
    return 0;
}

void CWkeWebkitWnd::OnDestroy()
{
    DestroyView();
    ::KillTimer(m_hWnd, kUpdateTimer);
}

void CWkeWebkitWnd::DestroyView()
{
    if (view_ == nullptr)
        return;
    // view_ is cleared before the destroy call, so a message that arrives during it already finds
    // no view.
    const wkeWebView view = view_;
    view_ = nullptr;
    functions_.destroy(view);
}

void CWkeWebkitWnd::OnSize()
{
    if (view_ == nullptr)
        return;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    view_->Resize(rc.right - rc.left, rc.bottom - rc.top);
    // Updates at once instead of waiting for the next timer tick, so the repaint requested below
    // can show the new size.
    view_->Update();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CWkeWebkitWnd::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a view: they validate the update region, and
    // without them Windows would keep sending WM_PAINT.
    const HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc != nullptr && view_ != nullptr) {
        RECT clip;
        RECT client;
        RECT area;
        ::GetClipBox(dc, &clip);
        ::GetClientRect(m_hWnd, &client);
        // Copies just the part that needs repainting. An invalid area from (10, 20) to (110, 70)
        // copies 100 x 50 pixels from the same place in the view's image.
        if (::IntersectRect(&area, &clip, &client))
            ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, view_->GetViewDC(),
                     area.left - client.left, area.top - client.top, SRCCOPY);
    }
    ::EndPaint(m_hWnd, &ps);
}

bool CWkeWebkitWnd::OnMouse(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    // The borders belong to the area: x = 3 goes on to the view, x = 2 releases the capture. Such
    // a message counts as handled, so neither the view nor the default handling gets it.
    if (uMsg == WM_MOUSELEAVE || x < kMouseLeft || x > kMouseRight || y < kMouseTop || y > kMouseBottom) {
        ::ReleaseCapture();
        return true;
    }
    switch (uMsg) {
    // Plain moves take the capture too, so moves past the window's edge still arrive here and the
    // area test above can let the capture go.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        ::SetFocus(m_hWnd);
        ::SetCapture(m_hWnd);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        ::ReleaseCapture();
        break;
    default:
        break;
    }
    if (view_ == nullptr)
        return false;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    x -= client.left;
    y -= client.top;
    return view_->MouseEvent(uMsg, x, y, MouseFlags(wParam));
}

bool CWkeWebkitWnd::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    if (view_ == nullptr)
        return false;
    // Wheel messages carry screen coordinates, unlike the other mouse messages, and the view
    // expects client ones. They are read as signed values because monitors left of or above the
    // primary one have negative coordinates.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    return view_->MouseWheel(pt.x, pt.y, delta, MouseFlags(GET_KEYSTATE_WPARAM(wParam)));
}

bool CWkeWebkitWnd::OnContextMenu(LPARAM lParam)
{
    if (view_ == nullptr)
        return false;
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (pt.x != -1 && pt.y != -1)  // (-1, -1) comes from the menu key and has no place
        ::ScreenToClient(m_hWnd, &pt);
    return view_->ContextMenuEvent(pt.x, pt.y, CurrentMouseFlags());
}

// Translates the key message's lParam bits into the view's flags. Bit 30 says the key was already
// down, bit 24 that it is an extended key: a held right Ctrl gives 0x4000 | 0x100 = 0x4100. For
// WM_CHAR the code is a character, for the other two a virtual key.
bool CWkeWebkitWnd::OnKey(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (view_ == nullptr)
        return false;
    const unsigned code = static_cast<unsigned>(wParam);
    unsigned flags = 0;
    if ((lParam & (1 << 30)) != 0)
        flags |= kKeyRepeat;
    if ((lParam & (1 << 24)) != 0)
        flags |= kKeyExtended;
    switch (uMsg) {
    case WM_KEYDOWN:
        return view_->KeyDown(code, flags, false);
    case WM_KEYUP:
        return view_->KeyUp(code, flags, false);
    default:
        return view_->KeyPress(code, flags, false);
    }
}

void CWkeWebkitWnd::PlaceInputMethodWindows()
{
    if (view_ == nullptr)
        return;
    const wkeRect caret = view_->GetCaret();
    // The input context is the main window's (our parent), whose client coordinates place the
    // windows, so the caret is taken from our client area into the parent's.
    const HWND parent = ::GetParent(m_hWnd);
    POINT origin = {0, 0};
    ::MapWindowPoints(m_hWnd, parent, &origin, 1);
    const InputContext context(parent);
    if (context.Get() == nullptr)
        return;
    // With this window at (0, 60) in the parent and a 2 x 18 caret at (100, 200), the area runs
    // from (100, 260) to (102, 278). Both input windows are placed at (100, 278), just below the
    // caret, and CFS_EXCLUDE keeps the candidate list off the text line.
    const RECT area = {origin.x + caret.x, origin.y + caret.y, origin.x + caret.x + caret.w,
                       origin.y + caret.y + caret.h};
    CANDIDATEFORM candidate = {};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_EXCLUDE;
    candidate.ptCurrentPos = {area.left, area.bottom};
    candidate.rcArea = area;
    ::ImmSetCandidateWindow(context.Get(), &candidate);
    COMPOSITIONFORM composition = {};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {area.left, area.bottom};
    composition.rcArea = area;
    ::ImmSetCompositionWindow(context.Get(), &composition);
}

void CWkeWebkitWnd::OnBufUpdated(HDC, int x, int y, int width, int height)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The view reports a position and a size, while a RECT needs its right and bottom edges: x =
    // 10 with width 30 ends at 40.
    const RECT rc = {client.left + x, client.top + y, client.left + x + width, client.top + y + height};
    ::InvalidateRect(m_hWnd, &rc, TRUE);
}

void CWkeWebkitWnd::OnFinalMessage(HWND)
{
    // A window whose creation failed is freed by its maker once Create has returned, since
    // Create still writes to the object after the window has gone.
    if (!created_)
        return;
    // The host's pointer is cleared before the object goes, so the control cannot use a deleted
    // window. No member may be touched after the delete.
    if (host_ != nullptr) {
        host_->Invalidate();
        host_->wnd_ = nullptr;
    }
    DestroyView();
    delete this;
}

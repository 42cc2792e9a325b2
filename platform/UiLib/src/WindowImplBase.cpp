/*
 * Makes a frameless window whose content is built from a skin. HandleMessage is the hub: a message
 * goes to its On method, then to HandleCustomMessage, the paint manager and the base class, until
 * one of them takes it. OnCreate loads the resources, builds and attaches the control tree and
 * calls InitWindow; a failure before that makes window creation fail and leaves the reason in
 * GetSkinError. The non-client handlers suppress the frame and let a caption area inside the
 * client area drag the window.
 */
#include "UiLib/WindowImplBase.h"

#include "UiLib/ControlUI.h"

#include <windowsx.h>

namespace UiLib {

namespace {

// Controls that keep the mouse inside the caption area instead of dragging the window.
bool TakesMouse(CControlUI* control)
{
    // A custom control that needs clicks inside the caption must answer GetInterface for one of
    // these names.
    static const LPCTSTR kInterfaces[] = {L"Button", L"Edit", L"Slider", L"ScrollBar", L"ListItem", L"MenuElement"};
    for (LPCTSTR name : kInterfaces)
        if (control->GetInterface(name) != nullptr)
            return true;
    return false;
}

}  // namespace

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase()
{
    // A window still alive must not call into the half-destroyed object.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        HWND hwnd = m_hWnd;
        // With the handle cleared, the base destructor finds no window to destroy a second time.
        m_hWnd = nullptr;
        ::DestroyWindow(hwnd);
    }
}

void WindowImplBase::InitWindow() {}

void WindowImplBase::OnFinalMessage(HWND) {}

void WindowImplBase::Notify(TNotifyUI&) {}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = false;
    return 0;
}

CDuiString WindowImplBase::GetSkinError() const { return skinError_; }

// Without CS_DBLCLKS Windows sends no double-click messages to windows of the class.
UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

UILIB_RESOURCETYPE WindowImplBase::GetResourceType() const { return UILIB_FILE; }

LPCTSTR WindowImplBase::GetResourceID() const { return nullptr; }

// Sets the skin folder and, for the zip type, hands the paint manager an archive from the
// program's resources. Other types return true without a check here.
bool WindowImplBase::LoadSkinResources()
{
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + GetSkinFolder());
    if (GetResourceType() != UILIB_ZIPRESOURCE)
        return true;
    HINSTANCE instance = CPaintManagerUI::GetInstance();
    LPCTSTR id = GetResourceID();
    CDuiString what;
    // An integer id is a number packed into the pointer and must not be printed as a string.
    if (IS_INTRESOURCE(id))
        what.Format(L"ZIPRES resource %u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(id)));
    else
        what.Format(L"ZIPRES resource \"%s\"", id != nullptr ? id : L"");
    HRSRC found = id != nullptr ? ::FindResourceW(instance, id, L"ZIPRES") : nullptr;
    HGLOBAL loaded = found != nullptr ? ::LoadResource(instance, found) : nullptr;
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (data == nullptr) {
        skinError_ = what + L": not found";
        return false;
    }
    if (!m_PaintManager.SetResourceZip(data, ::SizeofResource(instance, found))) {
        skinError_ = what + L": no zip archive";
        return false;
    }
    return true;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = TRUE;
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // The frame follows the new style only after SWP_FRAMECHANGED, which makes Windows send
    // WM_NCCALCSIZE again.
    style &= ~WS_CAPTION;
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    m_PaintManager.Init(m_hWnd);
    m_PaintManager.AddMessageFilter(this);
    skinError_.Empty();
    if (!LoadSkinResources()) {
        ::OutputDebugStringW((L"UiLib: " + skinError_).GetData());
        // -1 from WM_CREATE makes Windows destroy the window, and CreateWindowExW returns null.
        return -1;
    }
    CDialogBuilder builder;
    CControlUI* root = builder.Create(GetSkinFile().GetData(), nullptr, this, &m_PaintManager);
    if (root == nullptr) {
        skinError_ = builder.GetLastErrorMessage();
        ::OutputDebugStringW((L"UiLib: " + skinError_).GetData());
        return -1;
    }
    m_PaintManager.AttachDialog(root);
    // Notifiers added while the skin was built come first.
    m_PaintManager.AddNotifier(this);
    const SIZE size = m_PaintManager.GetInitSize();
    // Unless both sizes are positive, the window keeps the size given at creation.
    if (size.cx > 0 && size.cy > 0)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // Called last, so an override finds the tree attached and the window sized.
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // No frame to draw: allow the change without drawing one (a minimised window draws its own).
    bHandled = !::IsIconic(m_hWnd);
    return TRUE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    bHandled = wParam != 0;  // the client area covers the whole window
    // For a nonzero wParam, returning 0 with the proposed rectangle unchanged is what makes all of
    // it client area.
    return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = TRUE;
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    bHandled = TRUE;
    // The macros keep the sign: on a monitor left of the primary one, screen x is negative.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Left and right are distances from the client edges, top and bottom are plain y positions:
    // {0, 0, 100, 30} in a client 800 wide covers x 0 to 699 and y 0 to 29.
    const RECT caption = m_PaintManager.GetCaptionRect();
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < caption.bottom) {
        CControlUI* control = m_PaintManager.FindControl(pt);
        // HTCAPTION lets Windows do the dragging, but then the control under the mouse gets no
        // client mouse messages.
        if (control == nullptr || !TakesMouse(control))
            return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    const SIZE minInfo = m_PaintManager.GetMinInfo();
    const SIZE maxInfo = m_PaintManager.GetMaxInfo();
    // A limit of zero or less is not applied, so the value Windows filled in stays.
    if (minInfo.cx > 0)
        info->ptMinTrackSize.x = minInfo.cx;
    if (minInfo.cy > 0)
        info->ptMinTrackSize.y = minInfo.cy;
    if (maxInfo.cx > 0)
        info->ptMaxTrackSize.x = maxInfo.cx;
    if (maxInfo.cy > 0)
        info->ptMaxTrackSize.y = maxInfo.cy;
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Starts TRUE, so an override that leaves bHandled alone has consumed the message.
    BOOL handled = TRUE;
    switch (uMsg) {
    case WM_CREATE:
        result = OnCreate(uMsg, wParam, lParam, handled);
        break;
    case WM_CLOSE:
        result = OnClose(uMsg, wParam, lParam, handled);
        break;
    case WM_DESTROY:
        result = OnDestroy(uMsg, wParam, lParam, handled);
        break;
    case WM_NCACTIVATE:
        result = OnNcActivate(uMsg, wParam, lParam, handled);
        break;
    case WM_NCCALCSIZE:
        result = OnNcCalcSize(uMsg, wParam, lParam, handled);
        break;
    case WM_NCPAINT:
        result = OnNcPaint(uMsg, wParam, lParam, handled);
        break;
    case WM_NCHITTEST:
        result = OnNcHitTest(uMsg, wParam, lParam, handled);
        break;
    case WM_GETMINMAXINFO:
        result = OnGetMinMaxInfo(uMsg, wParam, lParam, handled);
        break;
    case WM_SYSCOMMAND:
        result = OnSysCommand(uMsg, wParam, lParam, handled);
        break;
    default:
        handled = FALSE;
        break;
    }
    // Here handled is FALSE on entry, so HandleCustomMessage must set it to TRUE to keep a
    // message. Its result replaces that of the On method.
    if (!handled)
        result = HandleCustomMessage(uMsg, wParam, lParam, handled);
    if (handled)
        return result;
    if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace UiLib

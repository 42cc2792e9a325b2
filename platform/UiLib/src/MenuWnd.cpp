/*
 * Shows a popup menu built from a skin and closes it when a row is chosen, Escape is pressed or
 * the keyboard focus leaves. Init comes first: it creates a tiny hidden window, builds the control
 * tree into the window's own paint manager, links the menu control back to this object, then
 * sizes, places and shows the window. A chosen row arrives in OnItemClicked, which sends its name
 * to the main manager's window. The object must be made with new, as it deletes itself once its
 * window is gone.
 */
#include "UiLib/MenuWnd.h"

#include "UiLib/DialogBuilder.h"
#include "UiLib/MenuElementUI.h"
#include "UiLib/MenuUI.h"

#include <algorithm>

namespace UiLib {

namespace {

CControlUI* CALLBACK FindMenu(CControlUI* control, LPVOID)
{
    return control->GetInterface(L"Menu") != nullptr ? control : nullptr;
}

}  // namespace

CMenuWnd::CMenuWnd() = default;

CMenuWnd::~CMenuWnd() = default;

LPCTSTR CMenuWnd::GetWindowClassName() const { return L"UiLibMenuWnd"; }

void CMenuWnd::Init(CMenuElementUI* ownerElement, STRINGorID xml, POINT point, CPaintManagerUI* mainManager,
                    std::map<CDuiString, bool>* checkMap, DWORD alignment)
{
    ownerElement_ = ownerElement;
    mainManager_ = mainManager;
    checkMap_ = checkMap;
    point_ = point;
    alignment_ = alignment;
    // The top-level window becomes the owner even when the main manager paints a child window.
    // Windows keeps an owned popup above its owner and destroys it together with the owner.
    HWND owner = mainManager != nullptr ? ::GetAncestor(mainManager->GetPaintWindow(), GA_ROOT) : nullptr;
    if (Create(owner, L"", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, point.x, point.y, 1, 1) ==
        nullptr)
        return;
    // The manager needs the window before the builder runs, because the builder is handed this
    // manager.
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, nullptr, nullptr, &m_pm);
    if (root == nullptr) {
        ::OutputDebugStringW((L"UiLib: " + builder.GetLastErrorMessage()).GetData());
        // Closing leads to OnFinalMessage and the deletion of this object, so no member is used
        // after it.
        Close();
        return;
    }
    m_pm.AttachDialog(root);
    // The skin's root is the <Menu>; one found deeper is accepted too.
    menu_ = static_cast<CMenuUI*>(root->FindControl(FindMenu, nullptr, UIFIND_ALL | UIFIND_ME_FIRST));
    // A skin without a menu control still opens, sized by the skin, but no row can report to this
    // window.
    if (menu_ != nullptr)
        menu_->SetMenuWnd(this);
    // Sizing and placing happen while the window is hidden, so it does not jump on screen. Taking
    // the keyboard focus afterwards matters too, since its loss is what closes the menu.
    ResizeMenu();
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
}

CMenuUI* CMenuWnd::GetMenuUI() const { return menu_; }

CPaintManagerUI* CMenuWnd::GetMainManager() const { return mainManager_; }

CMenuElementUI* CMenuWnd::GetOwnerElement() const { return ownerElement_; }

std::map<CDuiString, bool>* CMenuWnd::GetMenuCheckInfo() const { return checkMap_; }

void CMenuWnd::ResizeMenu()
{
    if (m_hWnd == nullptr)
        return;
    SIZE size = menu_ != nullptr ? menu_->EstimateMenuSize() : SIZE{0, 0};
    const SIZE skinSize = m_pm.GetInitSize();
    // Width and height fall back separately: content first, then the skin's size, then 120 by 28.
    // No menu and a skin size of 200 by 0 give 200 by 28.
    if (size.cx <= 0)
        size.cx = skinSize.cx > 0 ? skinSize.cx : 120;
    if (size.cy <= 0)
        size.cy = skinSize.cy > 0 ? skinSize.cy : 28;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // Place reads the window's current size, so it has to follow the resize.
    Place();
    m_pm.NeedUpdate();
}

void CMenuWnd::Place()
{
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    const int cx = rc.right - rc.left;
    const int cy = rc.bottom - rc.top;
    int x = point_.x;
    int y = point_.y;
    // With right or bottom alignment the point marks the far edge: point 500 and width 120 give a
    // left edge of 380.
    if ((alignment_ & eMenuAlignment_Right) != 0)
        x = point_.x - cx;
    if ((alignment_ & eMenuAlignment_Bottom) != 0)
        y = point_.y - cy;
    MONITORINFO mi = {};
    // GetMonitorInfo fails unless the structure's size is filled in.
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromPoint(point_, MONITOR_DEFAULTTONEAREST), &mi);
    // Keeps the menu inside the work area of the monitor nearest the point. With a right border of
    // 1920 and a width of 200, x = 1800 becomes 1720. The outer max makes the left edge win when
    // the menu is wider than the area.
    x = std::max(static_cast<int>(mi.rcWork.left), std::min(x, static_cast<int>(mi.rcWork.right) - cx));
    y = std::max(static_cast<int>(mi.rcWork.top), std::min(y, static_cast<int>(mi.rcWork.bottom) - cy));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMenuWnd::OnItemClicked(CMenuElementUI* element)
{
    if (element == nullptr)
        return;
    // Hidden first, so a dialog the handler opens is not under a visible menu.
    const CDuiString name = element->GetName();
    ::ShowWindow(m_hWnd, SW_HIDE);
    HWND target = mainManager_ != nullptr ? mainManager_->GetPaintWindow() : nullptr;
    if (target != nullptr && ::IsWindow(target)) {
        // The address of this local string is valid for the receiver because SendMessageW returns
        // after the handler has run; a posted message would arrive too late.
        CDuiString message(name);
        ::SendMessageW(target, UIMSG_MENUCLICK, reinterpret_cast<WPARAM>(&message), 0);
    }
    Close();
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_KILLFOCUS: {
        // Losing the keyboard focus closes the menu, unless the focus stays inside it.
        HWND next = reinterpret_cast<HWND>(wParam);
        // The next window is null when the focus goes to another program's window, and that closes
        // the menu as well.
        if (next != m_hWnd && !::IsChild(m_hWnd, next))
            Close();
        // The message still goes on to the manager, so the focused row gets its kill-focus event.
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Close();
            return 0;
        }
        // Once a row has the focus this branch is skipped, and the row's own key handling moves on
        // from there.
        if ((wParam == VK_DOWN || wParam == VK_UP) && menu_ != nullptr &&
            (m_pm.GetFocus() == nullptr || m_pm.GetFocus()->GetInterface(L"MenuElement") == nullptr)) {
            // Nothing lit yet: the arrows start at the first or the last element.
            const int count = menu_->GetCount();
            for (int i = 0; i < count; ++i) {
                // Down searches from the top and Up from the bottom: with 5 children Up tries 4,
                // 3, 2 and so on until it meets a usable row.
                CControlUI* element = menu_->GetItemAt(wParam == VK_DOWN ? i : count - 1 - i);
                if (element->IsVisible() && element->IsEnabled() && element->GetInterface(L"MenuElement") != nullptr) {
                    m_pm.SetFocus(element);
                    break;
                }
            }
            return 0;
        }
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CMenuWnd::OnFinalMessage(HWND)
{
    // A closed menu frees itself.
    delete this;
}

}  // namespace UiLib

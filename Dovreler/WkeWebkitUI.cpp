#include "WkeWebkitUI.h"

#include "WkeWebkitWnd.h"

#include <UiLib/PaintManagerUI.h>

#include <wchar.h>

CWkeWebkitUI::CWkeWebkitUI() = default;

CWkeWebkitUI::~CWkeWebkitUI()
{
    if (wnd_ != nullptr) {
        // The close is posted (this may run inside one of the window's own handlers), so the
        // window must not reach this control any more when it goes.
        wnd_->DetachHost();
        wnd_->Close(1);
        wnd_ = nullptr;
    }
}

LPCTSTR CWkeWebkitUI::GetClass() const { return L"WbkWebkitUI"; }

LPVOID CWkeWebkitUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"WbkWebkit") == 0)
        return this;
    return CControlUI::GetInterface(name);
}

void CWkeWebkitUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    if (wnd_ == nullptr)
        return;
    const RECT& pos = GetPos();
    ::SetWindowPos(wnd_->GetHWND(), nullptr, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWkeWebkitUI::SetVisible(bool visible)
{
    CControlUI::SetVisible(visible);
    SyncWindowVisibility();
}

void CWkeWebkitUI::SetInternVisible(bool visible)
{
    CControlUI::SetInternVisible(visible);
    SyncWindowVisibility();
}

void CWkeWebkitUI::SyncWindowVisibility()
{
    if (wnd_ != nullptr)
        ::ShowWindow(wnd_->GetHWND(), IsVisible() && !covered_ ? SW_SHOW : SW_HIDE);
}

void CWkeWebkitUI::SetCovered(bool covered)
{
    if (covered_ == covered)
        return;
    covered_ = covered;
    SyncWindowVisibility();
    Invalidate();
}

void CWkeWebkitUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    CControlUI::DoPaint(hDC, rcPaint);
    if (!covered_ || wnd_ == nullptr || wnd_->GetView() == nullptr)
        return;
    const RECT& pos = GetPos();
    RECT area;
    if (!::IntersectRect(&area, &pos, &rcPaint))
        return;
    ::BitBlt(hDC, area.left, area.top, area.right - area.left, area.bottom - area.top, wnd_->GetView()->GetViewDC(),
             area.left - pos.left, area.top - pos.top, SRCCOPY);
}

void CWkeWebkitUI::DoInit()
{
    wnd_ = new CWkeWebkitWnd(this);
    const HWND parent = GetManager() != nullptr ? GetManager()->GetPaintWindow() : nullptr;
    if (wnd_->Create(parent, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, GetPos()) ==
        nullptr) {
        // No view, so no window: the object is ours to free.
        delete wnd_;
        wnd_ = nullptr;
        return;
    }
    // A control inside a hidden container (a tab not selected) keeps its window hidden.
    if (IsVisible() && !covered_)
        wnd_->ShowWindow(true, true);
    else
        SyncWindowVisibility();
}

void CWkeWebkitUI::DoEvent(UiLib::TEventUI& event)
{
    if (event.Type == UiLib::UIEVENT_SETCURSOR) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    CControlUI::DoEvent(event);
}

void CWkeWebkitUI::NavigateTo(std::wstring url)
{
    if (wnd_ != nullptr && wnd_->GetView() != nullptr)
        wnd_->GetView()->LoadUrl(url.c_str());
}

void CWkeWebkitUI::LoadFile(std::wstring path)
{
    if (wnd_ != nullptr && wnd_->GetView() != nullptr)
        wnd_->GetView()->LoadFile(path.c_str());
}

CWkeWebkitWnd* CWkeWebkitUI::GetWebkitWnd() const { return wnd_; }

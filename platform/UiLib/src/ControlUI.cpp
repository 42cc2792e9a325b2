/*
 * Implements the base of all controls: identity, appearance, geometry, visibility, searching,
 * events and painting of a single rectangle. Setters that change only the look call Invalidate,
 * while those that change size or place call NeedParentUpdate, because the parent does the layout.
 * The layout answers through SetPos, which stores the rectangle and clears the update flag. Events
 * enter at Event, pass the OnEvent handlers, and climb from parent to parent in DoEvent if not
 * used. Manager and parent are borrowed pointers set by SetManager, and much of the code copes
 * with either being null.
 */
#include "UiLib/ControlUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"
#include "UiLib/TimerSource.h"

#include <wchar.h>

namespace UiLib {

CControlUI::CControlUI() = default;

// OnDestroy fires while the fields are still intact, but parts of a derived class are already
// gone. The manager is told last, so it can drop what it holds for this control.
CControlUI::~CControlUI()
{
    OnDestroy(this);
    delete timerSource_;
    if (manager_ != nullptr)
        manager_->ReapObjects(this);
}

CDuiString CControlUI::GetName() const { return name_; }

void CControlUI::SetName(LPCTSTR name) { name_ = name; }

LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

// Returns null for an unknown or null name. Derived classes test their own names first and then
// call this.
LPVOID CControlUI::GetInterface(LPCTSTR name)
{
    return name != nullptr && wcscmp(name, L"Control") == 0 ? this : nullptr;
}

// Does nothing but report whether the control could be activated now.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return manager_; }

// Both pointers are set before OnManagerChanged runs, so the hook sees the new manager in manager_
// and gets the old one as its argument. Moving to another parent under the same manager skips the
// hook.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init)
{
    CPaintManagerUI* old = manager_;
    manager_ = manager;
    parent_ = parent;
    if (old != manager)
        OnManagerChanged(old);
    // Initialisation waits for a real window; a manager without one leaves the control
    // uninitialised until a later call.
    if (init && manager_ != nullptr && manager_->GetPaintWindow() != nullptr)
        Init();
}

void CControlUI::OnManagerChanged(CPaintManagerUI* oldManager)
{
    if (oldManager != nullptr)
        oldManager->ReapObjects(this);
}

CControlUI* CControlUI::GetParent() const { return parent_; }

HWND CControlUI::GetManagerWindow() const { return manager_ != nullptr ? manager_->GetPaintWindow() : nullptr; }

CDuiString CControlUI::GetText() const { return text_; }

// Only repaints. A new text requests no layout here, even if it needs more room.
void CControlUI::SetText(LPCTSTR text)
{
    if (text_ == text)
        return;
    text_ = text;
    Invalidate();
}

DWORD CControlUI::GetBkColor() const { return bkColor_; }

void CControlUI::SetBkColor(DWORD color)
{
    if (bkColor_ == color)
        return;
    bkColor_ = color;
    Invalidate();
}

// The pointer refers to this control's own string and is good only until the image is changed or
// the control is deleted.
LPCTSTR CControlUI::GetBkImage() const { return bkImage_; }

void CControlUI::SetBkImage(LPCTSTR image)
{
    if (bkImage_ == image)
        return;
    bkImage_ = image;
    Invalidate();
}

DWORD CControlUI::GetBorderColor() const { return borderColor_; }

void CControlUI::SetBorderColor(DWORD color)
{
    borderColor_ = color;
    Invalidate();
}

int CControlUI::GetBorderSize() const { return borderSize_; }

void CControlUI::SetBorderSize(int size)
{
    borderSize_ = size < 0 ? 0 : size;
    Invalidate();
}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR image, LPCTSTR modify)
{
    return Render::DrawImageString(hDC, manager_, rcItem_, rcItem_, image, modify);
}

const RECT& CControlUI::GetPos() const { return rcItem_; }

// Stores the final rectangle, with a reversed one collapsed to zero size. Minimum and maximum
// sizes are not applied here; that is left to whoever computes the rectangle.
void CControlUI::SetPos(RECT rc, bool needInvalidate)
{
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    // Applies when other code moves a floating control, not the layout. With the parent at left
    // 100, a move to left 130 stores an offset of 30.
    if (float_ && parent_ != nullptr && !layoutPlacing_) {
        // Keep the place relative to the parent, so the next layout pass puts it here again.
        const RECT& parentRect = parent_->GetPos();
        xyFixed_.cx = rc.left - parentRect.left;
        xyFixed_.cy = rc.top - parentRect.top;
        cxyFixed_.cx = rc.right - rc.left;
        cxyFixed_.cy = rc.bottom - rc.top;
    }
    const bool moved = !EqualRect(&rc, &rcItem_);
    // Repaints the old area while rcItem_ still holds it; the same call after the assignment
    // covers the new one.
    if (needInvalidate && moved)
        Invalidate();
    rcItem_ = rc;
    updateNeeded_ = false;
    if (needInvalidate && moved)
        Invalidate();
}

int CControlUI::GetWidth() const { return rcItem_.right - rcItem_.left; }

int CControlUI::GetHeight() const { return rcItem_.bottom - rcItem_.top; }

int CControlUI::GetX() const { return rcItem_.left; }

int CControlUI::GetY() const { return rcItem_.top; }

RECT CControlUI::GetPadding() const { return rcPadding_; }

// The padding lies outside the control and is used by the parent's layout, hence the parent's
// update.
void CControlUI::SetPadding(RECT padding)
{
    rcPadding_ = padding;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const { return xyFixed_; }

void CControlUI::SetFixedXY(SIZE xy)
{
    xyFixed_ = xy;
    NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return cxyFixed_.cx; }

// A negative width is ignored and the old one stays, whereas the minimum and maximum setters turn
// it into 0. In the container's layout 0 means no fixed width.
void CControlUI::SetFixedWidth(int cx)
{
    if (cx < 0)
        return;
    cxyFixed_.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return cxyFixed_.cy; }

void CControlUI::SetFixedHeight(int cy)
{
    if (cy < 0)
        return;
    cxyFixed_.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return cxyMin_.cx; }

void CControlUI::SetMinWidth(int cx)
{
    cxyMin_.cx = cx < 0 ? 0 : cx;
    NeedParentUpdate();
}

int CControlUI::GetMaxWidth() const { return cxyMax_.cx; }

void CControlUI::SetMaxWidth(int cx)
{
    cxyMax_.cx = cx < 0 ? 0 : cx;
    NeedParentUpdate();
}

int CControlUI::GetMinHeight() const { return cxyMin_.cy; }

void CControlUI::SetMinHeight(int cy)
{
    cxyMin_.cy = cy < 0 ? 0 : cy;
    NeedParentUpdate();
}

int CControlUI::GetMaxHeight() const { return cxyMax_.cy; }

void CControlUI::SetMaxHeight(int cy)
{
    cxyMax_.cy = cy < 0 ? 0 : cy;
    NeedParentUpdate();
}

// Ignores the space on offer and reports the fixed size; a 0 in it means that direction is not
// fixed.
SIZE CControlUI::EstimateSize(SIZE) { return cxyFixed_; }

CDuiString CControlUI::GetToolTip() const { return toolTip_; }

void CControlUI::SetToolTip(LPCTSTR text) { toolTip_ = text; }

const CDuiString& CControlUI::GetUserData() const { return userData_; }

void CControlUI::SetUserData(LPCTSTR text) { userData_ = text; }

UINT_PTR CControlUI::GetTag() const { return tag_; }

void CControlUI::SetTag(UINT_PTR tag) { tag_ = tag; }

// Two flags combine: the control's own wish and the state handed down from the containers above.
// Keeping them apart lets a control return to its own setting when its container is shown again.
bool CControlUI::IsVisible() const { return visible_ && internVisible_; }

void CControlUI::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    const bool wasVisible = IsVisible();
    visible_ = visible;
    // A hidden control must not keep the keyboard focus.
    if (focused_ && !visible && manager_ != nullptr)
        manager_->SetFocus(nullptr);
    // Under a hidden container the effective state does not change, so no layout is requested.
    if (wasVisible != IsVisible())
        NeedParentUpdate();
}

// Called from the parent's side. It requests no layout, since the change began higher up.
void CControlUI::SetInternVisible(bool visible)
{
    internVisible_ = visible;
    if (!visible && focused_ && manager_ != nullptr)
        manager_->SetFocus(nullptr);
}

bool CControlUI::IsEnabled() const { return enabled_; }

void CControlUI::SetEnabled(bool enable)
{
    if (enabled_ == enable)
        return;
    enabled_ = enable;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return mouseEnabled_; }

void CControlUI::SetMouseEnabled(bool enable) { mouseEnabled_ = enable; }

bool CControlUI::IsKeyboardEnabled() const { return keyboardEnabled_; }

void CControlUI::SetKeyboardEnabled(bool enable) { keyboardEnabled_ = enable; }

bool CControlUI::IsFocused() const { return focused_; }

void CControlUI::SetFocus()
{
    if (manager_ != nullptr)
        manager_->SetFocus(this);
}

bool CControlUI::IsTabStop() const { return false; }

bool CControlUI::IsFloat() const { return float_; }

void CControlUI::SetFloat(bool floating)
{
    if (float_ == floating)
        return;
    float_ = floating;
    NeedParentUpdate();
}

// Applies the filters chosen by flags and then lets the callback decide; its return value is the
// result. With UIFIND_HITTEST, data must point to a POINT.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags)
{
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible())
        return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled())
        return nullptr;
    if ((flags & UIFIND_HITTEST) != 0 && !::PtInRect(&rcItem_, *static_cast<POINT*>(data)))
        return nullptr;
    // Rejects this control only. A container's children are searched separately, so they can still
    // be found when the container itself ignores the mouse.
    if ((flags & UIFIND_MOUSE) != 0 && !mouseEnabled_)
        return nullptr;
    return proc(this, data);
}

// Does nothing for a hidden control, so hiding one repaints its area only through the layout
// requested from the parent.
void CControlUI::Invalidate()
{
    if (manager_ == nullptr || !IsVisible())
        return;
    RECT rc = rcItem_;
    // Clip to every container above, so a scrolled-out child repaints nothing.
    for (CControlUI* p = parent_; p != nullptr; p = p->GetParent()) {
        const RECT& parentRect = p->GetPos();
        // A child from 90 to 130 in a parent ending at 100 repaints 90 to 100; with no overlap at
        // all the repaint is dropped.
        if (!::IntersectRect(&rc, &rc, &parentRect))
            return;
    }
    manager_->Invalidate(rc);
}

bool CControlUI::IsUpdateNeeded() const { return updateNeeded_; }

// Marks this control and alerts the manager. The mark stays until SetPos clears it, so no layout
// happens inside this call.
void CControlUI::NeedUpdate()
{
    updateNeeded_ = true;
    if (manager_ != nullptr)
        manager_->NeedUpdate();
}

// A control without a parent has nobody to place it, so it marks itself.
void CControlUI::NeedParentUpdate()
{
    if (parent_ != nullptr)
        parent_->NeedUpdate();
    else
        NeedUpdate();
}

void CControlUI::Init()
{
    if (inited_)
        return;
    // Set before the hooks run, so a nested call returns at once. Initialisation happens once per
    // control, even if it later moves to another manager.
    inited_ = true;
    DoInit();
    OnInit(this);
}

void CControlUI::DoInit() {}

// Handlers attached to OnEvent come first; a false result from them keeps the event from DoEvent
// and so from the parents.
void CControlUI::Event(TEventUI& event)
{
    if (OnEvent(&event))
        DoEvent(event);
}

void CControlUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    case UIEVENT_SETFOCUS:
        focused_ = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        focused_ = false;
        Invalidate();
        return;
    // These concern this control alone and end here instead of climbing to the parent.
    case UIEVENT_TIMER:
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
    case UIEVENT_MOUSEHOVER:
    case UIEVENT_WINDOWSIZE:
        return;
    default:
        break;
    }
    // Everything else goes on to the parent with the same record.
    if (parent_ != nullptr)
        parent_->DoEvent(event);
}

// Maps attribute text to the setters. Null arguments and unknown names are ignored without an
// error.
void CControlUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"name") == 0) {
        SetName(value);
    } else if (wcscmp(name, L"text") == 0) {
        SetText(value);
    } else if (wcscmp(name, L"tooltip") == 0) {
        SetToolTip(value);
    } else if (wcscmp(name, L"userdata") == 0) {
        SetUserData(value);
    } else if (wcscmp(name, L"pos") == 0) {
        // The rectangle is split into offset and size: 10,20,110,50 gives offset 10,20 and size
        // 100 by 30. A right or bottom edge not beyond its opposite gives size 0, meaning not
        // fixed. The fields are written directly so that one layout request covers all four.
        const RECT rc = ParseRect(value);
        xyFixed_.cx = rc.left;
        xyFixed_.cy = rc.top;
        cxyFixed_.cx = rc.right > rc.left ? rc.right - rc.left : 0;
        cxyFixed_.cy = rc.bottom > rc.top ? rc.bottom - rc.top : 0;
        NeedParentUpdate();
    } else if (wcscmp(name, L"float") == 0) {
        SetFloat(ParseBool(value));
    } else if (wcscmp(name, L"padding") == 0) {
        SetPadding(ParseRect(value));
    } else if (wcscmp(name, L"width") == 0) {
        SetFixedWidth(_wtoi(value));
    } else if (wcscmp(name, L"height") == 0) {
        SetFixedHeight(_wtoi(value));
    } else if (wcscmp(name, L"minwidth") == 0) {
        SetMinWidth(_wtoi(value));
    } else if (wcscmp(name, L"maxwidth") == 0) {
        SetMaxWidth(_wtoi(value));
    } else if (wcscmp(name, L"minheight") == 0) {
        SetMinHeight(_wtoi(value));
    } else if (wcscmp(name, L"maxheight") == 0) {
        SetMaxHeight(_wtoi(value));
    } else if (wcscmp(name, L"bkcolor") == 0) {
        SetBkColor(ParseColor(value));
    } else if (wcscmp(name, L"bkimage") == 0) {
        SetBkImage(value);
    } else if (wcscmp(name, L"bordercolor") == 0) {
        SetBorderColor(ParseColor(value));
    } else if (wcscmp(name, L"bordersize") == 0) {
        SetBorderSize(_wtoi(value));
    } else if (wcscmp(name, L"visible") == 0) {
        SetVisible(ParseBool(value));
    } else if (wcscmp(name, L"enabled") == 0) {
        SetEnabled(ParseBool(value));
    } else if (wcscmp(name, L"mouse") == 0) {
        SetMouseEnabled(ParseBool(value));
    } else if (wcscmp(name, L"keyboard") == 0) {
        SetKeyboardEnabled(ParseBool(value));
    }
}

// Goes through the virtual SetAttribute, so names known only to a derived class work as well.
// Returns the control so that calls can be chained.
CControlUI* CControlUI::ApplyAttributeList(LPCTSTR list)
{
    ForEachAttribute(list, [this](const CDuiString& name, const CDuiString& value) { SetAttribute(name, value); });
    return this;
}

// The paint rectangle only decides whether to draw; each step then draws for the whole control and
// relies on the clipping set by the caller. The border comes last, over image and text.
void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT rc;
    if (!::IntersectRect(&rc, &rcPaint, &rcItem_))
        return;
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) { Render::DrawColor(hDC, rcItem_, bkColor_); }

void CControlUI::PaintBkImage(HDC hDC)
{
    if (!bkImage_.IsEmpty())
        DrawImage(hDC, bkImage_);
}

// Empty here, as is PaintText; derived classes fill these in without having to repeat the paint
// order.
void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) { Render::DrawBorder(hDC, rcItem_, borderSize_, borderColor_); }

// Created on first use, so controls without timers carry only a null pointer. The control owns it,
// and the reference ends with the control.
CDuiTimerSource& CControlUI::GetTimerSource()
{
    if (timerSource_ == nullptr)
        timerSource_ = new CDuiTimerSource;
    return *timerSource_;
}

}  // namespace UiLib

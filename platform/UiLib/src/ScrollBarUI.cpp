/*
 * Draws a scroll bar and turns mouse input on it into scrolling of the container that owns it.
 * Range and position come in through the setters, and SetPos derives the button and thumb
 * rectangles that hit testing, dragging and painting all share. Mouse events never change pos_
 * directly: Step and the drag code ask owner_ to scroll, and the thumb moves when SetScrollPos is
 * called. Without an owner the bar still paints and tracks the pointer but scrolls nothing.
 */
#include "UiLib/ScrollBarUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/ContainerUI.h"
#include "UiLib/PaintManagerUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

namespace {

constexpr UINT kRepeatTimer = 10;  // repeats a held arrow or track press
// Keeps the thumb large enough to grab when the range is long.
constexpr int kMinThumb = 12;

}  // namespace

CScrollBarUI::CScrollBarUI()
{
    cxyFixed_.cx = 12;
    cxyFixed_.cy = 12;
}

LPCTSTR CScrollBarUI::GetClass() const { return L"ScrollBarUI"; }

LPVOID CScrollBarUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"ScrollBar") == 0)
        return static_cast<CScrollBarUI*>(this);
    return CControlUI::GetInterface(name);
}

CContainerUI* CScrollBarUI::GetOwner() const { return owner_; }

void CScrollBarUI::SetOwner(CContainerUI* owner) { owner_ = owner; }

bool CScrollBarUI::IsHorizontal() const { return horizontal_; }

// Stores the flag only; the part rectangles are laid out by SetPos, so set this before the bar is
// placed.
void CScrollBarUI::SetHorizontal(bool horizontal) { horizontal_ = horizontal; }

int CScrollBarUI::GetScrollRange() const { return range_; }

void CScrollBarUI::SetScrollRange(int range)
{
    range_ = std::max(0, range);
    // A shrinking range pulls the position back inside it, which keeps pos_ within 0..range_ for
    // the layout.
    if (pos_ > range_)
        pos_ = range_;
    // Lays the parts out again in the same rectangle, as the thumb's length depends on the range.
    SetPos(rcItem_, false);
}

int CScrollBarUI::GetScrollPos() const { return pos_; }

void CScrollBarUI::SetScrollPos(int pos)
{
    // The early return below also ends any round trip when an owner reports back a position the
    // bar already has.
    pos = std::max(0, std::min(pos, range_));
    if (pos == pos_)
        return;
    pos_ = pos;
    SetPos(rcItem_, false);
    Invalidate();
}

int CScrollBarUI::GetLineSize() const { return lineSize_; }

void CScrollBarUI::SetLineSize(int size) { lineSize_ = std::max(1, size); }

bool CScrollBarUI::GetShowButton1() const { return showButton1_; }

void CScrollBarUI::SetShowButton1(bool show)
{
    showButton1_ = show;
    SetPos(rcItem_, false);
    Invalidate();
}

bool CScrollBarUI::GetShowButton2() const { return showButton2_; }

void CScrollBarUI::SetShowButton2(bool show)
{
    showButton2_ = show;
    SetPos(rcItem_, false);
    Invalidate();
}

void CScrollBarUI::SetButton1NormalImage(LPCTSTR image) { button1Normal_ = image; Invalidate(); }
void CScrollBarUI::SetButton1HotImage(LPCTSTR image) { button1Hot_ = image; Invalidate(); }
void CScrollBarUI::SetButton1PushedImage(LPCTSTR image) { button1Pushed_ = image; Invalidate(); }
void CScrollBarUI::SetButton2NormalImage(LPCTSTR image) { button2Normal_ = image; Invalidate(); }
void CScrollBarUI::SetButton2HotImage(LPCTSTR image) { button2Hot_ = image; Invalidate(); }
void CScrollBarUI::SetButton2PushedImage(LPCTSTR image) { button2Pushed_ = image; Invalidate(); }
void CScrollBarUI::SetThumbNormalImage(LPCTSTR image) { thumbNormal_ = image; Invalidate(); }
void CScrollBarUI::SetThumbHotImage(LPCTSTR image) { thumbHot_ = image; Invalidate(); }
void CScrollBarUI::SetThumbPushedImage(LPCTSTR image) { thumbPushed_ = image; Invalidate(); }
void CScrollBarUI::SetRailNormalImage(LPCTSTR image) { railNormal_ = image; Invalidate(); }
void CScrollBarUI::SetBkNormalImage(LPCTSTR image) { bkNormal_ = image; Invalidate(); }
LPCTSTR CScrollBarUI::GetThumbNormalImage() const { return thumbNormal_; }
LPCTSTR CScrollBarUI::GetRailNormalImage() const { return railNormal_; }
LPCTSTR CScrollBarUI::GetBkNormalImage() const { return bkNormal_; }
void CScrollBarUI::SetThumbColor(DWORD color) { thumbColor_ = color; Invalidate(); }

RECT CScrollBarUI::GetThumbRect() const { return rcThumb_; }

// Every change of range, position or visible buttons comes through here, because the three part
// rectangles are computed nowhere else.
void CScrollBarUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    // Arrow buttons are squares at the two ends; the thumb's length shows the visible share.
    const int thick = horizontal_ ? rc.bottom - rc.top : rc.right - rc.left;
    const int length = horizontal_ ? rc.right - rc.left : rc.bottom - rc.top;
    // Half the length is the limit, so the two buttons cannot overlap on a short bar: at length 20
    // and thickness 12 each gets 10 and the track is 0.
    const int b1 = showButton1_ ? std::min(thick, length / 2) : 0;
    const int b2 = showButton2_ ? std::min(thick, length / 2) : 0;
    const int track = std::max(0, length - b1 - b2);
    // The bar's length stands for the visible part and range_ for the hidden rest. At length 200,
    // buttons of 12 and range 300, the track is 176 and the thumb 176 * 200 / 500 = 70.
    int thumb = range_ > 0 ? track * length / (length + range_) : track;
    // Raised to kMinThumb, but never beyond the track: a track of 8 gives a thumb of 8.
    thumb = std::min(track, std::max(thumb, std::min(kMinThumb, track)));
    // Spreads the positions over the free track. With the numbers above, position 150 gives 106 *
    // 150 / 300 = 53, and position 300 gives 106, where the thumb touches the second button.
    const int offset = range_ > 0 ? (track - thumb) * pos_ / range_ : 0;
    if (horizontal_) {
        rcButton1_ = {rc.left, rc.top, rc.left + b1, rc.bottom};
        rcButton2_ = {rc.right - b2, rc.top, rc.right, rc.bottom};
        rcThumb_ = {rc.left + b1 + offset, rc.top, rc.left + b1 + offset + thumb, rc.bottom};
    } else {
        rcButton1_ = {rc.left, rc.top, rc.right, rc.top + b1};
        rcButton2_ = {rc.left, rc.bottom - b2, rc.right, rc.bottom};
        rcThumb_ = {rc.left, rc.top + b1 + offset, rc.right, rc.top + b1 + offset + thumb};
    }
}

// Whatever is inside the bar but on neither button nor thumb is track, split by the thumb's near
// edge.
CScrollBarUI::Part CScrollBarUI::HitPart(POINT pt) const
{
    if (!::PtInRect(&rcItem_, pt))
        return kNone;
    if (showButton1_ && ::PtInRect(&rcButton1_, pt))
        return kButton1;
    if (showButton2_ && ::PtInRect(&rcButton2_, pt))
        return kButton2;
    if (::PtInRect(&rcThumb_, pt))
        return kThumb;
    const bool before = horizontal_ ? pt.x < rcThumb_.left : pt.y < rcThumb_.top;
    return before ? kTrackBefore : kTrackAfter;
}

void CScrollBarUI::Step(Part part)
{
    if (owner_ == nullptr)
        return;
    switch (part) {
    case kButton1:
        horizontal_ ? owner_->LineLeft() : owner_->LineUp();
        break;
    case kButton2:
        horizontal_ ? owner_->LineRight() : owner_->LineDown();
        break;
    case kTrackBefore:
        if (horizontal_) {
            // The whole position is read first so that the vertical part is passed back unchanged.
            // A horizontal page is the width of the owner's inner rectangle.
            SIZE pos = owner_->GetScrollPos();
            pos.cx -= owner_->GetInnerRect().right - owner_->GetInnerRect().left;
            owner_->SetScrollPos(pos);
        } else {
            owner_->PageUp();
        }
        break;
    case kTrackAfter:
        if (horizontal_) {
            SIZE pos = owner_->GetScrollPos();
            pos.cx += owner_->GetInnerRect().right - owner_->GetInnerRect().left;
            owner_->SetScrollPos(pos);
        } else {
            owner_->PageDown();
        }
        break;
    default:
        break;
    }
}

void CScrollBarUI::DoEvent(TEventUI& event)
{
    if (!IsEnabled()) {
        CControlUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    // Windows sends a double click in place of the second press of a quick pair, so without this
    // case every other fast click would be lost.
    case UIEVENT_DBLCLICK:
        pressedPart_ = HitPart(event.ptMouse);
        if (pressedPart_ == kThumb) {
            // Both starting points are kept, and each move is measured from them, so rounding does
            // not add up during a drag.
            dragStart_ = event.ptMouse;
            dragStartPos_ = pos_;
        } else if (pressedPart_ != kNone) {
            // Steps once at the press; the timer then repeats the step until the button is
            // released.
            Step(pressedPart_);
            if (manager_ != nullptr)
                manager_->SetTimer(this, kRepeatTimer, 120);
        }
        Invalidate();
        return;
    case UIEVENT_BUTTONUP:
        if (manager_ != nullptr)
            manager_->KillTimer(this, kRepeatTimer);
        pressedPart_ = kNone;
        Invalidate();
        return;
    case UIEVENT_MOUSEMOVE:
        if (pressedPart_ == kThumb && owner_ != nullptr) {
            // Despite its name, thick is the thumb's length along the scrolling direction.
            const int thick = horizontal_ ? rcThumb_.right - rcThumb_.left : rcThumb_.bottom - rcThumb_.top;
            const int length = horizontal_ ? rcItem_.right - rcItem_.left : rcItem_.bottom - rcItem_.top;
            // Taken from the laid-out rectangles, since SetPos may have made the buttons shorter
            // than the bar is thick.
            const int b1 = showButton1_ ? (horizontal_ ? rcButton1_.right - rcButton1_.left
                                                       : rcButton1_.bottom - rcButton1_.top)
                                        : 0;
            const int b2 = showButton2_ ? (horizontal_ ? rcButton2_.right - rcButton2_.left
                                                       : rcButton2_.bottom - rcButton2_.top)
                                        : 0;
            const int travel = length - b1 - b2 - thick;
            const int moved = horizontal_ ? event.ptMouse.x - dragStart_.x : event.ptMouse.y - dragStart_.y;
            // The reverse of the offset in SetPos. With range 300 and travel 200 - 24 - 70 = 106,
            // moving 53 pixels adds 53 * 300 / 106 = 150. A thumb that fills its track has no
            // travel, and dividing by it must be avoided.
            if (travel > 0) {
                SIZE pos = owner_->GetScrollPos();
                const int value = dragStartPos_ + moved * range_ / travel;
                (horizontal_ ? pos.cx : pos.cy) = value;
                // The value is not clamped here: dragging past an end hands the owner a number
                // below 0 or above range_.
                owner_->SetScrollPos(pos);
            }
        } else {
            const Part hot = HitPart(event.ptMouse);
            if (hot != hotPart_) {
                hotPart_ = hot;
                Invalidate();
            }
        }
        return;
    case UIEVENT_MOUSELEAVE:
        // pressedPart_ is kept, so a drag or a held button lasts until the button is released.
        hotPart_ = kNone;
        Invalidate();
        return;
    case UIEVENT_TIMER:
        if (event.wParam == kRepeatTimer && pressedPart_ != kNone && pressedPart_ != kThumb) {
            // The pointer's present place is asked for because it may have moved, or the thumb may
            // have arrived under it. Paging therefore pauses once the thumb reaches the pointer,
            // and a held arrow pauses while the pointer is off it.
            POINT pt;
            ::GetCursorPos(&pt);
            ::ScreenToClient(GetManagerWindow(), &pt);
            if (HitPart(pt) == pressedPart_)
                Step(pressedPart_);
        }
        return;
    case UIEVENT_SCROLLWHEEL:
        if (owner_ != nullptr)
            owner_->DoEvent(event);
        return;
    default:
        CControlUI::DoEvent(event);
        return;
    }
}

// Names are matched exactly, case included; those not known here go on to CControlUI.
void CScrollBarUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"button1normalimage") == 0)
        SetButton1NormalImage(value);
    else if (wcscmp(name, L"button1hotimage") == 0)
        SetButton1HotImage(value);
    else if (wcscmp(name, L"button1pushedimage") == 0)
        SetButton1PushedImage(value);
    else if (wcscmp(name, L"button2normalimage") == 0)
        SetButton2NormalImage(value);
    else if (wcscmp(name, L"button2hotimage") == 0)
        SetButton2HotImage(value);
    else if (wcscmp(name, L"button2pushedimage") == 0)
        SetButton2PushedImage(value);
    else if (wcscmp(name, L"thumbnormalimage") == 0)
        SetThumbNormalImage(value);
    else if (wcscmp(name, L"thumbhotimage") == 0)
        SetThumbHotImage(value);
    else if (wcscmp(name, L"thumbpushedimage") == 0)
        SetThumbPushedImage(value);
    else if (wcscmp(name, L"railnormalimage") == 0)
        SetRailNormalImage(value);
    else if (wcscmp(name, L"bknormalimage") == 0)
        SetBkNormalImage(value);
    else if (wcscmp(name, L"thumbcolor") == 0)
        SetThumbColor(ParseColor(value));
    else if (wcscmp(name, L"showbutton1") == 0)
        SetShowButton1(ParseBool(value));
    else if (wcscmp(name, L"showbutton2") == 0)
        SetShowButton2(ParseBool(value));
    else if (wcscmp(name, L"linesize") == 0)
        SetLineSize(_wtoi(value));
    else if (wcscmp(name, L"hor") == 0)
        SetHorizontal(ParseBool(value));
    else
        CControlUI::SetAttribute(name, value);
}

void CScrollBarUI::PaintPart(HDC hDC, const RECT& rc, Part part, const CDuiString& normal, const CDuiString& hot,
                             const CDuiString& pushed)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    const CDuiString* image = &normal;
    // Pushed comes before hot and hot before normal, and a state without an image falls through to
    // the next. A pressed part with no pushed image can thus still show its hot one.
    if (pressedPart_ == part && !pushed.IsEmpty())
        image = &pushed;
    else if (hotPart_ == part && !hot.IsEmpty())
        image = &hot;
    if (!image->IsEmpty()) {
        // rc is passed as the paint area too, so a part is always drawn whole.
        Render::DrawImageString(hDC, manager_, rc, rc, *image);
        return;
    }
    // Only the thumb has a fallback colour; buttons without an image stay invisible but still
    // react to clicks.
    if (part == kThumb)
        Render::DrawColor(hDC, rc, thumbColor_);
}

// Paints from back to front: background, buttons, thumb, then the border over their edges.
void CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint)
{
    RECT test;
    if (!::IntersectRect(&test, &rcPaint, &rcItem_))
        return;
    PaintBkColor(hDC);
    if (!bkNormal_.IsEmpty())
        Render::DrawImageString(hDC, manager_, rcItem_, rcPaint, bkNormal_);
    if (showButton1_)
        PaintPart(hDC, rcButton1_, kButton1, button1Normal_, button1Hot_, button1Pushed_);
    if (showButton2_)
        PaintPart(hDC, rcButton2_, kButton2, button2Normal_, button2Hot_, button2Pushed_);
    // With nothing to scroll the thumb would fill the track, so it is left out.
    if (range_ > 0) {
        PaintPart(hDC, rcThumb_, kThumb, thumbNormal_, thumbHot_, thumbPushed_);
        // Despite its name, this image is drawn inside the thumb's rectangle and on top of it.
        if (!railNormal_.IsEmpty())
            Render::DrawImageString(hDC, manager_, rcThumb_, rcPaint, railNormal_);
    }
    PaintBorder(hDC);
}

}  // namespace UiLib

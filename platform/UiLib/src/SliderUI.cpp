/*
 * A slider built on the progress control: it adds a thumb that can be dragged, clicked into place
 * or moved with the wheel. GetThumbRect turns the value into a position and ValueFromPoint turns a
 * position back into a value, so the two must keep the same geometry. DoEvent feeds mouse input
 * through ValueFromPoint into SetValue and notifies the manager when the value really changed. The
 * flags in thumbState_ carry the drag from one event to the next and choose the thumb image when
 * painting.
 */
#include "UiLib/SliderUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

CSliderUI::CSliderUI() = default;

LPCTSTR CSliderUI::GetClass() const { return L"SliderUI"; }

LPVOID CSliderUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"Slider") == 0)
        return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(name);
}

void CSliderUI::SetThumbSize(SIZE size) { thumbSize_ = size; Invalidate(); }
SIZE CSliderUI::GetThumbSize() const { return thumbSize_; }
LPCTSTR CSliderUI::GetThumbImage() const { return thumbImage_; }
void CSliderUI::SetThumbImage(LPCTSTR image) { thumbImage_ = image; Invalidate(); }
LPCTSTR CSliderUI::GetThumbHotImage() const { return thumbHotImage_; }
void CSliderUI::SetThumbHotImage(LPCTSTR image) { thumbHotImage_ = image; Invalidate(); }
LPCTSTR CSliderUI::GetThumbPushedImage() const { return thumbPushedImage_; }
void CSliderUI::SetThumbPushedImage(LPCTSTR image) { thumbPushedImage_ = image; Invalidate(); }
int CSliderUI::GetChangeStep() const { return step_; }
// A step below 1 becomes 1, so the wheel cannot stand still or run backwards; a "step" attribute
// that is no number also ends up as 1.
void CSliderUI::SetChangeStep(int step) { step_ = std::max(1, step); }

// The thumb covers part of the item, so its leading edge travels only the item's length less the
// thumb's. With an item from 0 to 110, a thumb 10 wide and a range of 0 to 100, value 25 gives
// travel 100 and a thumb from 25 to 35.
RECT CSliderUI::GetThumbRect() const
{
    // At least 1, so that equal limits do not divide by zero.
    const int range = std::max(1, max_ - min_);
    // The wide type keeps travel * done from overflowing for large ranges.
    const long long done = value_ - min_;
    if (horizontal_) {
        const int travel = std::max(0, static_cast<int>(rcItem_.right - rcItem_.left - thumbSize_.cx));
        const int left = rcItem_.left + static_cast<int>(travel * done / range);
        const int top = (rcItem_.top + rcItem_.bottom - thumbSize_.cy) / 2;
        return {left, top, left + thumbSize_.cx, top + thumbSize_.cy};
    }
    const int travel = std::max(0, static_cast<int>(rcItem_.bottom - rcItem_.top - thumbSize_.cy));
    // Vertical sliders grow upwards: the minimum lies at the bottom, and a larger value lifts the
    // thumb.
    const int top = rcItem_.bottom - thumbSize_.cy - static_cast<int>(travel * done / range);
    const int left = (rcItem_.left + rcItem_.right - thumbSize_.cx) / 2;
    return {left, top, left + thumbSize_.cx, top + thumbSize_.cy};
}

// Inverse of GetThumbRect, taking the point as the centre of the thumb. In the example there, x 30
// gives offset 25 and so value 25. Points beyond the ends are held to the travel, and a thumb that
// fills the item gives the minimum. Division rounds down, so with fewer pixels than values some
// values cannot be reached by mouse.
int CSliderUI::ValueFromPoint(POINT pt) const
{
    const int range = max_ - min_;
    if (horizontal_) {
        const int travel = rcItem_.right - rcItem_.left - thumbSize_.cx;
        if (travel <= 0)
            return min_;
        const int offset = pt.x - rcItem_.left - thumbSize_.cx / 2;
        return min_ + static_cast<int>(static_cast<long long>(std::max(0, std::min(offset, travel))) * range / travel);
    }
    const int travel = rcItem_.bottom - rcItem_.top - thumbSize_.cy;
    if (travel <= 0)
        return min_;
    const int offset = rcItem_.bottom - pt.y - thumbSize_.cy / 2;
    return min_ + static_cast<int>(static_cast<long long>(std::max(0, std::min(offset, travel))) * range / travel);
}

void CSliderUI::DoEvent(TEventUI& event)
{
    // With the mouse switched off, mouse events skip the slider's own handling and go to the base
    // class.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CProgressUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            // The captured flag is set only while the control is enabled, and the move branch acts
            // only when it is set, so a drag cannot start on a disabled slider.
            thumbState_ |= UISTATE_CAPTURED | UISTATE_PUSHED;
            const int before = value_;
            SetValue(ValueFromPoint(event.ptMouse));
            // Comparing after SetValue tests what was really stored, so a drag within one value's
            // pixels sends no notification.
            if (value_ != before && manager_ != nullptr)
                manager_->SendNotify(this, L"valuechanged");
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if ((thumbState_ & UISTATE_CAPTURED) != 0) {
            const int before = value_;
            SetValue(ValueFromPoint(event.ptMouse));
            if (value_ != before && manager_ != nullptr)
                manager_->SendNotify(this, L"valuechanged");
        }
        return;
    case UIEVENT_BUTTONUP:
        thumbState_ &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        Invalidate();
        return;
    case UIEVENT_MOUSEENTER:
        thumbState_ |= UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        thumbState_ &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            const int before = value_;
            // Wheel up adds a step and wheel down takes one away, for both orientations.
            SetValue(value_ + (LOWORD(event.wParam) == SB_LINEUP ? step_ : -step_));
            if (value_ != before && manager_ != nullptr)
                manager_->SendNotify(this, L"valuechanged");
        }
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"thumbimage") == 0)
        SetThumbImage(value);
    else if (wcscmp(name, L"thumbhotimage") == 0)
        SetThumbHotImage(value);
    else if (wcscmp(name, L"thumbpushedimage") == 0)
        SetThumbPushedImage(value);
    else if (wcscmp(name, L"thumbsize") == 0)
        SetThumbSize(ParseSize(value));
    else if (wcscmp(name, L"step") == 0)
        SetChangeStep(_wtoi(value));
    else
        CProgressUI::SetAttribute(name, value);
}

void CSliderUI::PaintStatusImage(HDC hDC)
{
    // The base class paints first, so that the thumb lies on top.
    CProgressUI::PaintStatusImage(hDC);
    const RECT thumb = GetThumbRect();
    const CDuiString* image = &thumbImage_;
    // Pushed wins over hot, and a state without an image of its own falls back to a later choice,
    // ending at the normal thumb image.
    if ((thumbState_ & UISTATE_PUSHED) != 0 && !thumbPushedImage_.IsEmpty())
        image = &thumbPushedImage_;
    else if ((thumbState_ & UISTATE_HOT) != 0 && !thumbHotImage_.IsEmpty())
        image = &thumbHotImage_;
    if (!image->IsEmpty()) {
        // Four numbers of at most 11 characters plus the fixed text take 54 characters, so the
        // terminator fits as well. The rectangle is given relative to the item: an item at 40 with
        // its thumb at 65 writes 25.
        wchar_t modify[64];
        _snwprintf(modify, 64, L"dest='%ld,%ld,%ld,%ld'", thumb.left - rcItem_.left, thumb.top - rcItem_.top,
                   thumb.right - rcItem_.left, thumb.bottom - rcItem_.top);
        DrawImage(hDC, *image, modify);
    }
}

}  // namespace UiLib

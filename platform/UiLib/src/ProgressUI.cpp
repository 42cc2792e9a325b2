/*
 * Paints a label with a bar over it whose filled part follows a value kept between min_ and max_.
 * The setters store their field and ask for a repaint, and a changed limit also clamps the value
 * again. On painting, DoneRect turns the value into a rectangle inside rcItem_, and
 * PaintStatusImage fills that with the fore image or, when there is none, the fore colour. Skin
 * attributes arrive as strings in SetAttribute and go through the same setters.
 */
#include "UiLib/ProgressUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"

#include <algorithm>
#include <wchar.h>

namespace UiLib {

CProgressUI::CProgressUI() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX; }

LPCTSTR CProgressUI::GetClass() const { return L"ProgressUI"; }

LPVOID CProgressUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"Progress") == 0)
        return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(name);
}

bool CProgressUI::IsHorizontal() const { return horizontal_; }
void CProgressUI::SetHorizontal(bool horizontal) { horizontal_ = horizontal; Invalidate(); }
bool CProgressUI::IsStretchForeImage() const { return stretchForeImage_; }
void CProgressUI::SetStretchForeImage(bool stretch) { stretchForeImage_ = stretch; Invalidate(); }
int CProgressUI::GetMinValue() const { return min_; }
int CProgressUI::GetMaxValue() const { return max_; }
int CProgressUI::GetValue() const { return value_; }
LPCTSTR CProgressUI::GetForeImage() const { return foreImage_; }
void CProgressUI::SetForeImage(LPCTSTR image) { foreImage_ = image; Invalidate(); }
DWORD CProgressUI::GetForeColor() const { return foreColor_; }
void CProgressUI::SetForeColor(DWORD color) { foreColor_ = color; Invalidate(); }

void CProgressUI::SetMinValue(int value)
{
    min_ = value;
    // The limit set last wins and drags the other along: a minimum of 150 on 0..100 gives
    // 150..150.
    if (max_ < min_)
        max_ = min_;
    SetValue(value_);
    // SetValue returns early when the value itself is unchanged, yet the filled share moves with
    // the limit, so the repaint is asked for here too.
    Invalidate();
}

void CProgressUI::SetMaxValue(int value)
{
    max_ = value;
    if (min_ > max_)
        min_ = max_;
    SetValue(value_);
    Invalidate();
}

void CProgressUI::SetValue(int value)
{
    value = std::max(min_, std::min(value, max_));
    if (value == value_)
        return;
    value_ = value;
    Invalidate();
}

RECT CProgressUI::DoneRect() const
{
    RECT rc = rcItem_;
    // An empty range gives a rectangle of no size, which PaintStatusImage skips, and never reaches
    // the division below.
    if (max_ <= min_)
        return {rc.left, rc.top, rc.left, rc.top};
    // Kept as long long so that the product with the width is formed in 64 bits. Value 50 in
    // 0..200 on a bar 300 wide fills 300 * 50 / 200 = 75 pixels from the left; a vertical bar
    // grows upwards from its bottom edge.
    const long long done = value_ - min_;
    const long long range = max_ - min_;
    if (horizontal_)
        rc.right = rc.left + static_cast<int>((rc.right - rc.left) * done / range);
    else
        rc.top = rc.bottom - static_cast<int>((rc.bottom - rc.top) * done / range);
    return rc;
}

void CProgressUI::PaintStatusImage(HDC hDC)
{
    const RECT done = DoneRect();
    if (done.right <= done.left || done.bottom <= done.top)
        return;
    if (!foreImage_.IsEmpty()) {
        // Eight numbers of at most 11 characters plus 23 of fixed text make 111, so the terminator
        // fits as well.
        wchar_t modify[128];
        if (stretchForeImage_) {
            _snwprintf(modify, 128, L"dest='%ld,%ld,%ld,%ld'", done.left - rcItem_.left, done.top - rcItem_.top,
                       done.right - rcItem_.left, done.bottom - rcItem_.top);
        } else {
            // The done part of the image at its own scale.
            const long l = done.left - rcItem_.left;
            const long t = done.top - rcItem_.top;
            const long r = done.right - rcItem_.left;
            const long b = done.bottom - rcItem_.top;
            _snwprintf(modify, 128, L"dest='%ld,%ld,%ld,%ld' source='%ld,%ld,%ld,%ld'", l, t, r, b, l, t, r, b);
        }
        DrawImage(hDC, foreImage_, modify);
    } else if (foreColor_ != 0) {
        Render::DrawColor(hDC, done, foreColor_);
    }
}

// Attributes take effect in the order they arrive. With max_ at 100, a value of 150 is cut to 100
// at once and stays there if a max of 200 follows, so limits belong before the value.
void CProgressUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"foreimage") == 0)
        SetForeImage(value);
    else if (wcscmp(name, L"forecolor") == 0)
        SetForeColor(ParseColor(value));
    else if (wcscmp(name, L"hor") == 0)
        SetHorizontal(ParseBool(value));
    else if (wcscmp(name, L"isstretchfore") == 0)
        SetStretchForeImage(ParseBool(value));
    else if (wcscmp(name, L"min") == 0)
        SetMinValue(_wtoi(value));
    else if (wcscmp(name, L"max") == 0)
        SetMaxValue(_wtoi(value));
    else if (wcscmp(name, L"value") == 0)
        SetValue(_wtoi(value));
    else
        CLabelUI::SetAttribute(name, value);
}

}  // namespace UiLib

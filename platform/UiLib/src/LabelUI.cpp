/*
 * Keeps the font, colours, padding and format flags of a text control and draws its text. The
 * setters store a value and invalidate the control. SetAttribute turns markup strings into setter
 * calls or direct changes of textStyle_, and leaves names it does not know to CControlUI. On
 * painting, PaintText picks the colour for the enabled or disabled state and DrawLabelText draws
 * with it.
 */
#include "UiLib/LabelUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"

#include <wchar.h>

namespace UiLib {

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"Label") == 0)
        return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextStyle(UINT style)
{
    textStyle_ = style;
    Invalidate();
}

UINT CLabelUI::GetTextStyle() const { return textStyle_; }

void CLabelUI::SetTextColor(DWORD color)
{
    textColor_ = color;
    Invalidate();
}

DWORD CLabelUI::GetTextColor() const { return textColor_; }

void CLabelUI::SetDisabledTextColor(DWORD color)
{
    disabledTextColor_ = color;
    Invalidate();
}

DWORD CLabelUI::GetDisabledTextColor() const { return disabledTextColor_; }

void CLabelUI::SetFont(int id)
{
    font_ = id;
    Invalidate();
}

int CLabelUI::GetFont() const { return font_; }

RECT CLabelUI::GetTextPadding() const { return rcTextPadding_; }

void CLabelUI::SetTextPadding(RECT padding)
{
    rcTextPadding_ = padding;
    Invalidate();
}

// The colour comes in as a parameter, so this method knows nothing of the control's state. Empty
// text or a missing manager draws nothing.
void CLabelUI::DrawLabelText(HDC hDC, DWORD color)
{
    if (text_.IsEmpty() || manager_ == nullptr)
        return;
    // The padding is taken off a copy, so rcItem_ keeps the full control rectangle.
    RECT rc = rcItem_;
    rc.left += rcTextPadding_.left;
    rc.top += rcTextPadding_.top;
    rc.right -= rcTextPadding_.right;
    rc.bottom -= rcTextPadding_.bottom;
    Render::DrawText(hDC, manager_, rc, text_, text_.GetLength(), color, font_, textStyle_);
}

void CLabelUI::PaintText(HDC hDC)
{
    if (manager_ == nullptr)
        return;
    // A stored colour of 0 means "not set" and selects the manager's default, so 0 itself cannot
    // be chosen as a text colour.
    DWORD color;
    if (IsEnabled())
        color = textColor_ != 0 ? textColor_ : manager_->GetDefaultFontColor();
    else
        color = disabledTextColor_ != 0 ? disabledTextColor_ : manager_->GetDefaultDisabledColor();
    DrawLabelText(hDC, color);
}

void CLabelUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    if (wcscmp(name, L"align") == 0) {
        // The old alignment is cleared first; otherwise "center" followed by "right" would leave
        // both flags set. DT_LEFT is 0 in Win32, so left is simply the absence of the other two.
        textStyle_ &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (wcscmp(value, L"center") == 0)
            textStyle_ |= DT_CENTER;
        else if (wcscmp(value, L"right") == 0)
            textStyle_ |= DT_RIGHT;
        else
            textStyle_ |= DT_LEFT;
    } else if (wcscmp(name, L"valign") == 0) {
        // DT_TOP is 0 as well. A value other than "top" or "bottom" centres the text vertically.
        textStyle_ &= ~(DT_TOP | DT_VCENTER | DT_BOTTOM);
        if (wcscmp(value, L"top") == 0)
            textStyle_ |= DT_TOP;
        else if (wcscmp(value, L"bottom") == 0)
            textStyle_ |= DT_BOTTOM;
        else
            textStyle_ |= DT_VCENTER;
    } else if (wcscmp(name, L"endellipsis") == 0) {
        if (ParseBool(value))
            textStyle_ |= DT_END_ELLIPSIS;
        else
            textStyle_ &= ~DT_END_ELLIPSIS;
    } else if (wcscmp(name, L"multiline") == 0) {
        if (ParseBool(value)) {
            // The two flags change as a pair, because DT_SINGLELINE would keep the text on one
            // line despite DT_WORDBREAK.
            textStyle_ &= ~DT_SINGLELINE;
            textStyle_ |= DT_WORDBREAK;
        } else {
            textStyle_ |= DT_SINGLELINE;
            textStyle_ &= ~DT_WORDBREAK;
        }
    } else if (wcscmp(name, L"font") == 0) {
        // _wtoi gives 0 for text that is not a number, so such a value selects font 0.
        SetFont(_wtoi(value));
    } else if (wcscmp(name, L"textcolor") == 0) {
        SetTextColor(ParseColor(value));
    } else if (wcscmp(name, L"disabledtextcolor") == 0) {
        SetDisabledTextColor(ParseColor(value));
    } else if (wcscmp(name, L"textpadding") == 0) {
        SetTextPadding(ParseRect(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

}  // namespace UiLib

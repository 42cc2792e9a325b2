/*
 * Turns mouse and focus events into a set of state bits, and picks the button's colours and images
 * from those bits when it paints. DoEvent sets the bits on press, move, release, enter and leave;
 * a release inside the button after a press on it leads to Activate, which switches a bound tab
 * page and then sends "click". SetAttribute feeds skin values to the setters, and the paint
 * methods fall back to the label's or manager's defaults where a state has no value of its own.
 */
#include "UiLib/ButtonUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"
#include "UiLib/TabLayoutUI.h"

#include <wchar.h>

namespace UiLib {

CButtonUI::CButtonUI() { textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX; }

LPCTSTR CButtonUI::GetClass() const { return L"ButtonUI"; }

LPVOID CButtonUI::GetInterface(LPCTSTR name)
{
    // The cast fixes the pointer type before it turns into a void pointer, so the caller must cast
    // the result back to exactly CButtonUI*.
    if (name != nullptr && wcscmp(name, L"Button") == 0)
        return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(name);
}

// The base class can refuse, and then neither the tab switch nor the notification happens. The
// bound page is selected before "click" is sent, and no member is touched after the send because a
// handler may delete the button.
bool CButtonUI::Activate()
{
    if (!CControlUI::Activate())
        return false;
    BindTriggerTabSel();
    if (manager_ != nullptr)
        manager_->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetEnabled(bool enable)
{
    CControlUI::SetEnabled(enable);
    // Dropping every bit also ends a press in progress: the later release finds no captured bit
    // and does not click, and a button enabled again does not look hot or pushed.
    if (!enable)
        buttonState_ = 0;
}

void CButtonUI::DoEvent(TEventUI& event)
{
    // With mouse input off, events strictly between the two mouse markers go straight to the label
    // and leave the state bits alone. Focus and cursor events lie outside that range and still
    // reach the switch.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
        // Focus cases break instead of returning, so the base class handles the event as well.
        buttonState_ |= UISTATE_FOCUSED;
        break;
    case UIEVENT_KILLFOCUS:
        buttonState_ &= ~UISTATE_FOCUSED;
        break;
    case UIEVENT_BUTTONDOWN:
    // In a window class that takes double clicks, Windows sends the second press of a quick pair
    // as a double click. Treating it as a press makes both clicks count.
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&rcItem_, event.ptMouse) && IsEnabled()) {
            buttonState_ |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // The captured bit stays set for the whole press, while the pushed bit follows the mouse
        // in and out of the rectangle. Dragging out and back shows the button pushed again; the
        // comparison with the old state avoids repainting on moves that change nothing.
        if ((buttonState_ & UISTATE_CAPTURED) != 0) {
            const UINT old = buttonState_;
            if (::PtInRect(&rcItem_, event.ptMouse))
                buttonState_ |= UISTATE_PUSHED;
            else
                buttonState_ &= ~UISTATE_PUSHED;
            if (old != buttonState_)
                Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if ((buttonState_ & UISTATE_CAPTURED) != 0) {
            // The hit test, the clearing of the bits and the repaint request come before Activate,
            // since the object may be gone afterwards. A release outside cancels the press without
            // a click.
            const bool inside = ::PtInRect(&rcItem_, event.ptMouse) != FALSE;
            buttonState_ &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (inside)
                Activate();  // last: the click may delete this button
        }
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            buttonState_ |= UISTATE_HOT;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSELEAVE:
        buttonState_ &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

LPCTSTR CButtonUI::GetNormalImage() const { return normalImage_; }
void CButtonUI::SetNormalImage(LPCTSTR image) { normalImage_ = image; Invalidate(); }
LPCTSTR CButtonUI::GetHotImage() const { return hotImage_; }
void CButtonUI::SetHotImage(LPCTSTR image) { hotImage_ = image; Invalidate(); }
LPCTSTR CButtonUI::GetPushedImage() const { return pushedImage_; }
void CButtonUI::SetPushedImage(LPCTSTR image) { pushedImage_ = image; Invalidate(); }
LPCTSTR CButtonUI::GetFocusedImage() const { return focusedImage_; }
void CButtonUI::SetFocusedImage(LPCTSTR image) { focusedImage_ = image; Invalidate(); }
LPCTSTR CButtonUI::GetDisabledImage() const { return disabledImage_; }
void CButtonUI::SetDisabledImage(LPCTSTR image) { disabledImage_ = image; Invalidate(); }
LPCTSTR CButtonUI::GetForeImage() const { return foreImage_; }
void CButtonUI::SetForeImage(LPCTSTR image) { foreImage_ = image; Invalidate(); }
LPCTSTR CButtonUI::GetHotForeImage() const { return hotForeImage_; }
void CButtonUI::SetHotForeImage(LPCTSTR image) { hotForeImage_ = image; Invalidate(); }

// For these state colours 0 means not set, and painting then falls back to another colour.
void CButtonUI::SetHotTextColor(DWORD color) { hotTextColor_ = color; }
DWORD CButtonUI::GetHotTextColor() const { return hotTextColor_; }
void CButtonUI::SetPushedTextColor(DWORD color) { pushedTextColor_ = color; }
DWORD CButtonUI::GetPushedTextColor() const { return pushedTextColor_; }
void CButtonUI::SetHotBkColor(DWORD color) { hotBkColor_ = color; Invalidate(); }
DWORD CButtonUI::GetHotBkColor() const { return hotBkColor_; }

void CButtonUI::BindTabLayoutName(LPCTSTR name) { bindTabLayoutName_ = name; }
void CButtonUI::BindTabIndex(int index) { bindTabIndex_ = index; }
LPCTSTR CButtonUI::GetBindTabLayoutName() const { return bindTabLayoutName_; }
int CButtonUI::GetBindTabLayoutIndex() const { return bindTabIndex_; }

UINT CButtonUI::GetButtonState() const { return buttonState_; }

// Does nothing unless the button has a manager, a layout name and an index of 0 or more, so a
// negative index turns the binding off.
void CButtonUI::BindTriggerTabSel()
{
    if (manager_ == nullptr || bindTabLayoutName_.IsEmpty() || bindTabIndex_ < 0)
        return;
    CControlUI* found = manager_->FindControl(bindTabLayoutName_);
    // The name may belong to any kind of control, so GetInterface is asked for the tab layout
    // first; a null answer leaves the click without a page switch.
    CTabLayoutUI* tab = found != nullptr ? static_cast<CTabLayoutUI*>(found->GetInterface(L"TabLayout")) : nullptr;
    if (tab != nullptr)
        tab->SelectItem(bindTabIndex_);
}

void CButtonUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    // Names are compared with exact case, and those not listed here go on to the label. For
    // bindtabindex, text that is not a number becomes 0, which is a valid page index.
    if (wcscmp(name, L"normalimage") == 0)
        SetNormalImage(value);
    else if (wcscmp(name, L"hotimage") == 0)
        SetHotImage(value);
    else if (wcscmp(name, L"pushedimage") == 0)
        SetPushedImage(value);
    else if (wcscmp(name, L"focusedimage") == 0)
        SetFocusedImage(value);
    else if (wcscmp(name, L"disabledimage") == 0)
        SetDisabledImage(value);
    else if (wcscmp(name, L"foreimage") == 0)
        SetForeImage(value);
    else if (wcscmp(name, L"hotforeimage") == 0)
        SetHotForeImage(value);
    else if (wcscmp(name, L"hottextcolor") == 0)
        SetHotTextColor(ParseColor(value));
    else if (wcscmp(name, L"pushedtextcolor") == 0)
        SetPushedTextColor(ParseColor(value));
    else if (wcscmp(name, L"hotbkcolor") == 0)
        SetHotBkColor(ParseColor(value));
    else if (wcscmp(name, L"bindtablayoutname") == 0)
        BindTabLayoutName(value);
    else if (wcscmp(name, L"bindtabindex") == 0)
        BindTabIndex(_wtoi(value));
    else
        CLabelUI::SetAttribute(name, value);
}

void CButtonUI::PaintBkColor(HDC hDC)
{
    if ((buttonState_ & UISTATE_HOT) != 0 && hotBkColor_ != 0)
        Render::DrawColor(hDC, rcItem_, hotBkColor_);
    else
        CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintText(HDC hDC)
{
    if (manager_ == nullptr)
        return;
    DWORD color = textColor_ != 0 ? textColor_ : manager_->GetDefaultFontColor();
    // Disabled comes first and never uses the pushed or hot colour. A pushed state without its own
    // colour falls through to the hot one, so a button that is pushed and hot with only
    // hottextcolor set is drawn in that colour.
    if (!IsEnabled())
        color = disabledTextColor_ != 0 ? disabledTextColor_ : manager_->GetDefaultDisabledColor();
    else if ((buttonState_ & UISTATE_PUSHED) != 0 && pushedTextColor_ != 0)
        color = pushedTextColor_;
    else if ((buttonState_ & UISTATE_HOT) != 0 && hotTextColor_ != 0)
        color = hotTextColor_;
    DrawLabelText(hDC, color);
}

void CButtonUI::PaintStatusImage(HDC hDC)
{
    // The image of the strongest state that has one; the normal image otherwise.
    const CDuiString* image = &normalImage_;
    // A disabled button without its own image keeps the normal one and does not try the later
    // states. Elsewhere a state without an image passes to the next: pushed and hot with only a
    // hot image shows the hot image.
    if (!IsEnabled()) {
        if (!disabledImage_.IsEmpty())
            image = &disabledImage_;
    } else if ((buttonState_ & UISTATE_PUSHED) != 0 && !pushedImage_.IsEmpty()) {
        image = &pushedImage_;
    } else if ((buttonState_ & UISTATE_HOT) != 0 && !hotImage_.IsEmpty()) {
        image = &hotImage_;
    } else if ((buttonState_ & UISTATE_FOCUSED) != 0 && !focusedImage_.IsEmpty()) {
        image = &focusedImage_;
    }
    if (!image->IsEmpty())
        DrawImage(hDC, *image);
    // Drawn after the state image, so it lies on top. Only the hot bit affects the choice; without
    // a hot version the plain fore image stays.
    const CDuiString& fore = (buttonState_ & UISTATE_HOT) != 0 && !hotForeImage_.IsEmpty() ? hotForeImage_ : foreImage_;
    if (!fore.IsEmpty())
        DrawImage(hDC, fore);
}

}  // namespace UiLib

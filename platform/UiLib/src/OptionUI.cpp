/*
 * Turns a button into one that stays selected: a toggle on its own, or one of several exclusive
 * choices when it has a group name. The paint manager keeps the member list of a group, so the
 * option joins and leaves it as its group or manager changes and when it is destroyed. Clicks and
 * skin attributes go through Selected, which updates the state, clears the rest of the group and
 * sends "selectchanged". Painting uses the selected colours and images where they are set and
 * otherwise leaves the work to the button.
 */
#include "UiLib/OptionUI.h"

#include "AttributeParse.h"
#include "RenderEngine.h"
#include "UiLib/PaintManagerUI.h"

#include <wchar.h>

namespace UiLib {

COptionUI::COptionUI() = default;

COptionUI::~COptionUI()
{
    // The manager's group lists hold plain pointers, so the option takes itself out before its
    // memory goes.
    if (manager_ != nullptr && !group_.IsEmpty())
        manager_->RemoveOptionGroup(group_, this);
}

LPCTSTR COptionUI::GetClass() const { return L"OptionUI"; }

LPVOID COptionUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"Option") == 0)
        return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(name);
}

bool COptionUI::Activate()
{
    if (!CButtonUI::Activate())  // "click" first
        return false;
    // In a group a click can select but not clear; an option goes off when another one is chosen.
    // Without a group the click toggles.
    if (!group_.IsEmpty())
        Selected(true);
    else
        Selected(!selected_);
    return true;
}

void COptionUI::OnManagerChanged(CPaintManagerUI* oldManager)
{
    // Group lists belong to a manager, so a move between managers takes the option out of the old
    // list and enters it into the new one.
    if (oldManager != nullptr && !group_.IsEmpty())
        oldManager->RemoveOptionGroup(group_, this);
    CButtonUI::OnManagerChanged(oldManager);
    if (manager_ != nullptr && !group_.IsEmpty())
        manager_->AddOptionGroup(group_, this);
}

LPCTSTR COptionUI::GetGroup() const { return group_; }

void COptionUI::SetGroup(LPCTSTR group)
{
    if (group_ == group)
        return;
    // The list is found by name, so the option has to leave before group_ is overwritten.
    if (manager_ != nullptr && !group_.IsEmpty())
        manager_->RemoveOptionGroup(group_, this);
    group_ = group;
    if (manager_ != nullptr && !group_.IsEmpty()) {
        manager_->AddOptionGroup(group_, this);
        // Selected returns at once when the state does not change, so the flag is dropped first to
        // make it run and clear the other members. No event is sent, as this is not a user's
        // choice.
        if (selected_) {  // keep the group exclusive
            selected_ = false;
            Selected(true, false);
        }
    }
}

bool COptionUI::IsSelected() const { return selected_; }

void COptionUI::Selected(bool selected, bool triggerEvent)
{
    // Also keeps a repeated click on the chosen member of a group from sending another event.
    if (selected_ == selected)
        return;
    selected_ = selected;
    if (selected_)
        buttonState_ |= UISTATE_SELECTED;
    else
        buttonState_ &= ~UISTATE_SELECTED;
    if (manager_ != nullptr && !group_.IsEmpty() && selected_) {
        // Peers are cleared quietly: only the option that became selected reports.
        const std::vector<CControlUI*>* group = manager_->GetOptionGroup(group_);
        if (group != nullptr) {
            // A copy, so the loop does not depend on the manager's own list staying unchanged.
            const std::vector<CControlUI*> peers = *group;
            for (CControlUI* peer : peers) {
                // Group lists hold general controls, so a member that is no option is passed over.
                COptionUI* option = static_cast<COptionUI*>(peer->GetInterface(L"Option"));
                if (option != nullptr && option != this && option->selected_) {
                    option->selected_ = false;
                    option->buttonState_ &= ~UISTATE_SELECTED;
                    option->Invalidate();
                }
            }
        }
    }
    Invalidate();
    // A lone option reports both ways, a grouped one just when it becomes selected. With A chosen,
    // a click on B clears A silently and sends one event, from B.
    const bool report = group_.IsEmpty() || selected_;
    // Sent last, with the state and the group already settled, so a handler sees the final
    // selection.
    if (triggerEvent && report && manager_ != nullptr)
        manager_->SendNotify(this, L"selectchanged");
}

LPCTSTR COptionUI::GetSelectedImage() const { return selectedImage_; }
void COptionUI::SetSelectedImage(LPCTSTR image) { selectedImage_ = image; Invalidate(); }
LPCTSTR COptionUI::GetSelectedHotImage() const { return selectedHotImage_; }
void COptionUI::SetSelectedHotImage(LPCTSTR image) { selectedHotImage_ = image; Invalidate(); }
void COptionUI::SetSelectedTextColor(DWORD color) { selectedTextColor_ = color; Invalidate(); }
DWORD COptionUI::GetSelectedTextColor() const { return selectedTextColor_; }
void COptionUI::SetSelectedBkColor(DWORD color) { selectedBkColor_ = color; Invalidate(); }
DWORD COptionUI::GetSelectedBkColor() const { return selectedBkColor_; }

void COptionUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name == nullptr || value == nullptr)
        return;
    // If "selected" is read before "group", SetGroup applies the selection again once the group is
    // known, provided the option has a manager.
    if (wcscmp(name, L"group") == 0)
        SetGroup(value);
    else if (wcscmp(name, L"selected") == 0)
        Selected(ParseBool(value), false);
    else if (wcscmp(name, L"selectedimage") == 0)
        SetSelectedImage(value);
    else if (wcscmp(name, L"selectedhotimage") == 0)
        SetSelectedHotImage(value);
    else if (wcscmp(name, L"selectedtextcolor") == 0)
        SetSelectedTextColor(ParseColor(value));
    else if (wcscmp(name, L"selectedbkcolor") == 0)
        SetSelectedBkColor(ParseColor(value));
    else
        CButtonUI::SetAttribute(name, value);
}

void COptionUI::PaintBkColor(HDC hDC)
{
    // A colour of 0 means none was set, and the button paints as usual.
    if (selected_ && selectedBkColor_ != 0)
        Render::DrawColor(hDC, rcItem_, selectedBkColor_);
    else
        CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC)
{
    if (selected_ && IsEnabled()) {
        // The hot image needs both the mouse over the option and an image set for it; otherwise
        // the plain selected image is taken.
        const CDuiString& image = (buttonState_ & UISTATE_HOT) != 0 && !selectedHotImage_.IsEmpty()
                                      ? selectedHotImage_
                                      : selectedImage_;
        if (!image.IsEmpty()) {
            DrawImage(hDC, image);
            // Drawn second, so it lies on top of the selected image. The return then skips the
            // button's own state images.
            if (!foreImage_.IsEmpty())
                DrawImage(hDC, foreImage_);
            return;
        }
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC)
{
    // A disabled option keeps the button's text colours even when it is selected.
    if (selected_ && IsEnabled() && selectedTextColor_ != 0)
        DrawLabelText(hDC, selectedTextColor_);
    else
        CButtonUI::PaintText(hDC);
}

}  // namespace UiLib

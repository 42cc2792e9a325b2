/*
 * Sets up the edit control for several lines of text aligned to the top left, and announces the
 * return key to the manager's listeners as a "return" notification. Everything else is left to
 * CEditUI.
 */
#include "UiLib/RichEditUI.h"

#include "AttributeParse.h"
#include "UiLib/PaintManagerUI.h"

#include <wchar.h>

namespace UiLib {

CRichEditUI::CRichEditUI()
{
    multiLine_ = true;
    wantReturn_ = true;
    // Replaces the inherited style. DT_NOPREFIX makes ampersands show as typed.
    textStyle_ = DT_NOPREFIX | DT_LEFT | DT_TOP;
}

LPCTSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

LPVOID CRichEditUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"RichEdit") == 0)
        return static_cast<CRichEditUI*>(this);
    return CEditUI::GetInterface(name);
}

void CRichEditUI::SetWantReturn(bool want) { wantReturn_ = want; }

bool CRichEditUI::IsWantReturn() const { return wantReturn_; }

void CRichEditUI::SetAttribute(LPCTSTR name, LPCTSTR value)
{
    if (name != nullptr && wcscmp(name, L"wantreturn") == 0)
        SetWantReturn(ParseBool(value));
    else
        CEditUI::SetAttribute(name, value);
}

void CRichEditUI::OnReturn()
{
    if (manager_ != nullptr)
        manager_->SendNotify(this, L"return");
}

}  // namespace UiLib

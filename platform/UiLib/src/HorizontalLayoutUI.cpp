/*
 * Places a container's children in a line: SetPos hands the new rectangle to CControlUI before
 * LayOutLine runs, and GetInterface falls back on CContainerUI for other names.
 */
#include "UiLib/HorizontalLayoutUI.h"

#include <wchar.h>

namespace UiLib {

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"HorizontalLayout") == 0)
        return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate)
{
    CControlUI::SetPos(rc, needInvalidate);
    LayOutLine(true);
}

}  // namespace UiLib

// Parsing of attribute values: rectangles, sizes, colours, booleans, and lists of name='value'
// pairs (image strings and attribute lists; single or double quotes).
#pragma once

#include "UiLib/DuiString.h"

#include <windows.h>

#include <functional>

namespace UiLib {

RECT ParseRect(LPCTSTR value);  // "l,t,r,b"; missing numbers are 0
SIZE ParseSize(LPCTSTR value);  // "cx,cy"
// "#AARRGGBB", "#RRGGBB" (opaque) or a number such as "0xAARRGGBB".
DWORD ParseColor(LPCTSTR value);
bool ParseBool(LPCTSTR value);  // "true" (any case) or a non-zero number
// True when the text starts like name='value' or name="value".
bool LooksLikeAttributeList(LPCTSTR text);
// Calls fn for each pair; stops at the first malformed piece.
void ForEachAttribute(LPCTSTR list, const std::function<void(const CDuiString&, const CDuiString&)>& fn);

}  // namespace UiLib

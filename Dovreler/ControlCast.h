// A skin control viewed as one of UiLib's interfaces ("Option", "List", ...), or NULL when the
// control is missing or of another kind, so that a skin with a wrong element cannot crash.
#pragma once

#include <UiLib/ControlUI.h>

template <typename T>
T* As(UiLib::CControlUI* control, LPCTSTR interfaceName)
{
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

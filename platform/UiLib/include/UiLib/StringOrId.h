// STRINGorID: a skin named by file name, or by the id of a resource in the instance module.
#pragma once

#include <windows.h>

namespace UiLib {

class STRINGorID {
public:
    STRINGorID(LPCTSTR name) : m_lpstr(name) {}
    STRINGorID(UINT id) : m_lpstr(MAKEINTRESOURCE(id)) {}
    bool IsId() const { return IS_INTRESOURCE(m_lpstr); }

    LPCTSTR m_lpstr;
};

}  // namespace UiLib

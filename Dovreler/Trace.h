// Debugger traces of the main program: "Dovreler  <class>::<method>___<step>" and the like.
#pragma once

#include <windows.h>

inline void Trace(const wchar_t* text) { OutputDebugStringW(text); }

// Debugger traces of the updater: " #Renovel: ", " ##Renovel: " and " ##Updater: " steps.
#pragma once

#include <windows.h>

#include <string>

inline void Trace(const char* text) { OutputDebugStringA(text); }
inline void Trace(const std::string& text) { OutputDebugStringA(text.c_str()); }
inline void Trace(const wchar_t* text) { OutputDebugStringW(text); }
inline void Trace(const std::wstring& text) { OutputDebugStringW(text.c_str()); }

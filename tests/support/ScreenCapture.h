// The screen's pixels and PNG files of them, for the screenshots of the main window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The screen's pixels in rc, 0x00RRGGBB each, row by row from the top.
std::vector<DWORD> CaptureScreen(const RECT& rc);
// Writes the pixels as a PNG file (GDI+ started once on first use).
bool SavePng(const std::wstring& path, int cx, int cy, const std::vector<DWORD>& pixels);

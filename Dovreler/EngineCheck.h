// The environment check of the PC: four measurements, each sent to the window as
// WM_ENGINE_CHECK_RESULT in this order: memory, colour depth, OpenGL version, .NET Framework
// 2.0. Sent, because the values live on the checking thread.
#pragma once

#include <windows.h>

#include <string>

// The OpenGL version text of a GLUT window made for the purpose ("第一个OpenGL程序"), empty when
// none can be made. GLUT is set up once per process, its errors and the closing of its window
// never end the program, and the window is gone again when this returns. One at a time.
std::string ReadOpenGlVersion();

// True when HKLM\SOFTWARE\Microsoft\.NETFramework\v2.0.50727 opens for reading (twice).
bool HasDotNet2();

// The whole check, sending its four results to window; 1.
unsigned RunEnvironmentCheck(HWND window);

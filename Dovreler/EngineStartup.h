// The start-up worker's work on the emulator and the phone: the emulator version check against
// the web service, the install report, and whether a phone is attached. It tells the window
// by SendMessage (WM_ENGINE_VERSION, WM_CONNECT_PHONE_INIT), so every text it passes stays
// valid while the window handles it.
#pragma once

#include <windows.h>

class CVellConfig;

// deviceHelper: HarloMgr.dll, or NULL. 1 when a phone with an id is attached, else 0.
unsigned RunStartupWorker(HWND window, HMODULE deviceHelper, const CVellConfig& config);

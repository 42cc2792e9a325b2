// Emulator management: the start-up worker, the emulator list, its install and upgrade, and
// the check of the PC (tab 1). Not built yet: each entry only writes a debugger trace saying so;
// the emulator list stays as the skin has it.
#pragma once

#include <UiLib/UiEvents.h>

#include <windows.h>

class VellMain;

// The start-up worker (thread procedure; param: the VellMain), started once by OnPrepare.
unsigned __stdcall MainWndThreadOperation(void* param);

// Window-message cases (numbers in WindowMessages.h).
void OnEngineProgress(VellMain& main, WPARAM task);                      // WM_CURL_PROC_PROGRESS
void OnEngineInstallDone(VellMain& main, WPARAM task, LPARAM installed);  // WM_ENGINE_INSTALL_DONE
void OnEngineVersion(VellMain& main, WPARAM offer, const char* version);  // WM_ENGINE_VERSION
void OnEngineCheckResult(VellMain& main, WPARAM kind, LPARAM value);      // WM_ENGINE_CHECK_RESULT

// A click on BtnProgressX or BtnSimulaUpdate of the emulator item.
void OnEngineItemClick(VellMain& main, UiLib::TNotifyUI& msg);

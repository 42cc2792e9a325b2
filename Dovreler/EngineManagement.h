// Emulator management on the main window's emulator tab (tab 1): the start-up worker, the
// emulator item of listEngineDown with its install and upgrade, and the environment check of
// the PC in LsEngineCheck. The work without UI lives in EngineStartup, EngineInstall,
// EngineCheck and EngineTexts; this file runs the threads and shows what they tell.
//
// While the item's download or install runs, its row holds the task in its tag: a click on
// its buttons then does nothing, and only messages about that task touch the row.
#pragma once

#include <UiLib/UiEvents.h>

#include <windows.h>

class VellMain;

// The start-up worker (thread procedure; param: the VellMain), started once by OnPrepare.
unsigned __stdcall MainWndThreadOperation(void* param);

// The environment check's thread (param: unused); it tells MainWindowHandle's window.
unsigned __stdcall EnvironmentCheckThread(void* param);

// Window-message cases (numbers in WindowMessages.h).
void OnEngineProgress(VellMain& main, WPARAM task);                      // WM_CURL_PROC_PROGRESS
void OnEngineInstallDone(VellMain& main, WPARAM task, LPARAM installed);  // WM_ENGINE_INSTALL_DONE
void OnEngineVersion(VellMain& main, WPARAM offer, const char* version);  // WM_ENGINE_VERSION
void OnEngineCheckResult(VellMain& main, WPARAM kind, LPARAM value);      // WM_ENGINE_CHECK_RESULT

// A click on BtnProgressX or BtnSimulaUpdate of the emulator item (one on a BtnProgressX that
// reads "我的应用" is the main window's own: it only switches to the apps).
void OnEngineItemClick(VellMain& main, UiLib::TNotifyUI& msg);

/*
 * Every entry point hands a fixed name to NotBuilt and returns, leaving its arguments and the main
 * window untouched.
 */
#include "EngineManagement.h"

#include "Trace.h"
#include "VellMain.h"

#include <string>

namespace {

// The name goes in the middle of the trace, so a message case shows up under its message name and
// not its function name.
void NotBuilt(const wchar_t* what)
{
    Trace((std::wstring(L"Dovreler  ") + what + L"___emulator management is not built yet").c_str());
}

}  // namespace

// Returns at once, so a thread started on it ends with exit code 0.
unsigned __stdcall MainWndThreadOperation(void*)
{
    NotBuilt(L"MainWndThreadOperation");
    return 0;
}

void VellMain::InitEngineList() { NotBuilt(L"VellMain::InitEngineList"); }

void VellMain::StartEnvironmentCheck() { NotBuilt(L"VellMain::StartEnvironmentCheck"); }

void OnEngineProgress(VellMain&, WPARAM) { NotBuilt(L"WM_CURL_PROC_PROGRESS"); }

void OnEngineInstallDone(VellMain&, WPARAM, LPARAM) { NotBuilt(L"WM_ENGINE_INSTALL_DONE"); }

void OnEngineVersion(VellMain&, WPARAM, const char*) { NotBuilt(L"WM_ENGINE_VERSION"); }

void OnEngineCheckResult(VellMain&, WPARAM, LPARAM) { NotBuilt(L"WM_ENGINE_CHECK_RESULT"); }

void OnEngineItemClick(VellMain&, UiLib::TNotifyUI&) { NotBuilt(L"BtnProgressX"); }

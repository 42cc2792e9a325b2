#include "ProcessControl.h"

#include "ScopedWin.h"
#include "Trace.h"
#include "WindowMessages.h"

#include <psapi.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kTerminateWaitMs = 5000;

bool WaitForEnd(HANDLE process, DWORD ms)
{
    return WaitForSingleObject(process, ms) == WAIT_OBJECT_0;
}

}  // namespace

bool StartProcess(const wchar_t* application, const wchar_t* commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into the command line.
    std::vector<wchar_t> line;
    if (commandLine)
        line.assign(commandLine, commandLine + wcslen(commandLine) + 1);
    if (CreateProcessW(application, commandLine ? line.data() : nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        return true;
    }
    // The trace is cut to 260 characters.
    const DWORD error = GetLastError();
    std::wstring text = std::wstring(application ? application : L"(null)") + L" " +
                        (commandLine ? commandLine : L"(null)") + L" err = " + std::to_wstring(error);
    if (text.size() > 259)
        text.resize(259);
    Trace(text);
    return false;
}

void PostQuitTo(const wchar_t* className, const wchar_t* title)
{
    if (HWND window = FindWindowW(className, title))
        PostMessageW(window, WM_QUIT, 0, 0);
}

bool TerminateFirstProcessByName(const wchar_t* name, UINT exitCode)
{
    DWORD aProcesses[1024];
    DWORD cbNeeded = 0;
    if (!EnumProcesses(aProcesses, sizeof aProcesses, &cbNeeded))
        return false;
    const DWORD count = cbNeeded / sizeof(DWORD);
    for (DWORD i = 0; i < count; ++i) {
        if (aProcesses[i] == 0)
            continue;
        ScopedHandle process(
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, aProcesses[i]));
        if (!process)
            continue;
        wchar_t base[260] = L"<unknown>";
        GetModuleBaseNameW(process.Get(), nullptr, base, 260);
        if (_wcsicmp(base, name) != 0)
            continue;
        const bool ended = TerminateProcess(process.Get(), exitCode) != 0;
        return ended && WaitForEnd(process.Get(), kTerminateWaitMs);
    }
    return false;
}

bool CloseMainProgram(DWORD quitWaitMs)
{
    HWND window = FindMainWindow();
    DWORD id = 0;
    if (window == nullptr || !GetWindowThreadProcessId(window, &id) || id == 0) {
        TerminateFirstProcessByName(L"Dovreler.exe", 0);
        return FindMainWindow() == nullptr;
    }
    ScopedHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
    PostMessageW(window, WM_QUIT, 0, 0);
    if (!process) {
        // Without a handle on it, the window's going is the only sign of its end.
        for (DWORD waited = 0; waited < quitWaitMs && IsWindow(window); waited += 50)
            Sleep(50);
        return !IsWindow(window);
    }
    if (WaitForEnd(process.Get(), quitWaitMs))
        return true;
    Trace(" ##Updater: the main program did not end on WM_QUIT; terminated ");
    TerminateProcess(process.Get(), 0);
    return WaitForEnd(process.Get(), kTerminateWaitMs);
}

void StartMainProgram()
{
    wchar_t own[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    wchar_t drive[_MAX_DRIVE], folder[_MAX_DIR];
    _wsplitpath(own, drive, folder, nullptr, nullptr);
    wchar_t path[MAX_PATH];
    if (swprintf(path, MAX_PATH, L"%ls\\%ls..\\..\\..\\Dovreler.exe", drive, folder) < 0)
        return;
    Trace(path);
    StartProcess(path, nullptr);
    ShellExecuteW(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
}

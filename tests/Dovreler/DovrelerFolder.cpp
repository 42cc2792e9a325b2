#include "DovrelerFolder.h"

#include "MainTestSupport.h"

#include <algorithm>
#include <stdexcept>

namespace {

const char* const kFromTests[] = {"UiLib_u.dll", "wke.dll", "libcurl.dll", "VellAppUI.dll", "Renovel.exe"};
const char* const kFromBuild[] = {"Dovreler.exe", "HarloMgr.dll"};

bool Left(const std::vector<std::string>& without, const std::string& name)
{
    return std::find(without.begin(), without.end(), name) != without.end();
}

}  // namespace

DovrelerFolder::DovrelerFolder(const char* tag, const std::vector<std::string>& without) : dir_(tag)
{
    auto copy = [&](const std::string& folder, const char* name) {
        if (!Left(without, name) && !CopyFileA((folder + "\\" + name).c_str(), File(name).c_str(), FALSE))
            throw std::runtime_error(std::string("cannot copy ") + name);
    };
    for (const char* name : kFromTests)
        copy(ProgramFolder(), name);
    for (const char* name : kFromBuild)
        copy(BuildProgramFolder(), name);
    if (!Left(without, "skin") && !CopyFolder(ProgramFolder() + "\\skin", File("skin")))
        throw std::runtime_error("cannot copy the skins");
}

RunningProgram::RunningProgram(const std::string& exe)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string line = "\"" + exe + "\"";
    const std::string folder = exe.substr(0, exe.find_last_of('\\'));
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        throw std::runtime_error("cannot start " + exe);
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
}

RunningProgram::~RunningProgram()
{
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 99);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(process_);
}

DWORD RunningProgram::Wait(DWORD timeoutMs)
{
    WaitForSingleObject(process_, timeoutMs);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

HWND RunningProgram::WaitForMainWindow(DWORD timeoutMs) const
{
    const DWORD start = GetTickCount();
    do {
        HWND window = FindWindowW(L"UIMainFrame", L"Dovreler");
        DWORD owner = 0;
        if (window != nullptr && IsWindowVisible(window) && GetWindowThreadProcessId(window, &owner) && owner == id_)
            return window;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return nullptr;
}

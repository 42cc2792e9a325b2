/*
 * Starts a child process from a single command line and lets go of it at once.
 */
#include "LaunchApp.h"

#include "ScopedWin.h"
#include "Trace.h"

#include <windows.h>

#include <string>
#include <vector>

int LaunchApp(const char* commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    // Replacing the flags drops any window position or size the caller itself was started with.
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_SHOW;
    // CreateProcessA may write into the command line.
    std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
    PROCESS_INFORMATION process = {};
    // With no application name given, the program is taken from the start of the command line,
    // hence the quotes around its path.
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        // Closing both handles does not end the child.
        ScopedHandle thread(process.hThread);
        ScopedHandle child(process.hProcess);
        return 0;
    }
    OutputDebugStringA((std::string("ProcessName: ") + commandLine + ". Creating Failed! ").c_str());
    Trace(L"执行 LaunchApp End 1");
    return 1;
}

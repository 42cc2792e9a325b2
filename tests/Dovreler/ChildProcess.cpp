/*
 * Starts a helper program with its standard input and output redirected to two pipes and exchanges
 * lines of text with it. The constructor keeps the parent's pipe ends and the process handle,
 * which the other methods use until the destructor ends the child and closes them.
 */
#include "ChildProcess.h"

#include <stdexcept>
#include <vector>

ChildProcess::ChildProcess(const std::string& exe, const std::string& args)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    if (!CreatePipe(&childInput, &input_, &inherit, 0) || !CreatePipe(&output_, &childOutput, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    // Both ends were created inheritable. If the child inherited the parent's end of its own
    // input, it would never see that input close.
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info = {};
    std::string commandLine = "\"" + exe + "\" " + args;
    // CreateProcess takes the command line as a writable, null-terminated buffer, hence the copy.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    const BOOL started =
        CreateProcessA(exe.c_str(), buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
    // The child has its own copies by now. If the parent kept the output's write end open,
    // ReadLine would block for ever after the child's exit instead of seeing the end.
    CloseHandle(childInput);
    CloseHandle(childOutput);
    if (!started)
        throw std::runtime_error("cannot start " + exe);
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    id_ = info.dwProcessId;
}

ChildProcess::~ChildProcess()
{
    // A zero timeout only asks whether the child still runs. TerminateProcess returns before the
    // process is gone, so a bounded wait follows.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 10000);
    }
    CloseHandle(input_);
    CloseHandle(output_);
    CloseHandle(process_);
}

std::string ChildProcess::ReadLine()
{
    std::string line;
    char c;
    DWORD read = 0;
    // Reading single bytes leaves everything after the line end in the pipe for the next call. A
    // last line without a line end is still returned.
    while (ReadFile(output_, &c, 1, &read, nullptr) && read == 1) {
        if (c == '\n')
            break;
        if (c != '\r')
            line += c;
    }
    return line;
}

void ChildProcess::WriteLine(const std::string& line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

DWORD ChildProcess::Wait(DWORD timeoutMs)
{
    if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process_, &code);
    return code;
}

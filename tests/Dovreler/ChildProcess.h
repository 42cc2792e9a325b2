// A helper program started by a test, with its standard input and output on pipes.
#pragma once

#include <windows.h>

#include <string>

class ChildProcess {
public:
    // Starts exe with the command line "exe" args; throws std::runtime_error when it cannot.
    ChildProcess(const std::string& exe, const std::string& args);
    ~ChildProcess();  // ends a child that still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    HANDLE Handle() const { return process_; }
    DWORD Id() const { return id_; }

    // One line of the child's output without its line end; "" once the output is closed.
    std::string ReadLine();
    void WriteLine(const std::string& line);

    // The exit code, or STILL_ACTIVE when the child still runs after timeoutMs.
    DWORD Wait(DWORD timeoutMs);

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    HANDLE input_ = nullptr;   // our end of the child's standard input
    HANDLE output_ = nullptr;  // our end of the child's standard output
};

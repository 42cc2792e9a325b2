// The main program's log writer: time-stamped lines in files under the program's "log" folder,
// one process-wide instance, safe to call from any thread.
#pragma once

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

class CLog {
public:
    // The instance, created (and its first file opened) on the first call from any thread.
    static CLog* Instance();

    // Writes "CLog::AgentLog:" and the wsprintf-style formatted text ("%s" takes a UTF-16
    // string) as one line. Data from outside goes into the arguments, never into the format.
    static void AgentLog(const wchar_t* format, ...);

    // Writes one line under the writer's lock.
    void WriteLine(std::wstring text);

    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

private:
    CLog();
    ~CLog() = default;  // never called: the instance lives until the process ends

    static void FlushAtExit();
    void OpenFile();
    const std::wstring& GetExeFolder();
    void AppendLine(const std::wstring& text);

    std::unique_ptr<std::wofstream> stream_;
    int lineCount_ = 0;
    std::wstring exeFolder_;
    CRITICAL_SECTION lock_;
};

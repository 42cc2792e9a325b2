// Writes a minidump beside the program when an exception reaches the top of any thread, or
// the program dies of any other fault (an escaped C++ exception, abort, a pure virtual call, an
// invalid parameter), then ends the process with a non-zero code. The handler is armed before the program's entry by linking the
// dovreler_crash_handler object into the program.
#pragma once

#include "PureCall.h"

#include <windows.h>

struct CrashDumpState {
    EXCEPTION_POINTERS* exceptionPointers;
    wchar_t dumpPath[MAX_PATH];
    wchar_t exeFolder[MAX_PATH];    // ends in a backslash
    wchar_t exeFileName[MAX_PATH];  // file name of the program, e.g. "Dovreler.exe"
    bool showMessage;
};

// The exception codes of the faults that raise no structured exception of their own; the
// process ends with them as its exit code. Their low bytes (what Wine hands a Unix parent)
// differ from the 0 and 1 of normal ends.
constexpr DWORD kCrashTerminate = 0xE0445641;         // std::terminate: an escaped C++ exception
constexpr DWORD kCrashAbort = 0xE0445642;             // abort() (SIGABRT)
constexpr DWORD kCrashPureCall = kPureCallException;  // a pure virtual call, in any module
constexpr DWORD kCrashInvalidParameter = 0xE0445644;  // a C runtime function's invalid parameter

// Points the handler at the process's state, makes its lock and installs CrashDumpFilter as
// the unhandled-exception filter; routes std::terminate, SIGABRT, the C runtime's pure-call and
// invalid-parameter handlers to the same dump (DumpWithoutException) and sends the runtime's
// own error messages to standard error, so no message box comes before the dump. An
// exit-time handler deletes the lock again.
bool InstallCrashHandler();

// Writes the one dump for a fault that raised no structured exception, as CrashDumpFilter does
// for one with this code, and ends the process with code.
[[noreturn]] void DumpWithoutException(DWORD code);

// The unhandled-exception filter: writes "<folder><exe name>.<seconds>.dmp" and ends the
// process with the exception's code, so a crash never ends as a success. Returns (continue
// the search) only when no token can be opened.
LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* exceptionPointers);

// Formats the dump path from the exe folder, the exe file name and the time in seconds since
// 1970 (its low 32 bits, signed). A path that would not fit stays empty, so its creation fails.
void MakeDumpPath(CrashDumpState& state);

// Enables "SeDebugPrivilege" on the token; previous receives the state to restore. True only
// when the privilege really was enabled.
bool EnableDebugPrivilege(HANDLE token, TOKEN_PRIVILEGES& previous);

// Writes a minidump beside the program when an exception reaches the top of any thread, then
// ends the process. The handler is armed before the program's entry by linking the
// dovreler_crash_handler object into the program.
#pragma once

#include <windows.h>

struct CrashDumpState {
    EXCEPTION_POINTERS* exceptionPointers;
    wchar_t dumpPath[MAX_PATH];
    wchar_t exeFolder[MAX_PATH];    // ends in a backslash
    wchar_t exeFileName[MAX_PATH];  // file name of the program, e.g. "Dovreler.exe"
    bool showMessage;
};

// Points the handler at the process's state, makes its lock and installs CrashDumpFilter as
// the unhandled-exception filter; an exit-time handler deletes the lock again.
bool InstallCrashHandler();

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

#include "CrashHandler.h"

#include <dbghelp.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <wchar.h>

#include <exception>

namespace {

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// Static, so that the filter allocates nothing: the heap may be what crashed.
CrashDumpState crashDumpState = {nullptr, {}, {}, {}, true};
CrashDumpState* volatile statePointer = nullptr;
CRITICAL_SECTION* crashLock = nullptr;
// Id of the thread that holds crashLock for a dump, 0 when there is none. A thread can find its
// own id here only if it set it itself, so the test before the lock is sound.
volatile DWORD handlingThread = 0;
wchar_t message[1024];

void DeleteCrashLock()
{
    // Cleared first, so that a crash from here on leaves the filter before it touches the lock.
    statePointer = nullptr;
    CRITICAL_SECTION* lock = crashLock;
    EnterCriticalSection(lock);  // a dump in progress ends the process before this returns
    crashLock = nullptr;
    LeaveCriticalSection(lock);
    DeleteCriticalSection(lock);
    delete lock;
}

UINT ExitCodeOf(const EXCEPTION_POINTERS* exceptionPointers)
{
    if (exceptionPointers && exceptionPointers->ExceptionRecord)
        return exceptionPointers->ExceptionRecord->ExceptionCode;
    // Without a record there is no code to pass on; a failure code keeps the exit from looking
    // like success.
    return EXIT_FAILURE;
}

HANDLE OpenToken()
{
    HANDLE token = nullptr;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, TRUE, &token))
        return token;
    // A thread has a token of its own only while it impersonates; ERROR_NO_TOKEN is the usual case
    // and leads to the process token.
    if (GetLastError() == ERROR_NO_TOKEN &&
        OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return token;
    return nullptr;
}

// DbgHelp from the program folder first, then by plain name.
HMODULE LoadDbgHelp(CrashDumpState& state)
{
    const DWORD length = GetModuleFileNameW(nullptr, state.exeFolder, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        if (wchar_t* slash = wcsrchr(state.exeFolder, L'\\')) {
            // The name must be copied before the next line cuts the path after the backslash,
            // since the cut overwrites the name's first character.
            wcscpy(state.exeFileName, slash + 1);
            slash[1] = L'\0';
            // "DBGHELP.DLL" has 11 characters, so a folder of up to 248 fits with the terminator:
            // 248 + 11 = 259.
            if (wcslen(state.exeFolder) + wcslen(L"DBGHELP.DLL") < MAX_PATH) {
                wchar_t path[MAX_PATH];
                wcscpy(path, state.exeFolder);
                wcscat(path, L"DBGHELP.DLL");
                if (HMODULE module = LoadLibraryW(path))
                    return module;
            }
        }
    }
    return LoadLibraryW(L"DBGHELP.DLL");
}

// Writes the dump; returns the message to show, or nullptr after a good dump.
const wchar_t* WriteDump(CrashDumpState& state, HANDLE token)
{
    const HMODULE dbgHelp = LoadDbgHelp(state);
    if (!dbgHelp)
        return L"Call to LoadLibrary failed to find DBGHELP.DLL.";
    const auto writeDump =
        reinterpret_cast<MiniDumpWriteDumpFn>(reinterpret_cast<void*>(GetProcAddress(dbgHelp, "MiniDumpWriteDump")));
    if (!writeDump)
        return L"Call to GetProcAddress failed to find MiniDumpWriteDump. The DBGHELP.DLL is possibly outdated.";

    MakeDumpPath(state);
    const HANDLE file = CreateFileW(state.dumpPath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        wsprintfW(message, L"Failed to create the mini-dump file '%s' (error %d)", state.dumpPath,
                  static_cast<int>(GetLastError()));
        return message;
    }

    MINIDUMP_EXCEPTION_INFORMATION exceptionInfo;
    exceptionInfo.ThreadId = GetCurrentThreadId();
    exceptionInfo.ExceptionPointers = state.exceptionPointers;
    // FALSE because the exception pointers are addresses in this same process.
    exceptionInfo.ClientPointers = FALSE;

    TOKEN_PRIVILEGES previous;
    const bool privilegeEnabled = EnableDebugPrivilege(token, previous);
    const BOOL written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &exceptionInfo,
                                   nullptr, nullptr);
    // Read at once, since restoring the privilege below would overwrite the error of the dump
    // call.
    const DWORD error = GetLastError();
    if (privilegeEnabled)
        AdjustTokenPrivileges(token, FALSE, &previous, sizeof previous, nullptr, nullptr);

    const wchar_t* result = nullptr;
    if (!written) {
        wsprintfW(message, L"Failed to save the mini-dump file to '%s' (error %d)", state.dumpPath,
                  static_cast<int>(error));
        result = message;
    }
    CloseHandle(file);
    return result;
}

[[noreturn]] void OnTerminate()
{
    DumpWithoutException(kCrashTerminate);
}

void __cdecl OnAbortSignal(int)
{
    DumpWithoutException(kCrashAbort);
}

// For code whose pure entries lead to the C runtime's _purecall; g++'s lead to std::terminate.
void __cdecl OnPureCall()
{
    DumpWithoutException(kCrashPureCall);
}

void __cdecl OnInvalidParameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, uintptr_t)
{
    DumpWithoutException(kCrashInvalidParameter);
}

// The C runtime DLL's own setting: the import library's function of that name only keeps the
// handler for the library's own checks, not for the DLL's functions.
void SetInvalidParameterHandler(_invalid_parameter_handler handler)
{
    using SetHandlerFn = _invalid_parameter_handler(__cdecl*)(_invalid_parameter_handler);
    const HMODULE runtime = GetModuleHandleW(L"msvcrt.dll");
    const auto set = runtime != nullptr ? reinterpret_cast<SetHandlerFn>(reinterpret_cast<void*>(
                                              GetProcAddress(runtime, "_set_invalid_parameter_handler")))
                                        : nullptr;
    if (set != nullptr)
        set(handler);
    _set_invalid_parameter_handler(handler);
}

}  // namespace

bool InstallCrashHandler()
{
    crashLock = new CRITICAL_SECTION;
    InitializeCriticalSection(crashLock);
    statePointer = &crashDumpState;
    SetUnhandledExceptionFilter(CrashDumpFilter);
    std::set_terminate(OnTerminate);
    signal(SIGABRT, OnAbortSignal);
    _set_purecall_handler(OnPureCall);
    SetInvalidParameterHandler(OnInvalidParameter);
    // abort() writes its message before it raises SIGABRT: in a window program that would be a
    // message box waiting for the user in front of the dump.
    _set_error_mode(_OUT_TO_STDERR);
    atexit(DeleteCrashLock);
    return true;
}

void DumpWithoutException(DWORD code)
{
    // A structured exception of its own takes the road of every other crash, through
    // CrashDumpFilter at the top of this thread.
    RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    TerminateProcess(GetCurrentProcess(), code);
    for (;;)
        Sleep(INFINITE);
}

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* exceptionPointers)
{
    CrashDumpState* const state = statePointer;
    if (!state)
        return EXCEPTION_CONTINUE_SEARCH;
    const UINT exitCode = ExitCodeOf(exceptionPointers);
    // A crash inside the dump writing itself ends the process at once.
    if (handlingThread == GetCurrentThreadId())
        TerminateProcess(GetCurrentProcess(), exitCode);

    // One crash is handled at a time, from here to the end of the process: a thread that
    // crashes meanwhile waits here and never returns, so there is exactly one dump.
    EnterCriticalSection(crashLock);
    handlingThread = GetCurrentThreadId();
    state->exceptionPointers = exceptionPointers;

    const HANDLE token = OpenToken();
    if (!token) {
        // Reset before the lock is released, so that a later crash on this thread is not mistaken
        // for one inside the dump writing.
        handlingThread = 0;
        LeaveCriticalSection(crashLock);
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const wchar_t* text = WriteDump(*state, token);
    CloseHandle(token);
    if (text && state->showMessage)
        MessageBoxW(nullptr, text, nullptr, MB_OK);
    // The lock is still held here, so waiting threads stay blocked until the process is gone, and
    // no exit-time handlers run.
    TerminateProcess(GetCurrentProcess(), exitCode);
    return EXCEPTION_EXECUTE_HANDLER;  // not reached
}

void MakeDumpPath(CrashDumpState& state)
{
    const long seconds = static_cast<long>(static_cast<unsigned long>(_time64(nullptr) & 0xFFFFFFFF));
    // Longest tail: "." + 11 characters of a negative long + ".dmp".
    if (wcslen(state.exeFolder) + wcslen(state.exeFileName) + 16 >= MAX_PATH) {
        // CreateFileW fails on the empty path, and the user gets the "Failed to create" text.
        state.dumpPath[0] = L'\0';
        return;
    }
    wsprintfW(state.dumpPath, L"%s%s.%ld.dmp", state.exeFolder, state.exeFileName, seconds);
}

bool EnableDebugPrivilege(HANDLE token, TOKEN_PRIVILEGES& previous)
{
    TOKEN_PRIVILEGES privileges = {};
    if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid))
        return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    DWORD previousSize = sizeof previous;
    const BOOL adjusted = AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, &previous, &previousSize);
    // AdjustTokenPrivileges also reports success when the token lacks the privilege; only the last
    // error tells the two apart.
    return adjusted && GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

// Processes the updater starts and ends: its copy, the main program's end before an install and
// its start after one.
#pragma once

#include <windows.h>

// CreateProcessW without inherited handles, flags or a start-up record of its own; does not
// wait. On failure traces "<application> <command line> err = <code>". True when started.
bool StartProcess(const wchar_t* application, const wchar_t* commandLine);

// Posts WM_QUIT to the window of that class and title, if there is one.
void PostQuitTo(const wchar_t* className, const wchar_t* title);

// Terminates the first process whose module base name equals name (ignoring case); false when
// none was found or it could not be ended.
bool TerminateFirstProcessByName(const wchar_t* name, UINT exitCode);

// Ends the main program before its files are replaced: WM_QUIT to its window, a bounded wait
// for the window's own process, its termination when it is still there and a second wait. With
// no window the first process named Dovreler.exe is terminated. True once no main program runs.
bool CloseMainProgram(DWORD quitWaitMs = 5000);

// Starts Dovreler.exe of the program folder, three folders above the running copy, first
// directly and then through the shell; the second start finds the first running and only shows
// its window.
void StartMainProgram();

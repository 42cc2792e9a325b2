// The main window's background threads (connectivity check, start-up worker, environment
// check, automatic login). The process must not reach its exit-time handlers while one of them
// is still inside WinInet, GLUT or the run time's data that those handlers tear down, so the
// program waits for them once its window is gone.
#pragma once

#include <windows.h>

#include <functional>

// Runs work on a thread of its own that WaitForBackgroundWorkers waits for. False when no
// thread could be made (work is then not run).
bool StartBackgroundWorker(std::function<void()> work);

// Waits until every worker started so far has ended, handling the messages they send to this
// thread's windows meanwhile (so a worker that sends to a live window cannot hold the wait).
// False when timeoutMs passed first.
bool WaitForBackgroundWorkers(DWORD timeoutMs);

// How long the program waits for its workers at the end: longer than a worker's usual run, far
// shorter than a stalled network request.
constexpr DWORD kBackgroundWorkersExitWaitMs = 5000;

// Runs the test thread's window messages while a test waits for something to happen.
#pragma once

#include <windows.h>

#include <functional>

// Runs the test thread's messages until done() holds (true) or timeoutMs pass (false).
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
void PumpFor(DWORD ms);

// The end of a pure virtual call, the same in every module of the program folder.
#pragma once

#include <windows.h>

// The exception code a pure virtual call raises; with no handler of its own the process ends
// with it as its exit code.
constexpr DWORD kPureCallException = 0xE0445643;

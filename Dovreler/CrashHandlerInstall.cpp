// Linked as an object file into each program that carries the crash handler, so that the
// handler is armed by this static initialiser before the program's entry runs.
#include "CrashHandler.h"

namespace {

const bool crashHandlerInstalled = InstallCrashHandler();

}  // namespace

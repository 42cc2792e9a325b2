// Linked as an object file into each program that carries the crash handler, so that the
// handler is armed by this static initialiser before the program's entry runs.
#include "CrashHandler.h"

namespace {

const bool crashHandlerInstalled = InstallCrashHandler();

}  // namespace

// The table entry of every pure virtual function. The static C++ runtime leaves it a weak
// reference that nothing defines, so a pure virtual call would jump to address 0; here it ends
// as the pure call it is.
extern "C" void __cxa_pure_virtual()
{
    DumpWithoutException(kCrashPureCall);
}

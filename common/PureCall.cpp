// Linked as an object file into every module (each links the C++ runtime statically): the
// runtime leaves the table entry of a pure virtual function a weak reference that nothing
// defines, so without this a pure virtual call would jump to address 0.
#include "PureCall.h"

// A structured exception reaches the process's own crash handling, whichever module made the
// call: in Dovreler.exe the one dump; elsewhere the process ends with the code.
extern "C" void __cxa_pure_virtual()
{
    RaiseException(kPureCallException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    TerminateProcess(GetCurrentProcess(), kPureCallException);
    for (;;)
        Sleep(INFINITE);
}

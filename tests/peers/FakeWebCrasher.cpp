// Starts a fake web service, writes its port and folder into the file named by argv[1] and
// dies without any clean-up, as a crashing test program would.
#include "support/FakeWebService.h"

#include <windows.h>

#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    auto* web = new FakeWebService;  // never deleted: nothing may stop the service but its lifeline
    WriteFileBytes(argv[1], std::to_string(web->Port()) + "\n" + web->Folder());
    TerminateProcess(GetCurrentProcess(), 3);
    return 3;
}

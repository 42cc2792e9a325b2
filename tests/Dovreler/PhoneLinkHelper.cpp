// Helper program of the phone link's log test. Copied into a test's own folder and started
// there, so that its log folder is the test's:
//   <port>   connects to the phone at 127.0.0.1:<port>, waits for its first text, sends
//            "scanApp" and "%s%n", stops the link and exits with 0 (2 when no text came)
#include "Client.h"

#include "OwnerWindow.h"

#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    OwnerWindow owner;
    CClient client;
    if (!client.StartClient(owner.Handle(), L"127.0.0.1", atoi(argv[1])) || !owner.WaitForTexts(1))
        return 2;
    SendToMobserv("scanApp");
    SendToMobserv("%s%n");
    client.StopClient();
    return 0;
}

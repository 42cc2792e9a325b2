#include "ConnectivityCheck.h"

#include "BackgroundWorkers.h"
#include "HttpGetText.h"
#include "WindowMessages.h"

#include <windows.h>

unsigned __stdcall ConnectivityCheckThread(void* param)
{
    HWND window = static_cast<HWND>(param);
    const bool online = !HttpGetText(nullptr, GetServiceAddress(ServiceRole::ConnectivityHost)).empty();
    PostMessageW(window, online ? WM_NET_ONLINE : WM_NET_OFFLINE, 0, 0);
    return online ? 1 : 0;
}

void StartConnectivityCheck(void* window)
{
    StartBackgroundWorker([window] { ConnectivityCheckThread(window); });
}

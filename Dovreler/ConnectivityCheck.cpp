/*
 * Tells online from offline by one blocking HTTP GET on a worker thread, which reports to the
 * window by a posted message; an empty answer counts as offline.
 */
#include "ConnectivityCheck.h"

#include "HttpGetText.h"
#include "ScopedWin.h"
#include "WindowMessages.h"

#include <process.h>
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
    // Closing the handle on return does not stop the thread.
    ScopedHandle thread(
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ConnectivityCheckThread, window, 0, nullptr)));
}

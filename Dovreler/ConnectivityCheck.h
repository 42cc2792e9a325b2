// The connectivity check that chooses between the online and the offline game page.
#pragma once

// Thread procedure; param: the main window's HWND (the thread touches nothing else). GETs the
// root page of the public host (DOVRELER_CONNECTIVITY_HOST) and posts WM_NET_ONLINE when an
// answer came, WM_NET_OFFLINE when none did. Returns 1 online, 0 offline.
unsigned __stdcall ConnectivityCheckThread(void* param);

// Starts the check on a background worker (BackgroundWorkers.h).
void StartConnectivityCheck(void* window);

// The phone on USB: device notifications, the connect sequence and the start of the phone link
// (tab 3). Not built yet: each entry only writes a debugger trace saying so; the phone page
// keeps its waiting look.
#pragma once

#include <windows.h>
#include <dbt.h>

class VellMain;

// Called by OnPrepare: registers the window for device-interface notifications.
void RegisterUSBNoticefy(VellMain* main);
// WM_DEVICECHANGE with an arrival or removal of a device interface.
void OnDeviceChange(VellMain* main, DEV_BROADCAST_HDR* broadcast, WPARAM event);

// Window-message cases (numbers in WindowMessages.h).
void OnConnectPhoneInit(VellMain& main);            // WM_CONNECT_PHONE_INIT
void OnPhoneConnected(VellMain& main, wchar_t* name);  // WM_PHONE_CONNECTED; frees name
void OnPhoneNotFound(VellMain& main);               // WM_PHONE_NOT_FOUND
void OnPhoneConnectError(VellMain& main);           // WM_PHONE_CONNECT_ERROR
void StartMobservClient(VellMain* main);            // WM_START_PHONE_CLIENT

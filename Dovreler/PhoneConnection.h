// The phone on USB (tab 3): device-interface notifications, the connect sequence on its own
// thread (phone presence, the companion app kept current and checked, started), and the start
// of the phone link once the companion app runs.
//
// One connect sequence runs at a time: a request (arrival, connect button, a phone present at
// start) that comes while one runs is ignored, and the running one shows its result.
#pragma once

#include <windows.h>
#include <dbt.h>

#include <string>

class VellMain;

// Called by OnPrepare: registers the window for device-interface notifications of the USB
// device, disk, HID and network classes, in this order, stopping at the first failure.
void RegisterUSBNoticefy(VellMain* main);
// WM_DEVICECHANGE with an arrival or removal of a device interface.
void OnDeviceChange(VellMain* main, DEV_BROADCAST_HDR* broadcast, WPARAM event);

// Window-message cases (numbers in WindowMessages.h).
void OnConnectPhoneInit(VellMain& main);               // WM_CONNECT_PHONE_INIT
void OnPhoneConnected(VellMain& main, wchar_t* name);  // WM_PHONE_CONNECTED; frees name
void OnPhoneNotFound(VellMain& main);                  // WM_PHONE_NOT_FOUND
void OnPhoneConnectError(VellMain& main);              // WM_PHONE_CONNECT_ERROR
void StartMobservClient(VellMain* main);               // WM_START_PHONE_CLIENT

// The four characters after the first marker ("VID_", "PID_") of an upper-cased device name,
// or the four from index 3 when the marker is missing; shorter when the name ends first.
std::wstring DeviceIdPart(const std::wstring& name, const wchar_t* marker);
// True when the device name (after the device-path prefix) names a vendor and a product.
bool NamesVendorAndProduct(const std::wstring& deviceName);

// The PC's end of adb's forward to the companion app: 10087, or the port that the environment
// variable DOVRELER_PHONE_LINK_PORT names (so that tests on one machine never share a port).
int PhoneLinkPcPort();

// The connect sequence; returns 1 when a phone was found. Runs on its own thread.
unsigned __stdcall PhoneConnectThread(void* main);
// Downloads the companion app from the web site into a file beside path and replaces path
// with it only after a complete transfer with a 2xx answer; otherwise path stays as it was.
int DownloadCompanionApk(const char* path);

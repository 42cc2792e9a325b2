/*
 * Gives the phone connection's entries bodies that trace a label through NotBuilt and otherwise
 * leave the program's state alone.
 */
#include "PhoneConnection.h"

#include "Trace.h"
#include "VellMain.h"

#include <string>

namespace {

void NotBuilt(const wchar_t* what)
{
    Trace((std::wstring(L"Dovreler  ") + what + L"___the phone connection is not built yet").c_str());
}

}  // namespace

void RegisterUSBNoticefy(VellMain*) { NotBuilt(L"RegisterUSBNoticefy"); }

void OnDeviceChange(VellMain*, DEV_BROADCAST_HDR*, WPARAM) { NotBuilt(L"OnDeviceChange"); }

bool VellMain::OnConnectDirectClick(void*)
{
    // False is returned on every call, as no connection is started.
    NotBuilt(L"OnConnectDirectClick");
    return false;
}

void OnConnectPhoneInit(VellMain&) { NotBuilt(L"WM_CONNECT_PHONE_INIT"); }

void OnPhoneConnected(VellMain&, wchar_t* name)
{
    NotBuilt(L"WM_PHONE_CONNECTED");
    // The message hands the name over, so it is freed even though it is not used. It must come
    // from new wchar_t[]; null is harmless.
    delete[] name;
}

void OnPhoneNotFound(VellMain&) { NotBuilt(L"WM_PHONE_NOT_FOUND"); }

void OnPhoneConnectError(VellMain&) { NotBuilt(L"WM_PHONE_CONNECT_ERROR"); }

void StartMobservClient(VellMain*) { NotBuilt(L"StartMobservClient"); }

/*
 * Gives the phone-app entries bodies that ignore their arguments and pass NotBuilt a label, which
 * it puts between the program prefix and a fixed ending.
 */
#include "PhoneApps.h"

#include "Trace.h"

#include <string>

namespace {

void NotBuilt(const wchar_t* what)
{
    Trace((std::wstring(L"Dovreler  ") + what + L"___the phone apps are not built yet").c_str());
}

}  // namespace

void OnAndroidMsg(VellMain&, const char*) { NotBuilt(L"WM_ANDROID_MSG"); }

void OnAndroidPngUpdate(VellMain&, const wchar_t*, const wchar_t*) { NotBuilt(L"WM_ANDROID_PNG_UPDATE"); }

void OnAndroidAppListBtnClick(VellMain&, UiLib::CControlUI*) { NotBuilt(L"AndroidAppListBtn"); }

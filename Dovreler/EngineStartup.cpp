#include "EngineStartup.h"

#include "CTCharTranslate.h"
#include "CurjsonVersion.h"
#include "EngineInstall.h"
#include "EngineVersion.h"
#include "HarloMgrApi.h"
#include "HttpGetText.h"
#include "LibraryModule.h"
#include "ProgramHelpers.h"
#include "VellConfig.h"
#include "WindowMessages.h"

#include <string.h>

#include <string>

namespace {

template <typename Fn>
Fn Export(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    const FARPROC address = GetProcAddress(module, name);
    Fn typed = nullptr;
    memcpy(&typed, &address, sizeof typed);
    return typed;
}

void CheckEngineVersion(HWND window, const CVellConfig& config)
{
    const ServiceAddress service = GetServiceAddress(ServiceRole::WebService);
    std::string server;
    if (!ServerEngineVersion(HttpGetText(UrlEncode("pc/updateSimulators").c_str(), service), server))
        return;
    const bool installed = IsEmulatorInstalled();
    const std::string stored = installed ? config.SimulatorVersionA() : std::string();
    switch (DecideEngineVersion(installed, stored, server)) {
    case EngineVersionAction::Store:
        config.SetSimulatorVersion(server.c_str());
        break;
    case EngineVersionAction::Offer:
        SendMessageW(window, WM_ENGINE_VERSION, 1, reinterpret_cast<LPARAM>(server.c_str()));
        break;
    case EngineVersionAction::Force:
        SendMessageW(window, WM_ENGINE_VERSION, 0, reinterpret_cast<LPARAM>(server.c_str()));
        break;
    case EngineVersionAction::None:
        break;
    }
}

void SendInstallReport(HMODULE deviceHelper)
{
    const auto getMac = Export<HarloGetHDiskMacFn>(deviceHelper, "GetHDiskMac");
    const auto getOs = Export<HarloGetWindowsVersionFn>(deviceHelper, "GetWindowsVersion");
    if (!getMac || !getOs)
        return;
    char mac[260] = {};
    wchar_t os[260] = {};
    getMac(mac);
    getOs(os);
    mac[sizeof mac - 1] = '\0';
    os[259] = L'\0';
    CTCharTranslate convert;
    const std::string osText = convert.ToNarrow(os);
    const std::string version = ReadCurjsonVersion(CurjsonPath());
    HttpGetText(InstallReportPath(mac, osText, version).c_str(), GetServiceAddress(ServiceRole::WebService));
}

}  // namespace

unsigned RunStartupWorker(HWND window, HMODULE deviceHelper, const CVellConfig& config)
{
    CheckEngineVersion(window, config);
    SendInstallReport(deviceHelper);
    const auto getAndroidId = Export<HarloGetAndroidIDFn>(deviceHelper, "GetAndroidID");
    char androidId[17] = {};
    if (getAndroidId && getAndroidId(androidId) != 0) {
        SendMessageW(window, WM_CONNECT_PHONE_INIT, 0, 0);
        return 1;
    }
    return 0;
}

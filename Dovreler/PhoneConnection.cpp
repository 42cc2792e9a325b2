#include "PhoneConnection.h"

#include "ApkSignature.h"
#include "CTCharTranslate.h"
#include "ConPhonetFail.h"
#include "HttpGetText.h"
#include "HttpTransfer.h"
#include "JsonText.h"
#include "MainGlobals.h"
#include "ModalDialog.h"
#include "PhoneDevice.h"
#include "ProgramHelpers.h"
#include "ScopedWin.h"
#include "ServiceAddress.h"
#include "SignatureCheck.h"
#include "Trace.h"
#include "VellMain.h"
#include "WindowMessages.h"

#include <process.h>
#include <stdlib.h>
#include <wchar.h>

#include <atomic>
#include <cstddef>

using namespace UiLib;

namespace {

constexpr wchar_t kCompanionPackage[] = L"com.marlune.tovira";
constexpr wchar_t kCompanionActivity[] = L"com.marlune.tovira.activity.WelcomeActivity";
constexpr wchar_t kPhoneLinkAddress[] = L"127.0.0.1";
constexpr int kPhoneLinkPort = 10087;  // the companion app's port on the phone, and the PC's
constexpr int kStartTries = 5;
constexpr DWORD kStartPauseMs = 500;
constexpr size_t kPhoneNameChars = 260;

// Set while a connect sequence runs: the sequences share gov.apk and data\govTemp.apk.
std::atomic<bool> connectRunning{false};

const GUID kWatchedClasses[] = {
    {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}},  // USB device
    {0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}},  // disk
    {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}},  // HID
    {0xAD498944, 0x762F, 0x11D0, {0x8D, 0xCB, 0x00, 0xC0, 0x4F, 0xC3, 0x35, 0x8C}},  // network
};

void SetText(CControlUI* control, const wchar_t* text)
{
    if (control != nullptr)
        control->SetText(text);
}

void Show(CControlUI* control, bool show)
{
    if (control != nullptr)
        control->SetVisible(show);
}

void EmptyAppList(VellMain& main)
{
    if (main.Controls().listApp != nullptr)
        main.Controls().listApp->RemoveAll();
}

void ShowConnectingLook(VellMain& main)
{
    const MainControls& c = main.Controls();
    if (c.laconnectImage != nullptr)
        c.laconnectImage->SetBkImage(L"Index\\connecting.png");
    SetText(c.laconnectUSB, L"欢迎使用 Tovira助手～");
    Show(c.laconnectAndroid, false);
    Show(c.laconnectInstall, false);
    Show(c.laconnectUSBColor, false);
    Show(c.btnConnectDirect, false);
    Show(c.laconnectConing, true);
}

void ShowWaitingLook(VellMain& main)
{
    const MainControls& c = main.Controls();
    EmptyAppList(main);
    Show(c.hoLayConnect, true);
    Show(c.hoLayContent, false);
    SetText(c.laconnectUSB, L"请使用USB连接电脑和手机");
    Show(c.laconnectAndroid, true);
    Show(c.laconnectInstall, true);
    Show(c.laconnectUSBColor, true);
    Show(c.btnConnectDirect, true);
    Show(c.laconnectConing, false);
    if (c.laconnectImage != nullptr)
        c.laconnectImage->SetBkImage(L"Index\\connect.png");
}

// Starts the connect sequence unless one runs already.
void StartPhoneConnect(VellMain& main)
{
    if (connectRunning.exchange(true)) {
        Trace(L"Dovreler  PhoneConnectThread___already running");
        return;
    }
    const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, PhoneConnectThread, &main, 0, nullptr));
    if (thread == nullptr) {
        connectRunning = false;
        return;
    }
    CloseHandle(thread);
}

void RunConnectFailed(VellMain& main, int mode)
{
    ShowWaitingLook(main);
    RunModalDialog(new ConPhonetFail(mode), main.GetHWND(), L"ConnectFailDialog");
}

bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The web service's version code of the companion app; 0 when unknown.
int ServiceCompanionVersion()
{
    const std::string answer = HttpGetText("pc/updateApp", GetServiceAddress(ServiceRole::WebService));
    Json::Value root;
    if (!ParseJson(answer, root) || !root.isObject())
        return 0;
    const Json::Value& version = root["version"];
    if (!version.isString() || version.asString().empty())
        return 0;
    return atoi(version.asCString());
}

// Installs the companion app from path on the phone when its signature holds; a package that
// fails the check is deleted.
void InstallCompanionApk(const std::wstring& path)
{
    ScopedFile file = OpenFileForCheck(path.c_str());
    const ApkSignatureVerdict verdict =
        file ? CheckApkSignature(file.Get(), ExpectedThumbprint(kTrustCompanionApp)) : ApkSignatureVerdict::NotReadable;
    if (verdict == ApkSignatureVerdict::Trusted) {
        // Held open for reading only while adb reads it: nobody swaps the checked file meanwhile.
        PhoneDevice::AdbRunCommand(L"install -r \"" + path + L"\"");
        return;
    }
    Trace((std::wstring(L"Dovreler  PhoneConnectThread___gov.apk refused: ") + ApkSignatureVerdictText(verdict)).c_str());
    file.Reset();
    DeleteFileW(path.c_str());
}

}  // namespace

int PhoneLinkPcPort()
{
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"DOVRELER_PHONE_LINK_PORT", value, 16);
    if (length == 0 || length >= 16)
        return kPhoneLinkPort;
    wchar_t* end = nullptr;
    const long port = wcstol(value, &end, 10);
    return end != value && *end == L'\0' && port >= 1 && port <= 65535 ? static_cast<int>(port) : kPhoneLinkPort;
}

std::wstring DeviceIdPart(const std::wstring& name, const wchar_t* marker)
{
    const size_t at = name.find(marker);
    const size_t start = at == std::wstring::npos ? 3 : at + wcslen(marker);
    return start < name.size() ? name.substr(start, 4) : std::wstring();
}

bool NamesVendorAndProduct(const std::wstring& deviceName)
{
    const std::wstring vendor = DeviceIdPart(deviceName, L"VID_");
    const std::wstring product = DeviceIdPart(deviceName, L"PID_");
    // Both parts whole: a name that ends early names nothing.
    return vendor.size() == 4 && product.size() == 4 && IsUpperHex(vendor) && IsUpperHex(product);
}

void RegisterUSBNoticefy(VellMain* main)
{
    for (const GUID& watched : kWatchedClasses) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = watched;
        // Kept for the life of the window: the system drops it with the window.
        if (RegisterDeviceNotificationW(main->GetHWND(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE) == nullptr)
            return;
    }
}

void OnDeviceChange(VellMain* main, DEV_BROADCAST_HDR* broadcast, WPARAM event)
{
    const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(broadcast);
    const size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    std::wstring name;
    if (broadcast->dbch_size > nameOffset)
        name.assign(device->dbcc_name, wcsnlen(device->dbcc_name, (broadcast->dbch_size - nameOffset) / sizeof(wchar_t)));
    name = name.size() > 4 ? name.substr(4) : std::wstring();  // after the "\\?\" of a device path
    CharUpperBuffW(&name[0], static_cast<DWORD>(name.size()));

    if (event == DBT_DEVICEARRIVAL) {
        main->SelectTab(3, L"OpConnectPhone");
        EmptyAppList(*main);
        if (NamesVendorAndProduct(name)) {
            ShowConnectingLook(*main);
            StartPhoneConnect(*main);
        }
        return;
    }
    main->SetPhoneConnected(0);
    main->PaintManager().SendNotify(SearchPageControl, L"VellAppUI_Phone_Disconnect", 0, 0, false);
    ShowWaitingLook(*main);
}

bool VellMain::OnConnectDirectClick(void* param)
{
    const TNotifyUI* msg = static_cast<const TNotifyUI*>(param);
    if (msg != nullptr && msg->wParam == 1 && !PhoneDevice::HasAndroidId())
        return false;
    ShowConnectingLook(*this);
    StartPhoneConnect(*this);
    return true;
}

void OnConnectPhoneInit(VellMain& main)
{
    ShowConnectingLook(main);
    StartPhoneConnect(main);
}

unsigned __stdcall PhoneConnectThread(void*)
{
    struct Running {
        ~Running() { connectRunning = false; }
    } running;
    const HWND window = MainWindowHandle;
    if (PhoneDevice::IsConnectPhone() == kHarloConnectionError) {
        PostMessageW(window, WM_PHONE_CONNECT_ERROR, 0, 0);
        return 0;
    }
    if (PhoneDevice::IsConnectPhone() == kHarloNoPhone) {
        for (const wchar_t* tool : {L"Mobadb.exe", L"Mobserv.exe", L"qbadb.exe"})
            KillProcessByName(tool);
        PostMessageW(window, WM_PHONE_NOT_FOUND, 0, 0);
        return 0;
    }

    const std::wstring folder = GetExeDirW();
    const std::wstring companion = folder + L"\\gov.apk";
    CTCharTranslate translate;
    const std::string companionAnsi = translate.ToNarrow(companion);
    const int serviceVersion = ServiceCompanionVersion();
    const bool outdated = serviceVersion != 0 && PhoneDevice::ApkVersionCode(companionAnsi) < serviceVersion;
    if (outdated || !FileExists(companion))
        DownloadCompanionApk(companionAnsi.c_str());

    const std::wstring phoneCopy = folder + L"\\data\\govTemp.apk";
    PhoneDevice::ExportAndroidApkByPackageName(kCompanionPackage, phoneCopy.c_str());
    if (PhoneDevice::ApkVersionCode(translate.ToNarrow(phoneCopy)) < serviceVersion && FileExists(companion))
        InstallCompanionApk(companion);

    if (FileExists(companion)) {
        for (int i = 0; i < kStartTries; ++i) {
            if (PhoneDevice::AdbServerStartEx(kCompanionPackage, kCompanionActivity) == kHarloAppStarted) {
                SendMessageW(window, WM_START_PHONE_CLIENT, 0, 0);
                break;
            }
            Sleep(kStartPauseMs);
        }
    }

    std::wstring name = PhoneDevice::PhoneBrand() + L" " + PhoneDevice::PhoneVersion();
    name.resize(std::min(name.size(), kPhoneNameChars - 1));
    wchar_t* text = new wchar_t[kPhoneNameChars]();
    wmemcpy(text, name.c_str(), name.size());
    if (!PostMessageW(window, WM_PHONE_CONNECTED, reinterpret_cast<WPARAM>(text), 0))
        delete[] text;
    return 1;
}

int DownloadCompanionApk(const char* path)
{
    const std::string target = path != nullptr ? path : "";
    if (target.empty() || target.size() >= MAX_PATH - 10)
        return 1;
    const std::string partial = target + ".download";
    const std::string url = GetServiceAddress(ServiceRole::WebSite).base + "/down/4135/1.html";
    const CURLcode result = DownloadToFile(url.c_str(), partial.c_str(), true, nullptr);
    if (result == CURLE_OK && MoveFileExA(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return 1;
    }
    Trace(L"Dovreler  DownloadCompanionApk___failed, gov.apk kept");
    DeleteFileA(partial.c_str());
    return 1;
}

void StartMobservClient(VellMain* main)
{
    main->Client().StopClient();
    const int pcPort = PhoneLinkPcPort();
    PhoneDevice::AdbPushFile((L"forward tcp:" + std::to_wstring(pcPort) + L" tcp:" + std::to_wstring(kPhoneLinkPort)).c_str());
    main->Client().StartClient(main->GetHWND(), kPhoneLinkAddress, pcPort, 1);
}

void OnPhoneConnected(VellMain& main, wchar_t* name)
{
    const MainControls& c = main.Controls();
    main.SetPhoneConnected(1);
    main.PaintManager().SendNotify(SearchPageControl, L"VellAppUI_Phone_Connect", 0, 0, false);
    Show(c.hoLayConnect, false);
    Show(c.hoLayContent, true);
    EmptyAppList(main);
    SendToMobserv("scanApp");
    if (HWND dialog = FindWindowW(L"ConPhoFail", L"ConnectFailDialog"))
        DestroyWindow(dialog);
    SetText(c.labPhoneName, name != nullptr ? name : L"");
    delete[] name;
}

void OnPhoneNotFound(VellMain& main) { RunConnectFailed(main, ConPhonetFail::kNotFound); }

void OnPhoneConnectError(VellMain& main) { RunConnectFailed(main, ConPhonetFail::kDeviceOffline); }

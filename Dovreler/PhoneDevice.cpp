#include "PhoneDevice.h"

#include "MainGlobals.h"

#include <stdlib.h>
#include <string.h>

namespace {

template <typename Fn>
Fn Export(const char* name)
{
    const FARPROC address = DeviceHelperModule != nullptr ? GetProcAddress(DeviceHelperModule, name) : nullptr;
    Fn typed = nullptr;
    static_assert(sizeof typed == sizeof address, "function pointers differ in size");
    memcpy(&typed, &address, sizeof typed);
    return typed;
}

std::wstring Text(const char* name)
{
    const auto fn = Export<HarloGetPhoneBrandFn>(name);
    wchar_t text[kHarloTextChars] = {};
    if (fn == nullptr)
        return std::wstring();
    fn(text);
    text[kHarloTextChars - 1] = L'\0';
    return text;
}

}  // namespace

namespace PhoneDevice {

int IsConnectPhone()
{
    const auto fn = Export<HarloIsConnectPhoneFn>("IsConnectPhone");
    return fn != nullptr ? fn() : kHarloConnectionError;
}

bool HasAndroidId()
{
    const auto fn = Export<HarloGetAndroidIDFn>("GetAndroidID");
    char id[kHarloAndroidIdChars] = {};
    return fn != nullptr && fn(id) != 0;
}

int ApkVersionCode(const std::string& apkPath)
{
    const auto fn = Export<HarloGetDumpApkInfoFn>("GetDumpApkInfo");
    if (fn == nullptr)
        return 0;
    ApkInfo info;
    memset(&info, 0, sizeof info);
    fn(apkPath.c_str(), &info);
    info.versionCode[kApkInfoField - 1] = '\0';
    return atoi(info.versionCode);
}

void ExportAndroidApkByPackageName(const wchar_t* package, const wchar_t* localPath)
{
    if (const auto fn = Export<HarloExportAndroidApkByPackageNameFn>("ExportAndroidApkByPackageName"))
        fn(package, localPath);
}

void ExportAndroidApk(const wchar_t* phonePath, const wchar_t* localPath)
{
    if (const auto fn = Export<HarloExportAndroidApkFn>("ExportAndroidApk"))
        fn(phonePath, localPath);
}

void AdbRunCommand(const std::wstring& arguments)
{
    if (const auto fn = Export<HarloAdbRunCommandFn>("AdbRunCommand"))
        fn(arguments.c_str());
}

void AdbPushFile(const wchar_t* arguments)
{
    if (const auto fn = Export<HarloAdbPushFileFn>("AdbPushFile"))
        fn(arguments);
}

int AdbPullFile(const std::wstring& arguments)
{
    const auto fn = Export<HarloAdbPullFileFn>("AdbPullFile");
    return fn != nullptr ? fn(arguments.c_str()) : 0;
}

int AdbServerStartEx(const wchar_t* package, const wchar_t* activity)
{
    const auto fn = Export<HarloAdbServerStartExFn>("AdbServerStartEx");
    return fn != nullptr ? fn(package, activity) : 0;
}

std::wstring PhoneBrand() { return Text("GetPhoneBrand"); }

std::wstring PhoneVersion() { return Text("GetPhoneVersion"); }

}  // namespace PhoneDevice

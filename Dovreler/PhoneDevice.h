// The phone features' calls into HarloMgr.dll, through DeviceHelperModule, each export looked
// up at its call. A missing library or export counts as a failed call: IsConnectPhone gives
// kHarloConnectionError, GetAndroidID no device, GetDumpApkInfo a zeroed record, AdbServerStartEx
// not started, AdbPullFile 0, the brand and version empty texts; the other calls do nothing.
// Any thread.
#pragma once

#include "HarloMgrApi.h"

#include <string>

namespace PhoneDevice {

int IsConnectPhone();
bool HasAndroidId();
// The version code of the APK file (ANSI path) as a whole number; 0 when unreadable.
int ApkVersionCode(const std::string& apkPath);
void ExportAndroidApkByPackageName(const wchar_t* package, const wchar_t* localPath);
void ExportAndroidApk(const wchar_t* phonePath, const wchar_t* localPath);
void AdbRunCommand(const std::wstring& arguments);
void AdbPushFile(const wchar_t* arguments);
int AdbPullFile(const std::wstring& arguments);
int AdbServerStartEx(const wchar_t* package, const wchar_t* activity);
std::wstring PhoneBrand();
std::wstring PhoneVersion();

}  // namespace PhoneDevice

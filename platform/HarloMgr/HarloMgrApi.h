// The exports of the device helper library HarloMgr.dll: undecorated __cdecl functions
// looked up by name. Out buffers are the callers': char[260] for the MAC text, char[17] for
// the device id, wchar_t[260] for the other texts; what is written is NUL-terminated and
// fits. Unless told otherwise a result is non-zero when the operation was done and 0 when
// it failed.
#pragma once

#include "ApkInfo.h"

constexpr wchar_t kHarloMgrLibrary[] = L"HarloMgr.dll";

constexpr int kHarloMacChars = 260;
constexpr int kHarloTextChars = 260;
constexpr int kHarloAndroidIdChars = 17;

using HarloGetHDiskMacFn = int(__cdecl*)(char* mac);                 // ANSI, no blanks
using HarloGetWindowsVersionFn = int(__cdecl*)(wchar_t* osName);
using HarloGetAndroidIDFn = int(__cdecl*)(char* androidId);          // non-zero: a device with an id
using HarloIsConnectPhoneFn = int(__cdecl*)();                       // see HarloPhonePresence
using HarloGetPhoneBrandFn = int(__cdecl*)(wchar_t* brand);
using HarloGetPhoneVersionFn = int(__cdecl*)(wchar_t* androidVersion);
// Fills *out from the APK file (ANSI path) and returns the same record; all zero when the
// file is no readable APK.
using HarloGetDumpApkInfoFn = ApkInfo(__cdecl*)(const char* apkPath, ApkInfo* out);
using HarloExportAndroidApkByPackageNameFn = int(__cdecl*)(const wchar_t* package, const wchar_t* localPath);
using HarloExportAndroidApkFn = int(__cdecl*)(const wchar_t* phonePath, const wchar_t* localPath);
using HarloAdbRunCommandFn = int(__cdecl*)(const wchar_t* adbArguments);
using HarloAdbPushFileFn = int(__cdecl*)(const wchar_t* adbArguments);
using HarloAdbPullFileFn = int(__cdecl*)(const wchar_t* adbArguments);
using HarloAdbServerStartExFn = int(__cdecl*)(const wchar_t* package, const wchar_t* activity);  // 2 = started
using HarloInstallAndroidAppFn = int(__cdecl*)(const char* apkPath);  // ANSI; 0 = failed

enum HarloPhonePresence : int {
    kHarloConnectionError = -1,  // offline or refused
    kHarloNoPhone = 0,
    kHarloPhonePresent = 1,
};

constexpr int kHarloAppStarted = 2;

constexpr const char* kHarloMgrExports[] = {
    "GetHDiskMac", "GetWindowsVersion", "GetAndroidID", "IsConnectPhone", "GetPhoneBrand", "GetPhoneVersion",
    "GetDumpApkInfo", "ExportAndroidApkByPackageName", "ExportAndroidApk", "AdbRunCommand", "AdbPushFile",
    "AdbPullFile", "AdbServerStartEx", "InstallAndroidApp",
};

// HarloMgr.dll bound by name. The call wrappers count a missing library or export as a
// failed call: IsConnectPhone gives kHarloConnectionError, GetAndroidID no device,
// AdbServerStartEx not started, the pull and the phone install 0, GetDumpApkInfo a zeroed
// record (version code 0), the brand and version empty texts; the other wrappers do
// nothing, leave their buffers as they are and give 0.
#pragma once

#include "HarloMgrApi.h"
#include "LibraryModule.h"

class HarloMgrBinding {
public:
    HarloMgrBinding();

    bool Loaded() const { return module_.Loaded(); }
    void KeepLoaded() { module_.KeepLoaded(); }

    int GetHDiskMac(char* mac) const { return getHDiskMac ? getHDiskMac(mac) : 0; }
    int GetWindowsVersion(wchar_t* osName) const { return getWindowsVersion ? getWindowsVersion(osName) : 0; }
    int GetAndroidID(char* androidId) const { return getAndroidID ? getAndroidID(androidId) : 0; }
    int IsConnectPhone() const { return isConnectPhone ? isConnectPhone() : kHarloConnectionError; }
    int GetPhoneBrand(wchar_t* brand) const;
    int GetPhoneVersion(wchar_t* androidVersion) const;
    ApkInfo GetDumpApkInfo(const char* apkPath, ApkInfo* out) const;
    int ExportAndroidApkByPackageName(const wchar_t* package, const wchar_t* localPath) const
    {
        return exportAndroidApkByPackageName ? exportAndroidApkByPackageName(package, localPath) : 0;
    }
    int ExportAndroidApk(const wchar_t* phonePath, const wchar_t* localPath) const
    {
        return exportAndroidApk ? exportAndroidApk(phonePath, localPath) : 0;
    }
    int AdbRunCommand(const wchar_t* arguments) const { return adbRunCommand ? adbRunCommand(arguments) : 0; }
    int AdbPushFile(const wchar_t* arguments) const { return adbPushFile ? adbPushFile(arguments) : 0; }
    int AdbPullFile(const wchar_t* arguments) const { return adbPullFile ? adbPullFile(arguments) : 0; }
    int AdbServerStartEx(const wchar_t* package, const wchar_t* activity) const
    {
        return adbServerStartEx ? adbServerStartEx(package, activity) : 0;
    }
    int InstallAndroidApp(const char* apkPath) const { return installAndroidApp ? installAndroidApp(apkPath) : 0; }

    // NULL when missing.
    HarloGetHDiskMacFn getHDiskMac = nullptr;
    HarloGetWindowsVersionFn getWindowsVersion = nullptr;
    HarloGetAndroidIDFn getAndroidID = nullptr;
    HarloIsConnectPhoneFn isConnectPhone = nullptr;
    HarloGetPhoneBrandFn getPhoneBrand = nullptr;
    HarloGetPhoneVersionFn getPhoneVersion = nullptr;
    HarloGetDumpApkInfoFn getDumpApkInfo = nullptr;
    HarloExportAndroidApkByPackageNameFn exportAndroidApkByPackageName = nullptr;
    HarloExportAndroidApkFn exportAndroidApk = nullptr;
    HarloAdbRunCommandFn adbRunCommand = nullptr;
    HarloAdbPushFileFn adbPushFile = nullptr;
    HarloAdbPullFileFn adbPullFile = nullptr;
    HarloAdbServerStartExFn adbServerStartEx = nullptr;
    HarloInstallAndroidAppFn installAndroidApp = nullptr;

private:
    LibraryModule module_;
};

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

    int GetHDiskMac(char* mac) const { return CallOr(getHDiskMac, 0, mac); }
    int GetWindowsVersion(wchar_t* osName) const { return CallOr(getWindowsVersion, 0, osName); }
    int GetAndroidID(char* androidId) const { return CallOr(getAndroidID, 0, androidId); }
    int IsConnectPhone() const { return CallOr(isConnectPhone, kHarloConnectionError); }
    int GetPhoneBrand(wchar_t* brand) const;
    int GetPhoneVersion(wchar_t* androidVersion) const;
    ApkInfo GetDumpApkInfo(const char* apkPath, ApkInfo* out) const;
    int ExportAndroidApkByPackageName(const wchar_t* package, const wchar_t* localPath) const
    {
        return CallOr(exportAndroidApkByPackageName, 0, package, localPath);
    }
    int ExportAndroidApk(const wchar_t* phonePath, const wchar_t* localPath) const
    {
        return CallOr(exportAndroidApk, 0, phonePath, localPath);
    }
    int AdbRunCommand(const wchar_t* arguments) const { return CallOr(adbRunCommand, 0, arguments); }
    int AdbPushFile(const wchar_t* arguments) const { return CallOr(adbPushFile, 0, arguments); }
    int AdbPullFile(const wchar_t* arguments) const { return CallOr(adbPullFile, 0, arguments); }
    int AdbServerStartEx(const wchar_t* package, const wchar_t* activity) const
    {
        return CallOr(adbServerStartEx, 0, package, activity);
    }
    int InstallAndroidApp(const char* apkPath) const { return CallOr(installAndroidApp, 0, apkPath); }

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

/*
 * Looks up the helper library's exports by name once, in the constructor, and keeps them as typed
 * pointers for the wrappers to call. The wrappers defined here test their pointer first, so a
 * missing export becomes a failed call instead of a call through null. They then also clear the
 * caller's output, so that a text or record from an earlier call is not taken for a new answer.
 */
#include "HarloMgrBinding.h"

#include <string.h>

namespace {

// A missing text export gives 0 and an empty text.
int TextOrEmpty(int(__cdecl* fn)(wchar_t*), wchar_t* out)
{
    if (fn)
        return fn(out);
    if (out)
        out[0] = L'\0';
    return 0;
}

}  // namespace

HarloMgrBinding::HarloMgrBinding() : module_(kHarloMgrLibrary)
{
    // The compiler cannot check the type against the name in the string, so the two must be
    // changed together.
    getHDiskMac = module_.Resolve<HarloGetHDiskMacFn>("GetHDiskMac");
    getWindowsVersion = module_.Resolve<HarloGetWindowsVersionFn>("GetWindowsVersion");
    getAndroidID = module_.Resolve<HarloGetAndroidIDFn>("GetAndroidID");
    isConnectPhone = module_.Resolve<HarloIsConnectPhoneFn>("IsConnectPhone");
    getPhoneBrand = module_.Resolve<HarloGetPhoneBrandFn>("GetPhoneBrand");
    getPhoneVersion = module_.Resolve<HarloGetPhoneVersionFn>("GetPhoneVersion");
    getDumpApkInfo = module_.Resolve<HarloGetDumpApkInfoFn>("GetDumpApkInfo");
    exportAndroidApkByPackageName =
        module_.Resolve<HarloExportAndroidApkByPackageNameFn>("ExportAndroidApkByPackageName");
    exportAndroidApk = module_.Resolve<HarloExportAndroidApkFn>("ExportAndroidApk");
    adbRunCommand = module_.Resolve<HarloAdbRunCommandFn>("AdbRunCommand");
    adbPushFile = module_.Resolve<HarloAdbPushFileFn>("AdbPushFile");
    adbPullFile = module_.Resolve<HarloAdbPullFileFn>("AdbPullFile");
    adbServerStartEx = module_.Resolve<HarloAdbServerStartExFn>("AdbServerStartEx");
    installAndroidApp = module_.Resolve<HarloInstallAndroidAppFn>("InstallAndroidApp");
}

int HarloMgrBinding::GetPhoneBrand(wchar_t* brand) const
{
    return TextOrEmpty(getPhoneBrand, brand);
}

int HarloMgrBinding::GetPhoneVersion(wchar_t* androidVersion) const
{
    return TextOrEmpty(getPhoneVersion, androidVersion);
}

ApkInfo HarloMgrBinding::GetDumpApkInfo(const char* apkPath, ApkInfo* out) const
{
    if (getDumpApkInfo)
        return getDumpApkInfo(apkPath, out);
    // Stands for an unreadable APK: callers see the same zeros as when the export itself fails.
    ApkInfo empty;
    memset(&empty, 0, sizeof empty);
    if (out)
        *out = empty;
    return empty;
}

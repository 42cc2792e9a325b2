#include "AndroidVM.h"

#include "ApkParseErrorDialog.h"
#include "HarloMgrBinding.h"
#include "PageLog.h"
#include "QuenbyBinding.h"
#include "TextHelpers.h"
#include "WindowMessages.h"
#include "apkUtils.h"

#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace {

constexpr int kTries = 3;
constexpr DWORD kTryPauseMs = 1000;

// The APK path as UTF-8, for InstallAPK; empty when it cannot be converted.
std::vector<char> Utf8Path(const char* ansiPath)
{
    wchar_t wide[260];
    if (!AnsiToWide(ansiPath, wide))
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return {};
    std::vector<char> utf8(n);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

}  // namespace

CAndroidVM::CAndroidVM() = default;

CAndroidVM::~CAndroidVM()
{
    // The libraries stay loaded for the life of the process.
    if (deviceHelper_)
        deviceHelper_->KeepLoaded();
    if (emulator_)
        emulator_->KeepLoaded();
}

void CAndroidVM::Trace(const char* format, int value) const
{
    char text[260];
    snprintf(text, sizeof text, format, value);
    OutputDebugStringA(text);
}

int CAndroidVM::LoadEngine()
{
    std::lock_guard<std::mutex> hold(lock_);
    wchar_t temp[512];
    const DWORD n = GetTempPathW(512, temp);
    char folder[260];
    if (n == 0 || n > 512 || !WideToAnsi(temp, folder) ||
        snprintf(tempManifest_, sizeof tempManifest_, "%s\\tvboottemp.axml", folder) >= int(sizeof tempManifest_))
        snprintf(tempManifest_, sizeof tempManifest_, "tvboottemp.axml");

    deviceHelper_ = std::make_unique<HarloMgrBinding>();
    lastResult_ = 0;
    emulator_ = std::make_unique<QuenbyBinding>();
    if (!emulator_->Loaded())
        return -1;
    lastResult_ = emulator_->Init();
    Trace("\n _qbInit return %d", lastResult_);
    lastResult_ = emulator_->CheckSimulatorInstalled();
    Trace("\n _qbCheckSimulatorInstalled return %d", lastResult_);
    return lastResult_;
}

int CAndroidVM::StartVM()
{
    emulator_->Init();
    if (emulator_->CheckSimulatorInstalled() != 0) {
        if (HWND main = FindMainWindow())
            PostMessageW(main, VELLAPPUI_AndroidvmCheck, 0, 0);
        OutputDebugStringA("# PostMessage VELLAPPUI_AndroidvmCheck when CAndroidVM::StartVM() ");
        return -1;
    }
    int state = 0;
    lastResult_ = emulator_->CheckSimulatorState(&state);
    if (state == 0)
        return 0;
    const int r = emulator_->StartSimulator();
    if (r == 0)
        return 0;  // the install and start tries give it the time to come up
    lastResult_ = r;
    Trace("\n _qbStartSimulator return %d", r);
    return r;
}

int CAndroidVM::StartApk(const char* apkPath, bool parseOnly)
{
    if (apkPath == nullptr)
        return -1;
    std::lock_guard<std::mutex> hold(lock_);
    char package[kApkNameSize] = {};
    char activity[kApkNameSize] = {};
    const int parsed = retrievePackAndActivity(apkPath, package, activity, tempManifest_);
    if (parseOnly)
        return parsed;
    if (parsed != 0) {
        CApkParseErrorDialog::Show();
        return -1;
    }
    if (!emulator_ || !emulator_->Loaded() || StartVM() != 0) {
        PageLog(PageLogLevel::Info, "模拟器启动失败！");
        return -1;
    }
    PageLog(PageLogLevel::Debug, std::string("AndroidVM::StartApk ") + package + " " + activity);

    for (int i = 0; i < kTries; ++i) {
        emulator_->Init();
        int installed = 0;
        lastResult_ = emulator_->IsInstallAPK(package, &installed);
        if (lastResult_ == 0)
            break;
        const std::vector<char> utf8 = Utf8Path(apkPath);
        lastResult_ = utf8.empty() ? -1 : emulator_->InstallAPK(utf8.data());
        Trace("\n _qbInstallAPK return %d", lastResult_);
        Sleep(kTryPauseMs);
    }
    for (int i = 0; i < kTries; ++i) {
        emulator_->Init();
        lastResult_ = emulator_->StartAPK(package, activity);
        Trace("\n _qbStartAPK return %d", lastResult_);
        if (lastResult_ == 0)
            break;
        Sleep(kTryPauseMs);
    }
    return lastResult_;
}

int CAndroidVM::UninstallApkByPath(const char* apkPath)
{
    if (apkPath == nullptr)
        return -1;
    std::lock_guard<std::mutex> hold(lock_);
    char package[kApkNameSize] = {};
    char activity[kApkNameSize] = {};
    if (retrievePackAndActivity(apkPath, package, activity, tempManifest_) != 0)
        return -1;
    if (!emulator_ || !emulator_->Loaded())
        return -1;
    emulator_->Init();
    lastResult_ = emulator_->UninstallAPK(package);
    Trace("\n _qbUninstallAPK return %d", lastResult_);
    return lastResult_;
}

int CAndroidVM::InstallAndroidApp(const char* apkPath)
{
    return deviceHelper_ && apkPath != nullptr ? deviceHelper_->InstallAndroidApp(apkPath) : 0;
}

ApkInfo CAndroidVM::GetDumpApkInfo(const char* apkPath, ApkInfo* out) const
{
    if (deviceHelper_)
        return deviceHelper_->GetDumpApkInfo(apkPath, out);
    ApkInfo none = {};
    if (out != nullptr)
        *out = none;
    return none;
}

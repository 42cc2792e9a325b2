// CAndroidVM: the app page's bridge to the emulator (Quenby.dll) and the device helper
// (HarloMgr.dll). The tile container makes one, binds it with LoadEngine on the UI thread, and
// shares it (std::shared_ptr) with every worker of its items, so it outlives them all.
//
// Threads: StartApk and UninstallApkByPath may be called from any number of worker threads at
// once; they run one at a time (they share the temporary manifest file and the last result),
// from the manifest read to their last emulator call. StartApk shows the parse-error dialog on
// the calling thread and waits for it, so no UI-thread code may ever call or wait for them.
// InstallAndroidApp and GetDumpApkInfo go straight to the device helper (which keeps its own
// lock). The libraries stay loaded for the life of the process.
//
// Results (paths are ANSI):
//   StartApk(path, true)   0 = the manifest was read, -1 = not (nothing shown)
//   StartApk(path, false)  0 = the app was started; -1 = unreadable manifest (after the
//                          dialog), no emulator installed (WM_USER+708 posted to the main
//                          window) or the emulator did not start; else StartAPK's last code
//   UninstallApkByPath     -1 = unreadable manifest, else UninstallAPK's result
//   InstallAndroidApp      0 = failed (also when the device helper is missing)
//
// The operations are virtual only so that tests can put a bridge of their own under the items.
#pragma once

#include "ApkInfo.h"

#include <memory>
#include <mutex>

class QuenbyBinding;
class HarloMgrBinding;

class CAndroidVM {
public:
    CAndroidVM();
    virtual ~CAndroidVM();
    CAndroidVM(const CAndroidVM&) = delete;
    CAndroidVM& operator=(const CAndroidVM&) = delete;

    // -1 when Quenby.dll cannot be loaded, else CheckSimulatorInstalled's result (0 = installed).
    int LoadEngine();

    virtual int StartApk(const char* apkPath, bool parseOnly);
    virtual int UninstallApkByPath(const char* apkPath);
    virtual int InstallAndroidApp(const char* apkPath);
    // The device helper's facts of an APK (zeroed when the helper is missing).
    ApkInfo GetDumpApkInfo(const char* apkPath, ApkInfo* out) const;

    const char* TempManifestPath() const { return tempManifest_; }

private:
    int StartVM();  // with lock_ held
    void Trace(const char* format, int value) const;

    std::mutex lock_;
    std::unique_ptr<HarloMgrBinding> deviceHelper_;
    std::unique_ptr<QuenbyBinding> emulator_;
    int lastResult_ = 0;
    char tempManifest_[260] = {};
};

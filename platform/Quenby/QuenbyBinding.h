// Quenby.dll bound by name, every export in the app page's binding order. The call
// wrappers count a missing library or export as a failed call: they do nothing and give
// kQuenbyMissing (CheckSimulatorState then leaves the caller's preset as it is).
#pragma once

#include "LibraryModule.h"
#include "QuenbyApi.h"

constexpr int kQuenbyMissing = -1;

class QuenbyBinding {
public:
    QuenbyBinding();

    bool Loaded() const { return module_.Loaded(); }
    void KeepLoaded() { module_.KeepLoaded(); }

    int Init() const { return init ? init() : kQuenbyMissing; }
    int CheckSimulatorInstalled() const
    {
        return checkSimulatorInstalled ? checkSimulatorInstalled() : kQuenbyMissing;
    }
    int InstallSimulator(const char* path) const { return installSimulator ? installSimulator(path) : kQuenbyMissing; }
    int UninstallSimulator() const { return uninstallSimulator ? uninstallSimulator() : kQuenbyMissing; }
    int CheckSimulatorState(int* state) const
    {
        return checkSimulatorState ? checkSimulatorState(state) : kQuenbyMissing;
    }
    int StartSimulator() const { return startSimulator ? startSimulator() : kQuenbyMissing; }
    int StartAPK(const char* package, const char* activity) const
    {
        return startAPK ? startAPK(package, activity) : kQuenbyMissing;
    }
    int IsInstallAPK(const char* package, int* unused) const
    {
        return isInstallAPK ? isInstallAPK(package, unused) : kQuenbyMissing;
    }
    int InstallAPK(const char* apkPath) const { return installAPK ? installAPK(apkPath) : kQuenbyMissing; }
    int UninstallAPK(const char* package) const { return uninstallAPK ? uninstallAPK(package) : kQuenbyMissing; }

    // NULL when missing.
    QuenbyInitFn init = nullptr;
    QuenbyCheckSimulatorInstalledFn checkSimulatorInstalled = nullptr;
    QuenbyGetSimulatorVersionFn getSimulatorVersion = nullptr;
    QuenbyInstallSimulatorFn installSimulator = nullptr;
    QuenbyUninstallSimulatorFn uninstallSimulator = nullptr;
    QuenbyCheckSimulatorStateFn checkSimulatorState = nullptr;
    QuenbyStartSimulatorFn startSimulator = nullptr;
    QuenbyStopSimulatorFn stopSimulator = nullptr;
    QuenbyStartAPKFn startAPK = nullptr;
    QuenbyStopAPKFn stopAPK = nullptr;
    QuenbyIsInstallAPKFn isInstallAPK = nullptr;
    QuenbyInstallAPKFn installAPK = nullptr;
    QuenbyUninstallAPKFn uninstallAPK = nullptr;

private:
    LibraryModule module_;
};

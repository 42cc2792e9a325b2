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

    int Init() const { return CallOr(init, kQuenbyMissing); }
    int CheckSimulatorInstalled() const { return CallOr(checkSimulatorInstalled, kQuenbyMissing); }
    int InstallSimulator(const char* path) const { return CallOr(installSimulator, kQuenbyMissing, path); }
    int UninstallSimulator() const { return CallOr(uninstallSimulator, kQuenbyMissing); }
    int CheckSimulatorState(int* state) const { return CallOr(checkSimulatorState, kQuenbyMissing, state); }
    int StartSimulator() const { return CallOr(startSimulator, kQuenbyMissing); }
    int StartAPK(const char* package, const char* activity) const
    {
        return CallOr(startAPK, kQuenbyMissing, package, activity);
    }
    int IsInstallAPK(const char* package, int* unused) const
    {
        return CallOr(isInstallAPK, kQuenbyMissing, package, unused);
    }
    int InstallAPK(const char* apkPath) const { return CallOr(installAPK, kQuenbyMissing, apkPath); }
    int UninstallAPK(const char* package) const { return CallOr(uninstallAPK, kQuenbyMissing, package); }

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

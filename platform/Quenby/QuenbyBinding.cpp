/*
 * Resolves the exports once, at construction, into the function pointers that the header's
 * wrappers call through.
 */
#include "QuenbyBinding.h"

// The lookups stand in the body because module_ is declared after the pointers and so is not yet
// built when their initializers run.
QuenbyBinding::QuenbyBinding() : module_(kQuenbyLibrary)
{
    // Lookup is by text, so the compiler cannot check that name and pointer type belong together.
    init = module_.Resolve<QuenbyInitFn>("Init");
    checkSimulatorInstalled = module_.Resolve<QuenbyCheckSimulatorInstalledFn>("CheckSimulatorInstalled");
    getSimulatorVersion = module_.Resolve<QuenbyGetSimulatorVersionFn>("GetSimulatorVersion");
    installSimulator = module_.Resolve<QuenbyInstallSimulatorFn>("InstallSimulator");
    uninstallSimulator = module_.Resolve<QuenbyUninstallSimulatorFn>("UninstallSimulator");
    checkSimulatorState = module_.Resolve<QuenbyCheckSimulatorStateFn>("CheckSimulatorState");
    startSimulator = module_.Resolve<QuenbyStartSimulatorFn>("StartSimulator");
    stopSimulator = module_.Resolve<QuenbyStopSimulatorFn>("StopSimulator");
    startAPK = module_.Resolve<QuenbyStartAPKFn>("StartAPK");
    stopAPK = module_.Resolve<QuenbyStopAPKFn>("StopAPK");
    isInstallAPK = module_.Resolve<QuenbyIsInstallAPKFn>("IsInstallAPK");
    installAPK = module_.Resolve<QuenbyInstallAPKFn>("InstallAPK");
    uninstallAPK = module_.Resolve<QuenbyUninstallAPKFn>("UninstallAPK");
}

// The exports of the emulator control library Quenby.dll: undecorated __cdecl functions
// looked up by name. Text arguments are narrow: ANSI, except the APK path of InstallAPK,
// which the app page passes in UTF-8 and the main program in ANSI. Results are 0 for
// success and a failure code otherwise, unless told below.
#pragma once

constexpr wchar_t kQuenbyLibrary[] = L"Quenby.dll";

using QuenbyInitFn = int(__cdecl*)();                           // 0 = ready
using QuenbyCheckSimulatorInstalledFn = int(__cdecl*)();        // 0 = installed
using QuenbyGetSimulatorVersionFn = int(__cdecl*)();
using QuenbyInstallSimulatorFn = int(__cdecl*)(const char* installerPath);
using QuenbyUninstallSimulatorFn = int(__cdecl*)();
// Writes the emulator's state into *state (see QuenbyState); the caller presets it.
using QuenbyCheckSimulatorStateFn = int(__cdecl*)(int* state);
using QuenbyStartSimulatorFn = int(__cdecl*)();                 // 0 = the start has begun
using QuenbyStopSimulatorFn = int(__cdecl*)();
using QuenbyStartAPKFn = int(__cdecl*)(const char* package, const char* activity);
using QuenbyStopAPKFn = int(__cdecl*)(const char* package);
using QuenbyIsInstallAPKFn = int(__cdecl*)(const char* package, int* unused);  // 0 = installed
using QuenbyInstallAPKFn = int(__cdecl*)(const char* apkPath);
using QuenbyUninstallAPKFn = int(__cdecl*)(const char* package);

// Values that CheckSimulatorState writes.
enum QuenbyState : int {
    kQuenbyRunning = 0,
    kQuenbyStopped = 1,       // installed, not running: a start is needed
    kQuenbyBooting = 2,       // started and coming up: no start needed
    kQuenbyNotInstalled = 5,
};

// The export names in the order the app page binds them.
constexpr const char* kQuenbyExports[] = {
    "Init", "CheckSimulatorInstalled", "GetSimulatorVersion", "InstallSimulator", "UninstallSimulator",
    "CheckSimulatorState", "StartSimulator", "StopSimulator", "StartAPK", "StopAPK", "IsInstallAPK",
    "InstallAPK", "UninstallAPK",
};

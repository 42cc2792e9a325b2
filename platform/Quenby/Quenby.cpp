// Quenby.dll: the emulator control library's stand-in, an emulator kept in the state folder
// "quenby" (see EmulatorState.h).
//
// Results: 0 success, -1 bad argument or unusable state folder, 3 emulator not running,
// 4 not an installer (no PE file) / not a readable APK, 5 emulator not installed, 6 package not
// installed, 7 activity not of that package. Installing or starting an APK while the
// emulator boots waits for the boot to end. Uninstalling removes the emulator and its
// packages, never the installer file it was installed from.
//
// script.ini [results]: <export>=<int> returns that number and does nothing else. For
// CheckSimulatorState the item is the state to write (the call returns 0), or "preset" to
// leave the caller's value as it is.
#include <windows.h>

#include <string.h>

#include <string>
#include <type_traits>

#include "ApkFacts.h"
#include "EmulatorState.h"
#include "QuenbyApi.h"
#include "ScopedWin.h"
#include "StandinCall.h"
#include "StateFiles.h"

namespace {

constexpr wchar_t kLibrary[] = L"quenby";

constexpr int kBadArgument = -1;
constexpr int kNotRunning = 3;
constexpr int kNotReadable = 4;
constexpr int kNotInstalled = 5;
constexpr int kNoPackage = 6;
constexpr int kBadActivity = 7;

// A boot that never ends (a hand-edited boot_until) must not hang the caller.
constexpr unsigned kMaxBootWaitMs = 30000;
constexpr size_t kMaxNameBytes = 255;

// Runs an export on the emulator: the call, its arguments (logArgs), the folder, the scripted
// result and the state, then body with the loaded state, which finishes the call.
template <typename LogArgs, typename Body>
int EmulatorExport(const char* exportName, LogArgs&& logArgs, Body&& body)
{
    return RunExport(kLibrary, exportName, kBadArgument, logArgs, [&](StandinCall& call) {
        // The state is read from the folder again on each call, so edits to the files between two
        // calls take effect.
        EmulatorState state(call.Folder());
        if (!state.Load()) {
            call.Note("emulator.ini malformed");
            return call.Finish(kBadArgument);
        }
        return body(call, state);
    });
}

// For exports without arguments to log: it passes an empty logger on to the overload above.
template <typename Body>
int EmulatorExport(const char* exportName, Body&& body)
{
    return EmulatorExport(exportName, [](StandinCall&) {}, body);
}

// Waits, with the lock released, until a booting emulator runs.
bool WaitForBoot(StandinCall& call, EmulatorState& state)
{
    // One pass counts as 50 ms whatever the sleep really took, so the limit of 30000 is reached
    // after 600 sleeps.
    for (unsigned waited = 0; state.Run() == EmulatorRun::Booting; waited += 50) {
        if (waited >= kMaxBootWaitMs)
            return false;
        // Holding the lock while sleeping would keep other callers from stopping the emulator or
        // reading its state.
        call.Lock().Unlock();
        Sleep(50);
        // The reload is what ends the boot, since Load compares the deadline with the clock. It
        // also picks up what others changed while the lock was free.
        if (!call.Lock().Relock() || !state.Load())
            return false;
    }
    // True says just that the emulator is no longer booting. Another call may have stopped or
    // uninstalled it, so callers still test for Running.
    return true;
}

// Checks a caller's package name and copies it to name. Callers build a file path from the name,
// so they must not go on after false.
bool NameArgument(const char* text, std::string& name)
{
    if (!text)
        return false;
    // At most 256 bytes are read, so text without a terminator is not followed further. A length
    // of 256 means too long; 255 still passes.
    const size_t length = strnlen(text, kMaxNameBytes + 1);
    if (length > kMaxNameBytes)
        return false;
    name.assign(text, length);
    return IsValidPackageName(name);
}

// The path as UTF-8 (the app page) or ANSI (the main program): the form that names an
// existing file wins.
std::wstring ExistingPath(const char* path)
{
    if (!path)
        return std::wstring();
    // MAX_PATH is 260, so the longest accepted path has 259 bytes and leaves room for the
    // terminator.
    const size_t length = strnlen(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    // UTF-8 comes first because it can be told apart: MB_ERR_INVALID_CHARS makes malformed UTF-8
    // fail instead of being replaced, and the ANSI code page is tried next.
    for (const UINT codePage : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
        wchar_t wide[MAX_PATH];
        const int count =
            MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path, static_cast<int>(length) + 1, wide, MAX_PATH);
        // The converted length includes the terminator, so 0 is a failed conversion, 1 an empty
        // text and anything above 1 a real path.
        if (count > 1 && PathIsFile(wide))
            return wide;
    }
    return std::wstring();
}

uint64_t FileSizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A failed query gives 0, the same as an empty file; the size is just recorded.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A PE file: the "MZ" header whose e_lfanew points at the "PE\0\0" signature inside the file.
bool IsPeFile(const std::wstring& path)
{
    ScopedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    unsigned char dos[64] = {};
    DWORD got = 0;
    if (!file || !ReadFile(file.Get(), dos, sizeof dos, &got, nullptr) || got != sizeof dos || dos[0] != 'M' ||
        dos[1] != 'Z')
        return false;
    const LONG peOffset = static_cast<LONG>(dos[60] | dos[61] << 8 | dos[62] << 16 | static_cast<unsigned>(dos[63]) << 24);
    if (peOffset < static_cast<LONG>(sizeof dos) || SetFilePointer(file.Get(), peOffset, nullptr, FILE_BEGIN) !=
                                                        static_cast<DWORD>(peOffset))
        return false;
    char signature[4] = {};
    return ReadFile(file.Get(), signature, sizeof signature, &got, nullptr) && got == sizeof signature &&
           memcmp(signature, "PE\0\0", 4) == 0;
}

// The package argument on an installed emulator. False for a bad name or no emulator, with the
// call finished and its result in result.
bool InstalledPackage(StandinCall& call, const EmulatorState& state, const char* package, std::string& name,
                      int& result)
{
    // The name is checked before the emulator, so a bad name gives -1 even when nothing is
    // installed.
    if (!NameArgument(package, name)) {
        call.Note("bad argument");
        result = call.Finish(kBadArgument);
        return false;
    }
    if (!state.Installed()) {
        result = call.Finish(kNotInstalled);
        return false;
    }
    return true;
}

// 0 when the installed emulator has the package: IsInstallAPK's answer, and StopAPK's too, since
// a start is only logged and leaves nothing running to stop.
int HasPackageResult(StandinCall& call, const EmulatorState& state, const char* package)
{
    std::string name;
    int result = 0;
    // InstalledPackage has already finished the call, so its result is returned as it is; a second
    // Finish must not follow.
    if (!InstalledPackage(call, state, package, name, result))
        return result;
    // The APK's copy in the packages folder decides, so a stopped emulator answers as well.
    return call.Finish(state.HasPackage(name) ? 0 : kNoPackage);
}

// Ends an export that changed the state: the given result is returned only once the file is
// written, and a failed save turns it into -1.
int Saved(StandinCall& call, const EmulatorState& state, int result)
{
    if (!state.Save()) {
        call.Note("state not saved");
        return call.Finish(kBadArgument);
    }
    return call.Finish(result);
}

}  // namespace

extern "C" {

int __cdecl Init()
{
    // There is nothing to set up, so success means that the state folder could be used and
    // emulator.ini loaded.
    return EmulatorExport("Init", [](StandinCall& call, EmulatorState&) {
        return call.Finish(0);
    });
}

int __cdecl CheckSimulatorInstalled()
{
    return EmulatorExport("CheckSimulatorInstalled", [](StandinCall& call, EmulatorState& state) {
        // A missing emulator is answered with 1 here, not with kNotInstalled as in the other
        // exports.
        return call.Finish(state.Installed() ? 0 : 1);
    });
}

int __cdecl GetSimulatorVersion()
{
    return EmulatorExport("GetSimulatorVersion", [](StandinCall& call, EmulatorState& state) {
        // No version is handed out; the result just tells whether there is an emulator to ask
        // about.
        return call.Finish(state.Installed() ? 0 : kNotInstalled);
    });
}

int __cdecl InstallSimulator(const char* installerPath)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(installerPath); };
    return EmulatorExport("InstallSimulator", logArgs, [&](StandinCall& call, EmulatorState& state) {
        const std::wstring path = ExistingPath(installerPath);
        if (path.empty()) {
            call.Note("no such installer");
            return call.Finish(kBadArgument);
        }
        if (!IsPeFile(path)) {
            call.Note("not an installer");
            return call.Finish(kNotReadable);
        }
        state.Install(path, FileSizeOf(path));
        return Saved(call, state, 0);
    });
}

int __cdecl UninstallSimulator()
{
    return EmulatorExport("UninstallSimulator", [](StandinCall& call, EmulatorState& state) {
        if (!state.Installed())
            return call.Finish(kNotInstalled);
        // Leftover packages are noted but do not stop the uninstall: the state is saved as
        // uninstalled and the result is 0 if that works.
        if (!state.Uninstall())
            call.Note("packages not all removed");
        return Saved(call, state, 0);
    });
}

int __cdecl CheckSimulatorState(int* value)
{
    // This export repeats the steps of EmulatorExport by hand, because a scripted number has to go
    // into *value while the call itself returns 0.
    return RunGuarded(kBadArgument, [&] {
        StandinCall call(kLibrary, "CheckSimulatorState");
        call.Args(static_cast<const int*>(value));
        if (!call.Ready())
            return call.Finish(kBadArgument);
        // The pointer is tested before the script is looked at, since the scripted number is
        // written through it too.
        if (!value) {
            call.Note("bad argument");
            return call.Finish(kBadArgument);
        }
        const ScriptedResult& script = call.Script();
        // "preset" has to be caught before the entry is read as a number.
        if (script.IsValue() && script.value == "preset") {
            call.Note("scripted: preset kept");
            return call.Finish(0);
        }
        int scripted = 0;
        if (call.ScriptedInt(scripted)) {
            *value = scripted;
            call.Note("state " + std::to_string(scripted));
            return call.Finish(0);
        }
        // An unusable script ends the call here instead of falling through to the real state, and
        // *value is left untouched.
        if (call.ScriptBroken())
            return call.Finish(kBadArgument);
        EmulatorState state(call.Folder());
        if (!state.Load()) {
            call.Note("emulator.ini malformed");
            return call.Finish(kBadArgument);
        }
        // Installed is asked first because Run gives Stopped for a missing emulator too, and the
        // two would look the same.
        if (!state.Installed())
            *value = kQuenbyNotInstalled;
        else if (state.Run() == EmulatorRun::Running)
            *value = kQuenbyRunning;
        else if (state.Run() == EmulatorRun::Booting)
            *value = kQuenbyBooting;
        else
            *value = kQuenbyStopped;
        call.Note("state " + std::to_string(*value));
        return call.Finish(0);
    });
}

int __cdecl StartSimulator()
{
    return EmulatorExport("StartSimulator", [](StandinCall& call, EmulatorState& state) {
        if (!state.Installed())
            return call.Finish(kNotInstalled);
        // Start does nothing unless the emulator is stopped, and the call returns without waiting
        // for the boot. Callers see the boot end through CheckSimulatorState.
        state.Start();
        return Saved(call, state, 0);
    });
}

int __cdecl StopSimulator()
{
    return EmulatorExport("StopSimulator", [](StandinCall& call, EmulatorState& state) {
        if (!state.Installed())
            return call.Finish(kNotInstalled);
        // Stopping an emulator that is already stopped succeeds too, and stopping during a boot
        // cancels it.
        state.Stop();
        return Saved(call, state, 0);
    });
}

int __cdecl IsInstallAPK(const char* package, int* unused)
{
    // The second argument goes to the argument log alone; the answer is the return value.
    const auto logArgs = [&](StandinCall& call) { call.Args(package); call.AddArg(ArgBuffer(unused)); };
    return EmulatorExport("IsInstallAPK", logArgs, [&](StandinCall& call, EmulatorState& state) {
        return HasPackageResult(call, state, package);
    });
}

int __cdecl InstallAPK(const char* apkPath)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(apkPath); };
    return EmulatorExport("InstallAPK", logArgs, [&](StandinCall& call, EmulatorState& state) {
        const std::wstring path = ExistingPath(apkPath);
        if (path.empty()) {
            call.Note("no such file");
            return call.Finish(kBadArgument);
        }
        if (!state.Installed())
            return call.Finish(kNotInstalled);
        // The second test is needed because WaitForBoot also succeeds for a stopped emulator,
        // which it does not start.
        if (!WaitForBoot(call, state) || state.Run() != EmulatorRun::Running)
            return call.Finish(kNotRunning);
        ApkManifest manifest;
        // The package name from the manifest becomes a file name below, so it must be valid before
        // PackagePath uses it.
        if (!ReadApkManifest(path, manifest) || !IsValidPackageName(manifest.package)) {
            call.Note("not a readable APK");
            return call.Finish(kNotReadable);
        }
        // The result is not tested, because without the folder the copy below fails and reports
        // it.
        EnsureFolder(call.Path(L"packages"));
        // FALSE lets the copy replace an existing file, so installing a package again updates it.
        // No Save follows, as emulator.ini does not list packages.
        if (!CopyFileW(path.c_str(), state.PackagePath(manifest.package).c_str(), FALSE)) {
            call.Note("copy failed");
            return call.Finish(kNotReadable);
        }
        call.Note("package " + ArgText(manifest.package.c_str()));
        return call.Finish(0);
    });
}

int __cdecl StartAPK(const char* package, const char* activity)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(package, activity); };
    return EmulatorExport("StartAPK", logArgs, [&](StandinCall& call, EmulatorState& state) {
        std::string name;
        // A null activity counts as length 0 and is refused like an empty one; 256 stands for too
        // long.
        const size_t activityLength = activity ? strnlen(activity, kMaxNameBytes + 1) : 0;
        if (!NameArgument(package, name) || activityLength == 0 || activityLength > kMaxNameBytes) {
            call.Note("bad argument");
            return call.Finish(kBadArgument);
        }
        if (!state.Installed())
            return call.Finish(kNotInstalled);
        if (!WaitForBoot(call, state) || state.Run() != EmulatorRun::Running)
            return call.Finish(kNotRunning);
        // This is asked after the wait, since another call may have removed the package while the
        // lock was free.
        if (!state.HasPackage(name))
            return call.Finish(kNoPackage);
        const std::string started(activity, activityLength);
        // The activity must be the package name, a dot and at least one more character. For
        // "com.a" the prefix is "com.a.", six characters: "com.a.Main" passes, while "com.a.",
        // "com.ab.Main" and the short form ".Main" give 7.
        if (started.compare(0, name.size() + 1, name + ".") != 0 || started.size() == name.size() + 1)
            return call.Finish(kBadActivity);
        // A start that could not be logged still counts as a success; the note is the trace it
        // leaves.
        if (!state.AddStarted(name, started))
            call.Note("started.log not written");
        return call.Finish(0);
    });
}

int __cdecl StopAPK(const char* package)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(package); };
    return EmulatorExport("StopAPK", logArgs, [&](StandinCall& call, EmulatorState& state) {
        return HasPackageResult(call, state, package);
    });
}

int __cdecl UninstallAPK(const char* package)
{
    const auto logArgs = [&](StandinCall& call) { call.Args(package); };
    return EmulatorExport("UninstallAPK", logArgs, [&](StandinCall& call, EmulatorState& state) {
        std::string name;
        int result = 0;
        if (!InstalledPackage(call, state, package, name, result))
            return result;
        // Asking first separates a package that is not there (6) from one whose file cannot be
        // deleted (-1).
        if (!state.HasPackage(name))
            return call.Finish(kNoPackage);
        // The emulator need not be running for this, unlike for InstallAPK and StartAPK.
        return call.Finish(DeleteFileW(state.PackagePath(name).c_str()) ? 0 : kBadArgument);
    });
}

}  // extern "C"

// Each export has exactly the type that its callers declare.
template <typename Expected, typename Actual>
constexpr bool HasType(Actual)
{
    // Actual is deduced from the export's address, so the parameters, the result and, where the
    // platform tells them apart, the calling convention all count. A changed signature then breaks
    // the build instead of the callers at run time.
    return std::is_same<Expected, Actual>::value;
}

// A new export needs its own line here, as nothing else in this list would notice it.
static_assert(HasType<QuenbyInitFn>(&Init), "Init differs from its declaration");
static_assert(HasType<QuenbyCheckSimulatorInstalledFn>(&CheckSimulatorInstalled),
              "CheckSimulatorInstalled differs from its declaration");
static_assert(HasType<QuenbyGetSimulatorVersionFn>(&GetSimulatorVersion),
              "GetSimulatorVersion differs from its declaration");
static_assert(HasType<QuenbyInstallSimulatorFn>(&InstallSimulator), "InstallSimulator differs from its declaration");
static_assert(HasType<QuenbyUninstallSimulatorFn>(&UninstallSimulator),
              "UninstallSimulator differs from its declaration");
static_assert(HasType<QuenbyCheckSimulatorStateFn>(&CheckSimulatorState),
              "CheckSimulatorState differs from its declaration");
static_assert(HasType<QuenbyStartSimulatorFn>(&StartSimulator), "StartSimulator differs from its declaration");
static_assert(HasType<QuenbyStopSimulatorFn>(&StopSimulator), "StopSimulator differs from its declaration");
static_assert(HasType<QuenbyStartAPKFn>(&StartAPK), "StartAPK differs from its declaration");
static_assert(HasType<QuenbyStopAPKFn>(&StopAPK), "StopAPK differs from its declaration");
static_assert(HasType<QuenbyIsInstallAPKFn>(&IsInstallAPK), "IsInstallAPK differs from its declaration");
static_assert(HasType<QuenbyInstallAPKFn>(&InstallAPK), "InstallAPK differs from its declaration");
static_assert(HasType<QuenbyUninstallAPKFn>(&UninstallAPK), "UninstallAPK differs from its declaration");

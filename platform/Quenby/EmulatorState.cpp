/*
 * Holds the emulator's state in memory between a Load and a Save of emulator.ini. Install,
 * Uninstall, Start and Stop change the fields, and the change lasts only if the caller saves
 * afterwards; packages and the start log are files that are touched directly. No timer ends a
 * boot: Start stores a deadline, and a later Load compares it with the clock.
 */
#include "EmulatorState.h"

#include <windows.h>

#include <stdlib.h>

#include "StateFiles.h"

namespace {

// FILETIME counts units of 100 nanoseconds, so a millisecond has 10000.
constexpr uint64_t kTicksPerMs = 10000;

const char* RunName(EmulatorRun run)
{
    switch (run) {
    case EmulatorRun::Booting: return "booting";
    case EmulatorRun::Running: return "running";
    default: return "stopped";
    }
}

}  // namespace

EmulatorState::EmulatorState(const std::wstring& folder) : folder_(folder) {}

uint64_t EmulatorState::Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

bool EmulatorState::Load()
{
    std::string bytes;
    const FileRead read = ReadWholeFile(folder_ + L"\\emulator.ini", IniText::kMaxBytes, bytes);
    if (read != FileRead::Ok && read != FileRead::Missing)
        return false;
    if (!IniText::Parse(bytes, ini_))
        return false;
    installed_ = ini_.GetOr("emulator", "installed", "0") == "1";
    const std::string state = ini_.GetOr("emulator", "state", "stopped");
    run_ = state == "running" ? EmulatorRun::Running : state == "booting" ? EmulatorRun::Booting : EmulatorRun::Stopped;
    bootUntil_ = strtoull(ini_.GetOr("emulator", "boot_until", "0").c_str(), nullptr, 10);
    // An absent boot_until reads as 0, which has long passed, so such a boot ends at once. The
    // file keeps "booting" until the next Save.
    if (run_ == EmulatorRun::Booting && Now() >= bootUntil_)
        run_ = EmulatorRun::Running;
    return true;
}

bool EmulatorState::Save() const
{
    // Starting from the loaded text keeps the keys that have no field here, such as the installer
    // and [settings].
    IniText ini = ini_;
    ini.Set("emulator", "installed", installed_ ? "1" : "0");
    ini.Set("emulator", "state", RunName(run_));
    if (run_ == EmulatorRun::Booting)
        ini.Set("emulator", "boot_until", std::to_string(bootUntil_));
    else
        ini.Remove("emulator", "boot_until");
    return ReplaceWholeFile(folder_ + L"\\emulator.ini", ini.Text());
}

EmulatorRun EmulatorState::Run() const
{
    // This matters when the file says "running" but installed is not "1".
    return installed_ ? run_ : EmulatorRun::Stopped;
}

unsigned EmulatorState::BootMs() const
{
    const std::string text = ini_.GetOr("settings", "boot_ms", std::to_string(kDefaultBootMs));
    char* end = nullptr;
    const unsigned long value = strtoul(text.c_str(), &end, 10);
    // Text with trailing characters, such as "1500ms", or a value above 600000 gives the default.
    return *end == '\0' && value <= 600000 ? static_cast<unsigned>(value) : kDefaultBootMs;
}

void EmulatorState::Install(const std::wstring& installer, uint64_t size)
{
    installed_ = true;
    run_ = EmulatorRun::Stopped;
    ini_.Set("emulator", "installer", WideToUtf8Text(installer));
    ini_.Set("emulator", "installer_size", std::to_string(size));
}

bool EmulatorState::Uninstall()
{
    installed_ = false;
    run_ = EmulatorRun::Stopped;
    const std::wstring packages = folder_ + L"\\packages";
    // The fields are already reset, so even after false the caller can save an uninstalled state.
    // A folder that does not exist counts as emptied.
    return !PathIsFolder(packages) || EmptyFolder(packages);
}

void EmulatorState::Start()
{
    // A second start during a boot must not push the deadline back.
    if (run_ != EmulatorRun::Stopped)
        return;
    const unsigned bootMs = BootMs();
    run_ = bootMs ? EmulatorRun::Booting : EmulatorRun::Running;
    // 1500 ms adds 15000000 ticks; kTicksPerMs makes the product 64 bits wide.
    bootUntil_ = Now() + bootMs * kTicksPerMs;
}

void EmulatorState::Stop()
{
    run_ = EmulatorRun::Stopped;
}

std::wstring EmulatorState::PackagePath(const std::string& package) const
{
    return folder_ + L"\\packages\\" + Utf8ToWideText(package) + L".apk";
}

bool EmulatorState::HasPackage(const std::string& package) const
{
    return PathIsFile(PackagePath(package));
}

bool EmulatorState::AddStarted(const std::string& package, const std::string& activity) const
{
    return AppendToFile(folder_ + L"\\started.log", package + " " + activity + "\r\n");
}

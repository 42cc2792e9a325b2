// The emulator that Quenby.dll pretends to control, kept in its state folder so that tests
// can set it up and inspect it:
//
//   emulator.ini  [emulator] installed=0|1, state=stopped|booting|running,
//                            boot_until=<UTC FILETIME ticks while booting>,
//                            installer=<UTF-8 path>, installer_size=<bytes>
//                 [settings] boot_ms=<how long a start takes, default 1500>
//   packages\<package>.apk  a copy of each installed APK
//   started.log   one line "<package> <activity>" per activity started
//
// A booting emulator turns into a running one when boot_until has passed: nothing runs in
// the background. Every member is called with the folder's StateLock held.
#pragma once

#include <stdint.h>

#include <string>

#include "IniText.h"

enum class EmulatorRun { Stopped, Booting, Running };

class EmulatorState {
public:
    static constexpr unsigned kDefaultBootMs = 1500;

    explicit EmulatorState(const std::wstring& folder);

    // False when emulator.ini is malformed or unreadable (the call then fails).
    bool Load();
    bool Save() const;

    bool Installed() const { return installed_; }
    EmulatorRun Run() const;  // Stopped when not installed
    uint64_t BootUntil() const { return bootUntil_; }
    unsigned BootMs() const;

    void Install(const std::wstring& installer, uint64_t size);
    bool Uninstall();  // also removes every installed package
    void Start();      // stopped -> booting (or running at once when boot_ms is 0)
    void Stop();

    std::wstring PackagePath(const std::string& package) const;
    bool HasPackage(const std::string& package) const;
    bool AddStarted(const std::string& package, const std::string& activity) const;

    static uint64_t Now();  // UTC FILETIME ticks

private:
    std::wstring folder_;
    IniText ini_;
    bool installed_ = false;
    EmulatorRun run_ = EmulatorRun::Stopped;
    uint64_t bootUntil_ = 0;
};

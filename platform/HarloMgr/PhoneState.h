// The phone that HarloMgr.dll pretends to reach over adb, kept in its state folder so that
// tests can set it up and inspect it (texts UTF-8):
//
//   phone\device.ini   [device] state=none|device|offline|unauthorized (default none),
//                               serial=<16 characters>, brand=<text>, version=<text>
//                      [ports]  <phone port>=<host>:<port> where the phone's server listens
//                               (the fake companion app), for adb's forwarding
//   phone\apps\<package>.apk    the installed apps
//   phone\fs\...       the phone's files: "/sdcard/a/b.png" is phone\fs\sdcard\a\b.png
//   phone\running\<package>     an app that was started; it holds the activity
//   phone\forwards.ini [forwards] tcp:<pc port>=tcp:<phone port>
//   pc.ini             [pc] mac=<text>, os=<text>: used instead of the machine's own
//
// Every member is called with the folder's StateLock held.
#pragma once

#include <string>

#include "IniText.h"

enum class PhoneLink { None, Device, Offline, Unauthorized };

class PhoneState {
public:
    explicit PhoneState(const std::wstring& folder);

    // False when device.ini is malformed or unreadable.
    bool Load();

    PhoneLink Link() const { return link_; }
    bool Present() const { return link_ == PhoneLink::Device; }
    std::string Serial() const;
    std::string Brand() const { return device_.GetOr("device", "brand", ""); }
    std::string Version() const { return device_.GetOr("device", "version", ""); }
    std::string PortEndpoint(const std::string& phonePort) const { return device_.GetOr("ports", phonePort, ""); }

    std::wstring AppPath(const std::string& package) const;
    std::wstring RunningPath(const std::string& package) const;
    std::wstring AppsFolder() const { return phone_ + L"\\apps"; }
    std::wstring RunningFolder() const { return phone_ + L"\\running"; }

    // The file under fs\ that a phone path names; empty for a path that is not absolute or
    // that could leave fs\ (empty, "." or ".." parts, backslashes, drive colons, characters
    // no Windows file name holds).
    std::wstring FilePath(const std::wstring& phonePath) const;

    bool AddForward(const std::string& local, const std::string& remote) const;

private:
    std::wstring phone_;
    IniText device_;
    PhoneLink link_ = PhoneLink::None;
};

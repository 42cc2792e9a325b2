// Serialises access to one stand-in state folder across threads and processes: a named
// mutex whose name is derived from the folder's full path, so the main program, the
// updater and a test that share a folder share its lock. The lock is recursive for the
// thread that holds it; a mutex abandoned by a dead process counts as acquired.
#pragma once

#include <string>

#include "ScopedWin.h"

class StateLock {
public:
    explicit StateLock(const std::wstring& folder);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    bool Held() const { return held_; }
    // Lets others in while the holder waits (a stand-in that sleeps must not hold the lock).
    void Unlock();
    bool Relock();

    // "Local\DovrelerStandin-" and a hash of the upper-cased full path.
    static std::wstring MutexName(const std::wstring& folder);

private:
    ScopedHandle mutex_;
    bool held_ = false;
};

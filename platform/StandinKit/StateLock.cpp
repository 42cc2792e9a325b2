#include "StateLock.h"

#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <vector>

namespace {

// Long enough for a stand-in call, short enough that a hung peer shows up as a failed call.
constexpr DWORD kLockWaitMs = 30000;

}  // namespace

std::wstring StateLock::MutexName(const std::wstring& folder)
{
    std::wstring full = folder;
    const DWORD needed = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (needed > 0) {
        std::vector<wchar_t> buffer(needed + 1);
        const DWORD written = GetFullPathNameW(folder.c_str(), needed + 1, buffer.data(), nullptr);
        if (written > 0 && written <= needed)
            full.assign(buffer.data(), written);
    }
    while (!full.empty() && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    // FNV-1a over the upper-cased UTF-16 units: Windows paths ignore case. The case mapping is
    // Windows' own, not the C runtime's, whose result follows whatever locale the process set.
    if (!full.empty())
        CharUpperBuffW(&full[0], static_cast<DWORD>(full.size()));
    uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : full) {
        if (c == L'/')
            c = L'\\';
        hash = (hash ^ static_cast<unsigned short>(c)) * 1099511628211ull;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Local\\DovrelerStandin-%08lX%08lX", static_cast<unsigned long>(hash >> 32),
             static_cast<unsigned long>(hash & 0xFFFFFFFFu));
    return name;
}

StateLock::StateLock(const std::wstring& folder)
    : mutex_(CreateMutexW(nullptr, FALSE, MutexName(folder).c_str()))
{
    Relock();
}

StateLock::~StateLock()
{
    Unlock();
}

void StateLock::Unlock()
{
    if (held_) {
        ReleaseMutex(mutex_.Get());
        held_ = false;
    }
}

bool StateLock::Relock()
{
    // Waiting again while held would need a second release, so a held lock returns at once.
    if (held_ || !mutex_)
        return held_;
    const DWORD waited = WaitForSingleObject(mutex_.Get(), kLockWaitMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    return held_;
}

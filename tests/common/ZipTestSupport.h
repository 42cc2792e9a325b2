// Helpers shared by the zip reader's tests.
#pragma once

#include "support/TempDir.h"

#include <windows.h>

#include <stdint.h>

#include <string>

inline uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// FILETIME ticks of a Unix time, computed independently of the reader.
inline uint64_t UnixTicks(int64_t unixTime)
{
    return static_cast<uint64_t>(unixTime + 11644473600LL) * 10000000ULL;
}

inline uint64_t DosTicks(uint16_t date, uint16_t time)
{
    FILETIME converted = {};
    DosDateTimeToFileTime(date, time, &converted);
    return Ticks(converted);
}

// Makes a folder the current directory for the lifetime of the object.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder)
    {
        GetCurrentDirectoryW(MAX_PATH, saved_);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(saved_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    wchar_t saved_[MAX_PATH] = {};
};

// Little-endian patching of a built archive.
inline void Patch32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

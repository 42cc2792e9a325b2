/*
 * Turns the two time formats of a zip entry into the FILETIMEs of its record. SetDosTimes puts one
 * value into all three times, and ApplyExtendedTimes replaces those that a "UT" block carries, so
 * it has to run second or the DOS time would overwrite them.
 */
#include "ZipTimes.h"

#include <time.h>

#include <algorithm>

namespace {

constexpr unsigned kExtendedTimeId = 0x5455;  // "UT"

unsigned Get16(const unsigned char* p) { return p[0] | (p[1] << 8); }

int32_t Get32(const unsigned char* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

bool UnixTimeToFileTime(int64_t unixTime, FILETIME* out)
{
    const __time64_t seconds = unixTime;
    struct tm utc = {};
    if (_gmtime64_s(&utc, &seconds) != 0)
        return false;
    SYSTEMTIME system = {};
    // struct tm counts years from 1900 and months from 0: January 2024 arrives as 124 and 0 and
    // becomes 2024 and 1.
    system.wYear = static_cast<WORD>(utc.tm_year + 1900);
    system.wMonth = static_cast<WORD>(utc.tm_mon + 1);
    system.wDayOfWeek = static_cast<WORD>(utc.tm_wday);
    system.wDay = static_cast<WORD>(utc.tm_mday);
    system.wHour = static_cast<WORD>(utc.tm_hour);
    system.wMinute = static_cast<WORD>(utc.tm_min);
    system.wSecond = static_cast<WORD>(utc.tm_sec);
    FILETIME converted;
    if (!SystemTimeToFileTime(&system, &converted))
        return false;
    *out = converted;
    return true;
}

void SetDosTimes(uint32_t dosDateTime, ZipEntryInfo* info)
{
    FILETIME time = {};
    if (!DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &time))
        time = FILETIME{};
    info->accessTime = time;
    info->creationTime = time;
    info->modificationTime = time;
}

void ApplyExtendedTimes(const unsigned char* field, size_t size, ZipEntryInfo* info)
{
    size_t block = 0;
    // A block is two bytes of id, two of data size, then the data. The test keeps both Get16 calls
    // inside the field.
    while (block + 4 < size) {
        const unsigned id = Get16(field + block);
        const size_t dataSize = Get16(field + block + 2);
        if (id != kExtendedTimeId) {
            block += 4 + dataSize;
            continue;
        }
        // A data size that runs past the field is cut to the field's end.
        const size_t end = std::min(block + 4 + dataSize, size);
        size_t at = block + 4;
        if (at >= end)
            return;
        const unsigned flags = field[at++];
        FILETIME* const times[] = {&info->modificationTime, &info->accessTime, &info->creationTime};
        for (unsigned bit = 0; bit < 3; ++bit) {
            // An absent time takes up no bytes, so only present ones move at: with flags 5,
            // creation time directly follows modification time.
            if (!(flags & (1u << bit)))
                continue;
            if (at + 4 > end)
                return;
            // A refused time keeps its earlier value, but its four bytes are still skipped.
            UnixTimeToFileTime(Get32(field + at), times[bit]);
            at += 4;
        }
        return;  // only the first "UT" block counts
    }
}

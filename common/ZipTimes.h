// Time stamps of zip entries: the DOS date and time of the central directory and the Unix
// times of an extended time stamp ("UT") block in the local header's extra field.
#pragma once

#include "ZipTypes.h"

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

// Unix time -> UTC calendar time -> SYSTEMTIME (milliseconds 0) -> FILETIME. A time that the
// calendar conversion refuses gives false and leaves out as it was.
bool UnixTimeToFileTime(int64_t unixTime, FILETIME* out);

// The DOS date (high word) and time (low word), local time as stored, into all three times
// of info. A date that is no date (real APKs carry 0) gives zero times, which SetFileTime
// takes as "leave unchanged".
void SetDosTimes(uint32_t dosDateTime, ZipEntryInfo* info);

// Walks a local extra field and applies its first "UT" block: flag bit 0 modification,
// bit 1 access, bit 2 creation time, each present time replacing the DOS time. Nothing is
// read beyond the block's data or the field's end.
void ApplyExtendedTimes(const unsigned char* field, size_t size, ZipEntryInfo* info);

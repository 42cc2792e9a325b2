/*
 * Matches the header name without regard to case, then scans the value for a starred range and its
 * total.
 */
#include "ContentRange.h"

#include <stdio.h>
#include <string.h>

#include <string>

bool UnsatisfiedRangeTotal(const char* header, size_t length, long long& total)
{
    static const char kName[] = "content-range:";
    const size_t nameLength = sizeof kName - 1;
    if (!header || length <= nameLength || _strnicmp(header, kName, nameLength) != 0)
        return false;
    // sscanf needs a terminator, which a header given by length may lack.
    const std::string value(header + nameLength, length - nameLength);
    long long n = -1;
    if (sscanf(value.c_str(), " bytes */%lld", &n) != 1 || n < 0)
        return false;
    total = n;
    return true;
}

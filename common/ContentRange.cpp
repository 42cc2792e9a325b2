#include "ContentRange.h"

#include <stdio.h>
#include <string.h>

#include <string>

bool ParseContentRange(const char* header, size_t length, ContentRange& range)
{
    static const char kName[] = "content-range:";
    const size_t nameLength = sizeof kName - 1;
    if (!header || length <= nameLength || _strnicmp(header, kName, nameLength) != 0)
        return false;
    const std::string value(header + nameLength, length - nameLength);
    ContentRange r;
    char star = 0;
    if (sscanf(value.c_str(), " bytes */%lld", &r.total) == 1 && r.total >= 0) {
        range = r;
        return true;
    }
    r.total = -1;
    if (sscanf(value.c_str(), " bytes %lld-%lld/%lld", &r.first, &r.last, &r.total) == 3) {
        if (r.total < 0 || r.last >= r.total)
            return false;
    } else if (sscanf(value.c_str(), " bytes %lld-%lld/%c", &r.first, &r.last, &star) == 3 && star == '*') {
        r.total = -1;
    } else {
        return false;
    }
    if (r.first < 0 || r.last < r.first)
        return false;
    range = r;
    return true;
}

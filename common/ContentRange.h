// Reading the Content-Range header of an answer to a ranged request.
#pragma once

#include <stddef.h>

// "bytes first-last/total" (a 206) or "bytes */total" (a 416). first and last are -1 for the
// unsatisfied form, total is -1 for "*".
struct ContentRange {
    long long first = -1;
    long long last = -1;
    long long total = -1;
};

// For a header line "Content-Range: ..." fills range; false for any other line and for a value
// that is neither form (last before first, last at or past a known total).
bool ParseContentRange(const char* header, size_t length, ContentRange& range);

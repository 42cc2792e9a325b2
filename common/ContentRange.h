// Reading the answer to a resumed download that asked for more than the server has.
#pragma once

#include <stddef.h>

// For a header line "Content-Range: bytes */N" (the form of a 416 answer) gives N; false for
// any other line.
bool UnsatisfiedRangeTotal(const char* header, size_t length, long long& total);

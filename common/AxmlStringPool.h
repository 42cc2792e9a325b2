// The string pool of an Android binary XML file: read once when a parser opens, decoded to
// UTF-8 on first use of each string. Pools hold UTF-16LE strings unless their flags word
// carries kAxmlPoolUtf8, in which case they hold UTF-8.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kAxmlPoolChunk = 0x001C0001;
constexpr uint32_t kAxmlPoolUtf8 = 0x100;

struct AxmlStringPool {
    uint32_t count;         // strings in the pool
    uint32_t* offsets;      // count byte offsets into data
    unsigned char* data;    // the string data, copied from the file
    size_t dataLength;
    bool utf8;              // data holds UTF-8 strings instead of UTF-16LE ones
    char** cache;           // count decoded strings, NULL until first use; owned by the pool
};

// Reads the pool chunk at *cursor of the file and moves *cursor past it. On failure writes an
// "Error: ..." text to stderr and returns NULL.
AxmlStringPool* AxmlStringPoolRead(const unsigned char* file, size_t fileSize, size_t* cursor);

void AxmlStringPoolFree(AxmlStringPool* pool);

// String index as UTF-8, owned by the pool. An index past the pool, a string that leads
// outside the string data or is not valid text, or no memory gives the empty text; a string
// is decoded once, also when that fails.
const char* AxmlStringPoolGet(AxmlStringPool* pool, uint32_t index);

// Converts units UTF-16LE code units (at any alignment) to terminated UTF-8 in target, which
// holds targetSize bytes; with a NULL target it only measures. Returns the byte count plus
// one, or 0 for an unpaired surrogate or a target that is too small.
size_t AxmlUtf16ToUtf8(char* target, size_t targetSize, const unsigned char* source, size_t units);

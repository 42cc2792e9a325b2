// A string pool chunk of a compiled resource table (resources.arsc): UTF-8 or UTF-16
// strings with one- or two-unit lengths, each read on demand and checked against the chunk.
#pragma once

#include <stdint.h>

#include <string>

#include "ByteView.h"

class ResStringPool {
public:
    static constexpr uint16_t kChunkType = 0x0001;

    // False when the chunk is not a string pool or its tables do not fit in it.
    bool Open(ByteView chunk);

    uint32_t Count() const { return count_; }
    // The string as UTF-8; false for an index past the end or a string that leaves the pool.
    bool Get(uint32_t index, std::string& utf8) const;

private:
    ByteView chunk_;
    uint32_t count_ = 0;
    size_t offsetsAt_ = 0;
    size_t stringsAt_ = 0;
    bool utf8_ = false;
};

/*
 * Decodes strings of a pool chunk by index. Open checks the header and the offset table once and
 * remembers where both areas begin; Get then follows one offset and converts that string to UTF-8.
 * Open does not look at the strings themselves, so Get checks each length it reads. A pool that
 * was never opened has a count of zero, and Get fails for it.
 */
#include "ResStringPool.h"

#include <windows.h>

namespace {

constexpr uint32_t kUtf8Flag = 0x100;

}  // namespace

bool ResStringPool::Open(ByteView chunk)
{
    uint16_t type = 0, headerSize = 0;
    uint32_t size = 0, count = 0, styles = 0, flags = 0, stringsStart = 0;
    if (!chunk.U16(0, type) || type != kChunkType || !chunk.U16(2, headerSize) || headerSize < 28 ||
        !chunk.U32(4, size) || size > chunk.Size() || size < headerSize || !chunk.U32(8, count) ||
        !chunk.U32(12, styles) || !chunk.U32(16, flags) || !chunk.U32(20, stringsStart))
        return false;
    chunk_ = chunk.Sub(0, size);
    // Bounding count by size / 4 first keeps count * 4 from overflowing: a chunk of 100 bytes can
    // hold at most 25 offsets.
    if (count > size / 4 || !chunk_.Has(headerSize, static_cast<size_t>(count) * 4) || stringsStart > size ||
        (count > 0 && stringsStart < headerSize))
        return false;
    count_ = count;
    offsetsAt_ = headerSize;
    stringsAt_ = stringsStart;
    utf8_ = (flags & kUtf8Flag) != 0;
    return true;
}

bool ResStringPool::Get(uint32_t index, std::string& utf8) const
{
    utf8.clear();
    uint32_t offset = 0;
    if (index >= count_ || !chunk_.U32(offsetsAt_ + static_cast<size_t>(index) * 4, offset))
        return false;
    size_t at = stringsAt_ + offset;
    // Where size_t has 32 bits a huge offset could wrap around; a sum smaller than its start shows
    // that.
    if (at < stringsAt_)
        return false;
    if (utf8_) {
        // UTF-16 length, then UTF-8 byte length; each one byte, or two with the top bit set.
        uint8_t b0 = 0, b1 = 0;
        if (!chunk_.U8(at, b0))
            return false;
        // The UTF-16 length is stepped over, because the byte length that follows is enough to
        // copy the string.
        at += (b0 & 0x80) ? 2 : 1;
        if (!chunk_.U8(at, b0))
            return false;
        size_t length = b0;
        if (b0 & 0x80) {
            if (!chunk_.U8(at + 1, b1))
                return false;
            // Bytes 0x81 0x02 give (1 << 8) | 2 = 258.
            length = (static_cast<size_t>(b0 & 0x7F) << 8) | b1;
            at += 2;
        } else {
            at += 1;
        }
        if (!chunk_.Has(at, length))
            return false;
        utf8.assign(reinterpret_cast<const char*>(chunk_.Data() + at), length);
        return true;
    }
    uint16_t u0 = 0, u1 = 0;
    if (!chunk_.U16(at, u0))
        return false;
    size_t units = u0;
    if (u0 & 0x8000) {
        if (!chunk_.U16(at + 2, u1))
            return false;
        // Units 0x8001 0x0005 give (1 << 16) | 5 = 65541.
        units = (static_cast<size_t>(u0 & 0x7FFF) << 16) | u1;
        at += 4;
    } else {
        at += 2;
    }
    if (units > chunk_.Size() / 2 || !chunk_.Has(at, units * 2))
        return false;
    // WideCharToMultiByte rejects a length of zero, so an empty string has to succeed here.
    if (units == 0)
        return true;
    std::wstring wide(units, L'\0');
    for (size_t i = 0; i < units; ++i) {
        uint16_t unit = 0;
        chunk_.U16(at + i * 2, unit);
        wide[i] = static_cast<wchar_t>(unit);
    }
    // The first call measures and the second fills. Passing the length means no terminator is
    // counted and embedded zeros survive.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(units), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    utf8.resize(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(units), &utf8[0], bytes, nullptr, nullptr);
    return true;
}

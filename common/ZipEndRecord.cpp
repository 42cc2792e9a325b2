#include "ZipEndRecord.h"

#include "ZipByteSource.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr uint32_t kRecordSize = 22;
constexpr uint32_t kMaxComment = 0xFFFF;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kZip64LocatorSize = 20;
constexpr uint32_t kCentralRecordMinimum = 46;

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

bool SignatureAt(ZipByteSource* source, uint32_t at, uint32_t signature)
{
    unsigned char bytes[4];
    return ByteSourceSeek(source, at, 0) == 0 && ByteSourceRead(source, bytes, 1, 4) == 4 && Get32(bytes) == signature;
}

using Kind = ZipEndRecord::Kind;

// Where the central directory of the record at offset `at` starts.
Kind FindCentralDirectory(ZipByteSource* source, const unsigned char* record, uint32_t at, uint32_t& start)
{
    const uint16_t entries = Get16(record + 10);
    const uint32_t size = Get32(record + 12);
    const uint32_t offset = Get32(record + 16);
    if (entries == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF)
        return Kind::kZip64;
    if (at >= kZip64LocatorSize && SignatureAt(source, at - kZip64LocatorSize, kZip64LocatorSignature))
        return Kind::kZip64;
    if (Get16(record + 4) != 0 || Get16(record + 6) != 0 || Get16(record + 8) != entries)
        return Kind::kBroken;  // spanned archives are not read
    if (size > at || static_cast<uint64_t>(entries) * kCentralRecordMinimum > size)
        return Kind::kBroken;
    if (entries == 0) {
        start = at - size;
        return size == 0 && offset <= at ? Kind::kPlain : Kind::kBroken;
    }
    // Right in front of the record first (data in front of the archive shifts every offset
    // alike), then at the recorded offset (bytes between the directory and the record).
    const uint32_t shifted = at - size;
    if (shifted >= offset && SignatureAt(source, shifted, kCentralSignature)) {
        start = shifted;
        return Kind::kPlain;
    }
    if (static_cast<uint64_t>(offset) + size <= at && SignatureAt(source, offset, kCentralSignature)) {
        start = offset;
        return Kind::kPlain;
    }
    return Kind::kBroken;
}

}  // namespace

ZipEndRecord FindEndRecord(ZipByteSource* source)
{
    ZipEndRecord result;
    const long end = ByteSourceSeek(source, 0, 2) == 0 ? ByteSourceTell(source) : -1;
    if (end >= static_cast<long>(kRecordSize)) {
        const uint32_t size = static_cast<uint32_t>(end);
        const uint32_t back = std::min(size, kRecordSize + kMaxComment);
        const uint32_t from = size - back;
        std::unique_ptr<unsigned char[]> tail(new (std::nothrow) unsigned char[back]);
        if (tail && ByteSourceSeek(source, from, 0) == 0 && ByteSourceRead(source, tail.get(), 1, back) == back) {
            for (uint32_t i = back - kRecordSize + 1; i-- > 0;) {
                const unsigned char* record = tail.get() + i;
                const uint32_t at = from + i;
                if (Get32(record) != kEndSignature || Get16(record + 20) > size - at - kRecordSize)
                    continue;
                uint32_t start = 0;
                result.kind = FindCentralDirectory(source, record, at, start);
                if (result.kind == Kind::kPlain) {
                    result.dataEnd = start + Get32(record + 12);
                    result.pad = result.dataEnd == 0 ? 1 : 0;  // minizip misses a record at offset 0
                    memcpy(result.record, record, kRecordSize);
                    result.record[20] = result.record[21] = 0;
                }
                break;
            }
        }
    }
    ByteSourceSeek(source, 0, 0);
    return result;
}

#include "AxmlStringPool.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr size_t kPoolHeader = 28;  // type, size, count, style count, flags, strings start, styles start
const char kEmptyText[] = "";
// Cached for a string that cannot be decoded, so that it is not decoded again at every use.
char kUndecodable[] = "";

// Built from single bytes, so neither alignment nor the host's byte order matters. The casts come
// before the shifts because a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Word(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint32_t Unit(const unsigned char* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

// malloc(0) may return NULL, which the callers would take for lack of memory; an empty pool must
// still load.
void* Allocate(size_t size) { return malloc(size ? size : 1); }

// Accepts a half-built pool, or NULL before there is one, and returns nullptr so that callers can
// report, release and leave in one statement.
AxmlStringPool* Fail(AxmlStringPool* pool, const char* text)
{
    fputs(text, stderr);
    AxmlStringPoolFree(pool);
    return nullptr;
}

// A UTF-16 string: a length of one unit, or of two units when the first has its top bit set
// (strings of 32768 units or more), then the units.
char* DecodeUtf16(const unsigned char* data, size_t dataLength, size_t offset)
{
    // The offset is compared first; otherwise the subtraction could wrap and let a far offset
    // through.
    if (offset > dataLength || dataLength - offset < 2)
        return nullptr;
    size_t pos = offset;
    size_t length = Unit(data + pos);
    pos += 2;
    if (length & 0x8000) {
        if (dataLength - pos < 2)
            return nullptr;
        // The first unit gives the high 15 bits: units 0x8001 and 0x0002 make 1 << 16 | 2 = 65538.
        length = (length & 0x7FFF) << 16 | Unit(data + pos);
        pos += 2;
    }
    // Compared in whole units: 7 bytes left hold at most 3.
    if (length > (dataLength - pos) / 2)
        return nullptr;
    // Measures before allocating. The result counts the terminator, so an empty string gives 1 and
    // 0 is left to mean bad text.
    const size_t needed = AxmlUtf16ToUtf8(nullptr, 0, data + pos, length);
    if (needed == 0)
        return nullptr;
    char* text = static_cast<char*>(malloc(needed));
    if (text && AxmlUtf16ToUtf8(text, needed, data + pos, length) != needed) {
        free(text);
        return nullptr;
    }
    return text;
}

// The length of a UTF-8 pool string: one byte, or two when the first has its top bit set.
bool ReadUtf8Length(const unsigned char* data, size_t dataLength, size_t* pos, size_t* length)
{
    if (*pos >= dataLength)
        return false;
    *length = data[(*pos)++];
    // The first byte gives the high 7 bits: 0x81 0x02 makes 1 << 8 | 2 = 258. *pos ends behind the
    // length bytes, where the next field begins.
    if (*length & 0x80) {
        if (*pos >= dataLength)
            return false;
        *length = (*length & 0x7F) << 8 | data[(*pos)++];
    }
    return true;
}

// Standard UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const unsigned char* s, size_t length)
{
    size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Leads 0xC0 and 0xC1 could only start overlong forms. With them excluded, a two-byte
            // sequence needs no minimum check further down.
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i is below length here, so the subtraction cannot wrap. A sequence cut off by the end of
        // the string is refused before its missing bytes are read.
        if (length - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (s[i + k] & 0x3F);
        }
        // Examples: E0 80 80 decodes to 0 and is overlong, ED A0 80 gives the surrogate 0xD800,
        // and F4 90 80 80 gives 0x110000, past the last code point.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// A UTF-8 string: its length in UTF-16 units (not needed here), its length in bytes, the bytes.
char* DecodeUtf8(const unsigned char* data, size_t dataLength, size_t offset)
{
    size_t pos = offset;
    size_t units = 0;
    size_t bytes = 0;
    // The order matters: each length read moves pos on, and the bytes are validated only once they
    // are known to lie inside the data.
    if (offset > dataLength || !ReadUtf8Length(data, dataLength, &pos, &units) ||
        !ReadUtf8Length(data, dataLength, &pos, &bytes) || bytes > dataLength - pos ||
        !IsValidUtf8(data + pos, bytes))
        return nullptr;
    char* text = static_cast<char*>(malloc(bytes + 1));
    if (text) {
        memcpy(text, data + pos, bytes);
        text[bytes] = '\0';
    }
    return text;
}

}  // namespace

AxmlStringPool* AxmlStringPoolRead(const unsigned char* file, size_t fileSize, size_t* cursor)
{
    const char* const invalid = "Error: not valid string chunk.\n";
    // The caller must keep *cursor at or below fileSize, as this subtraction is not checked.
    const size_t start = *cursor;
    const size_t remaining = fileSize - start;
    const unsigned char* chunk = file + start;
    if (remaining < kPoolHeader || Word(chunk) != kAxmlPoolChunk)
        return Fail(nullptr, invalid);

    const uint32_t chunkSize = Word(chunk + 4);
    const uint32_t count = Word(chunk + 8);
    const uint32_t styleCount = Word(chunk + 12);
    const uint32_t flags = Word(chunk + 16);
    const uint32_t stringsStart = Word(chunk + 20);
    const uint32_t stylesStart = Word(chunk + 24);
    if (chunkSize < kPoolHeader || chunkSize > remaining)
        return Fail(nullptr, invalid);
    // Dividing the space avoids multiplying counts taken from the file. A 48-byte chunk has (48 -
    // 28) / 4 = 5 table words, so 3 strings leave room for at most 2 styles.
    const size_t tableWords = (chunkSize - kPoolHeader) / 4;
    if (count > tableWords || styleCount > tableWords - count)
        return Fail(nullptr, invalid);
    const size_t tablesEnd = kPoolHeader + 4 * (static_cast<size_t>(count) + styleCount);
    // The string data runs from its start to the styles, or to the chunk's end without styles.
    const size_t stringsEnd = stylesStart ? stylesStart : chunkSize;
    // String data may not overlap the header or the offset tables. Without strings, stringsStart
    // is ignored and may hold anything.
    if (stringsEnd > chunkSize || (count > 0 && (stringsStart < tablesEnd || stringsStart > stringsEnd)))
        return Fail(nullptr, invalid);

    // Zeroed, so that Fail can free the pool after any of the steps below: members not yet
    // allocated are NULL.
    AxmlStringPool* pool = static_cast<AxmlStringPool*>(calloc(1, sizeof(AxmlStringPool)));
    if (!pool)
        return Fail(nullptr, "Error: init string table struct.\n");
    pool->count = count;
    pool->utf8 = (flags & kAxmlPoolUtf8) != 0;
    pool->dataLength = count > 0 ? stringsEnd - stringsStart : 0;

    pool->offsets = static_cast<uint32_t*>(Allocate(count * sizeof(uint32_t)));
    if (!pool->offsets)
        return Fail(pool, "Error: init strings' offsets table.\n");
    // Copied unchecked; the decoders compare each offset with dataLength when its string is
    // requested.
    for (uint32_t i = 0; i < count; ++i)
        pool->offsets[i] = Word(chunk + kPoolHeader + 4 * static_cast<size_t>(i));

    pool->cache = static_cast<char**>(calloc(count ? count : 1, sizeof(char*)));
    if (!pool->cache)
        return Fail(pool, "Error: init string table.\n");

    pool->data = static_cast<unsigned char*>(Allocate(pool->dataLength));
    if (!pool->data)
        return Fail(pool, "Error: init string raw data.\n");
    if (pool->dataLength > 0)
        memcpy(pool->data, chunk + stringsStart, pool->dataLength);

    // The style data between the styles start and the chunk's end is not read.
    *cursor = start + chunkSize;
    // Only this path moves the cursor, by the chunk's declared size; after a failure it still
    // points at the chunk.
    return pool;
}

void AxmlStringPoolFree(AxmlStringPool* pool)
{
    if (!pool)
        return;
    if (pool->cache) {
        for (uint32_t i = 0; i < pool->count; ++i) {
            if (pool->cache[i] != kUndecodable)
                free(pool->cache[i]);
        }
        free(pool->cache);
    }
    free(pool->offsets);
    free(pool->data);
    free(pool);
}

const char* AxmlStringPoolGet(AxmlStringPool* pool, uint32_t index)
{
    if (!pool || index >= pool->count)
        return kEmptyText;
    if (pool->cache[index])
        return pool->cache[index];
    const size_t offset = pool->offsets[index];
    char* text = pool->utf8 ? DecodeUtf8(pool->data, pool->dataLength, offset)
                            : DecodeUtf16(pool->data, pool->dataLength, offset);
    pool->cache[index] = text ? text : kUndecodable;
    return pool->cache[index];
}

size_t AxmlUtf16ToUtf8(char* target, size_t targetSize, const unsigned char* source, size_t units)
{
    size_t used = 0;
    for (size_t i = 0; i < units; ++i) {
        uint32_t cp = Unit(source + 2 * i);
        if (cp >= 0xDC00 && cp <= 0xDFFF)
            return 0;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= units)
                return 0;
            const uint32_t low = Unit(source + 2 * (i + 1));
            if (low < 0xDC00 || low > 0xDFFF)
                return 0;
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra ++i then skips the low half.
            cp = 0x10000 + ((cp & 0x3FF) << 10) + (low & 0x3FF);
            ++i;
        }
        unsigned char bytes[4];
        size_t n;
        if (cp < 0x80) {
            bytes[0] = static_cast<unsigned char>(cp);
            n = 1;
        } else if (cp < 0x800) {
            bytes[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
            bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            // Example: U+20AC becomes E2 82 AC.
            bytes[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
            bytes[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            bytes[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
            bytes[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            n = 4;
        }
        if (target) {
            // Keeps used below targetSize after each copy: 3 bytes need at least 4 free.
            if (targetSize - used <= n)  // room for the bytes and the terminator
                return 0;
            memcpy(target + used, bytes, n);
        }
        if (used > SIZE_MAX - 8)
            return 0;
        used += n;
    }
    if (target) {
        // Catches a target of size 0 when there are no units, since the loop's check never ran.
        if (used >= targetSize)
            return 0;
        target[used] = '\0';
    }
    return used + 1;
}

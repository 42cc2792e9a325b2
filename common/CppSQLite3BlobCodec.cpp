/*
 * Turns binary data into zero-terminated text free of zero bytes and quotes, and back again. The
 * class holds one buffer in either form, with isEncoded_ telling which, and converts it only when
 * the other form is asked for. Setting new data drops the old, and a conversion replaces the
 * buffer, so pointers handed out earlier are no longer valid after either.
 */
#include "CppSQLite3.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace {

const unsigned char kQuote = 39;

// Bytes needed for EncodeBlobText's form of n bytes with its terminator.
int EncodedRoom(int n)
{
    // The text needs n bytes, an offset byte, a terminator and one more byte per escape. A byte
    // value collides with at most three of the 254 usable offsets, so the best offset leaves at
    // most 3n/254 escapes. For 254 bytes that makes 254 + 1 + 1 + 3 = 259, within the 260 computed
    // here.
    const long long length = 3 + (257LL * n) / 254;
    if (n < 0 || length > INT_MAX)
        throw CppSQLite3Exception(kCppSqliteError, "Cannot allocate memory");
    return static_cast<int>(length);
}

}  // namespace

int EncodeBlobText(const unsigned char* in, int n, unsigned char* out)
{
    if (n <= 0) {
        out[0] = 'x';
        out[1] = 0;
        return 1;
    }

    // The offset is chosen so that the fewest bytes land on 0, 1 or the quote after subtraction,
    // since those three need two bytes each.
    int count[256] = {};
    for (int i = 0; i < n; ++i)
        ++count[in[i]];
    int best = n;
    int e = 1;
    for (int candidate = 1; candidate < 256; ++candidate) {
        // The offset is written unescaped as the first byte, so it must not be a quote itself; 0
        // is left out because it would end the text.
        if (candidate == kQuote)
            continue;
        // These are the input bytes that would turn into 0, 1 and the quote. For the bytes 0, 1
        // and 40, offset 1 scores 2 and offset 2 scores 0, which ends the search; the text becomes
        // 2, 254, 255, 38.
        const int sum = count[candidate] + count[(candidate + 1) & 0xFF] + count[(candidate + kQuote) & 0xFF];
        if (sum < best) {
            best = sum;
            e = candidate;
            if (sum == 0)
                break;
        }
    }

    int j = 0;
    out[j++] = static_cast<unsigned char>(e);
    for (int i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(in[i] - e);
        if (x == 0 || x == 1 || x == kQuote) {
            out[j++] = 1;
            out[j++] = x == 0 ? 1 : x == 1 ? 2 : 3;
        } else {
            out[j++] = x;
        }
    }
    out[j] = 0;
    return j;
}

int DecodeBlobText(const unsigned char* in, unsigned char* out)
{
    const unsigned char e = in[0];
    if (e == 0)
        return -1;  // not even the offset byte
    int j = 0;
    for (int i = 1; in[i] != 0; ++i) {
        unsigned char v = in[i];
        if (v == 1) {
            ++i;
            // A terminator right after the 1 falls to the default case, so a cut-off escape is
            // rejected before the loop can step past the end.
            switch (in[i]) {
            case 1: v = 0; break;
            case 2: v = 1; break;
            case 3: v = kQuote; break;
            default: return -1;
            }
        }
        // The sum wraps at 256 and so undoes the wrapped subtraction: 254 with offset 2 gives 0
        // again.
        out[j++] = static_cast<unsigned char>(v + e);
    }
    return j;
}

CppSQLite3BlobCodec::CppSQLite3BlobCodec()
    : buffer_(nullptr), byteLength_(0), bufferLength_(0), encodedLength_(0), isEncoded_(false)
{
}

CppSQLite3BlobCodec::~CppSQLite3BlobCodec()
{
    Release();
}

void CppSQLite3BlobCodec::Release()
{
    free(buffer_);
    buffer_ = nullptr;
    byteLength_ = 0;
    bufferLength_ = 0;
    encodedLength_ = 0;
    isEncoded_ = false;
}

unsigned char* CppSQLite3BlobCodec::AllocateBytes(int n)
{
    // The old content goes before the size is checked, so a call that throws leaves the codec
    // empty.
    Release();
    const int length = EncodedRoom(n);
    unsigned char* buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(length)));
    if (!buffer)
        throw CppSQLite3Exception(kCppSqliteError, "Cannot allocate memory");
    buffer_ = buffer;
    byteLength_ = n;
    bufferLength_ = length;
    isEncoded_ = false;
    return buffer_;
}

void CppSQLite3BlobCodec::SetBytes(const unsigned char* data, int n)
{
    unsigned char* buffer = AllocateBytes(n);
    if (n > 0)
        memcpy(buffer, data, static_cast<size_t>(n));
}

void CppSQLite3BlobCodec::SetEncodedText(const unsigned char* text)
{
    Release();
    const size_t length = strlen(reinterpret_cast<const char*>(text));
    if (length >= static_cast<size_t>(INT_MAX))
        throw CppSQLite3Exception(kCppSqliteError, "Cannot allocate memory");
    unsigned char* buffer = static_cast<unsigned char*>(malloc(length + 1));
    if (!buffer)
        throw CppSQLite3Exception(kCppSqliteError, "Cannot allocate memory");
    memcpy(buffer, text, length + 1);
    buffer_ = buffer;
    encodedLength_ = static_cast<int>(length);
    bufferLength_ = encodedLength_ + 1;
    isEncoded_ = true;
}

const unsigned char* CppSQLite3BlobCodec::EncodedText()
{
    if (!isEncoded_) {
        // Encoded into a buffer of its own: bytes that came from decoding someone else's text may
        // sit in a buffer too small for this encoder's form of them.
        const int length = EncodedRoom(byteLength_);
        unsigned char* encoded = static_cast<unsigned char*>(malloc(static_cast<size_t>(length)));
        if (!encoded)
            throw CppSQLite3Exception(kCppSqliteError, "Cannot allocate memory");
        // With no data set the length is 0, and the encoder writes its one-letter form without
        // reading the null buffer.
        encodedLength_ = EncodeBlobText(buffer_, byteLength_, encoded);
        free(buffer_);
        buffer_ = encoded;
        bufferLength_ = length;
        isEncoded_ = true;
    }
    return buffer_;
}

const unsigned char* CppSQLite3BlobCodec::Bytes()
{
    if (isEncoded_) {
        // Decoded into a second buffer, so that text which fails to decode is kept whole.
        unsigned char* decoded = static_cast<unsigned char*>(malloc(static_cast<size_t>(bufferLength_)));
        if (!decoded)
            throw CppSQLite3Exception(kCppSqliteError, "Cannot allocate memory");
        // Decoding drops the offset byte and shrinks each escape to one byte, so a buffer of the
        // old size is enough and bufferLength_ stays right.
        const int n = DecodeBlobText(buffer_, decoded);
        if (n == -1) {
            free(decoded);
            throw CppSQLite3Exception(kCppSqliteError, "Cannot decode binary");
        }
        free(buffer_);
        buffer_ = decoded;
        byteLength_ = n;
        isEncoded_ = false;
    }
    return buffer_;
}

int CppSQLite3BlobCodec::ByteCount()
{
    // After SetEncodedText the byte length is known only once the text is decoded, so this can
    // throw as Bytes does.
    Bytes();
    return byteLength_;
}

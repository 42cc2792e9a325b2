/*
 * Tests the encoding that turns arbitrary bytes into text without zero bytes or single quotes,
 * first through the two free functions and then through the codec object. The encoded text starts
 * with an offset that is subtracted from each byte modulo 256; results of 0, 1 or the quote are
 * written as 01 followed by 01, 02 or 03. Fixed cases pin the choice of offset, random data checks
 * the round trip, and malformed texts must be refused. The object tests check that either form can
 * be had from the other on request.
 */
#include "CppSQLite3.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Turns bytes into spaced hex pairs, so a failed comparison shows readable values: 0x00 and 0x27
// give "00 27".
std::string Hex(const unsigned char* p, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        if (i)
            out.push_back(' ');
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Upper bound for the encoded text with its terminator, using integer division: 256 bytes give 3 +
// 259 = 262, and the worst case tested below needs 261.
size_t Room(size_t n) { return 3 + (257 * n) / 254; }

// Encodes into a buffer of exactly the documented room, followed by a canary.
Bytes Encode(const Bytes& in)
{
    // Four extra bytes of 0xCC follow the room; any change in them means that the encoder wrote
    // too far.
    Bytes out(Room(in.size()) + 4, 0xCC);
    const int n = EncodeBlobText(in.data(), static_cast<int>(in.size()), out.data());
    EXPECT_EQ(out[n], 0) << "terminator";
    for (size_t i = Room(in.size()); i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xCC) << "written beyond the room at " << i;
    // The returned length excludes the terminator, so it is cut off here and callers that decode
    // must add it again.
    out.resize(n);
    return out;
}

struct EncodeCase {
    const char* label;
    Bytes in;
    Bytes encoded;
};

// Googletest finds this overload by argument type and prints the label instead of a raw dump of
// the struct.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.label; }

class BlobEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(BlobEncoding, GivesTheExpectedTextAndDecodesBack)
{
    const EncodeCase& c = GetParam();
    const Bytes encoded = Encode(c.in);
    EXPECT_EQ(Hex(encoded.data(), encoded.size()), Hex(c.encoded.data(), c.encoded.size()));

    Bytes text = encoded;
    text.push_back(0);
    // Decoding drops the offset byte and can only shorten escapes, so the size of the text is
    // always enough.
    Bytes decoded(text.size());
    const int n = DecodeBlobText(text.data(), decoded.data());
    ASSERT_EQ(n, static_cast<int>(c.in.size()));
    decoded.resize(n);
    EXPECT_EQ(decoded, c.in);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlobEncoding, ::testing::Values(
    // No byte lands on 0, 1 or the quote with offset 1.
    EncodeCase{"nulAndQuote", {0x00, 0x27}, {0x01, 0xFF, 0x26}},
    EncodeCase{"empty", {}, {'x'}},
    // Offset 1 would turn the byte into 0; offset 2 is the first that needs no escape.
    EncodeCase{"firstOffsetWithoutEscapes", {0x01}, {0x02, 0xFF}},
    EncodeCase{"text", {'a', 'b', 'c'}, {0x01, '`', 'a', 'b'}}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.label); });

TEST(BlobEncoding, EscapesWhenNoOffsetAvoidsThem)
{
    // Each value once: every offset costs three escapes, so the first one (1) is kept.
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(i);
    const Bytes encoded = Encode(all);
    // One offset byte, 256 values and one extra byte for each of the three escapes.
    ASSERT_EQ(encoded.size(), 1u + 256u + 3u);
    EXPECT_EQ(Hex(&encoded[0], 6), "01 FF 01 01 01 02");  // 0 -> FF, 1 -> escaped 0, 2 -> escaped 1
    // Value 40 sits at index 43 because the offset byte and two earlier escapes precede it; 40 - 1
    // is 39, the quote.
    EXPECT_EQ(Hex(&encoded[43], 2), "01 03");             // 40 -> escaped quote

    // Without 41, offset 2 costs two escapes only (2 and 3); it is the first such offset.
    Bytes without41;
    for (int i = 0; i < 256; ++i) {
        if (i != 41)
            without41.push_back(static_cast<unsigned char>(i));
    }
    // Offset 1 still needs escapes for 1, 2 and 40. Offset 2 would need them for 2, 3 and 41, and
    // 41 is absent.
    const Bytes cheaper = Encode(without41);
    ASSERT_EQ(cheaper.size(), 1u + 255u + 2u);
    EXPECT_EQ(Hex(&cheaper[0], 6), "02 FE FF 01 01 01");
}

TEST(BlobEncoding, RandomBytesRoundTripAsSqlSafeText)
{
    // A fixed seed gives the same sequence on every run, so a reported run number can be
    // reproduced.
    std::mt19937 random(20150707);
    for (int run = 0; run < 300; ++run) {
        const size_t n = random() % 700;
        // Every third run draws from a few values only, which makes escapes likely.
        const unsigned alphabet = run % 3 == 0 ? 1 + random() % 4 : 256;
        const unsigned base = random() % 256;
        Bytes in(n);
        // The sum wraps at 256: base 254 plus 3 gives 1.
        for (unsigned char& b : in)
            b = static_cast<unsigned char>(base + random() % alphabet);

        const Bytes encoded = Encode(in);
        ASSERT_FALSE(encoded.empty());
        // These two bytes would end a C string or a quoted SQL literal early.
        for (size_t i = 0; i < encoded.size(); ++i) {
            ASSERT_NE(encoded[i], 0) << "run " << run << " at " << i;
            ASSERT_NE(encoded[i], '\'') << "run " << run << " at " << i;
        }

        Bytes text = encoded;
        text.push_back(0);
        // Source and target may be the same buffer, since the output is always at least one byte
        // behind the input.
        const int decodedLength = DecodeBlobText(text.data(), text.data());  // in place
        ASSERT_EQ(decodedLength, static_cast<int>(n)) << "run " << run;
        ASSERT_EQ(Bytes(text.begin(), text.begin() + decodedLength), in) << "run " << run;
    }
}

TEST(BlobDecoding, RejectsWhatNoEncoderWrites)
{
    // Only 1, 2 and 3 may follow an escape byte. The third text has the terminator in that place,
    // and the last lacks even the offset.
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"escapeOfFour", "\x05\x01\x04"},
        {"escapeOfQuote", "\x05\x01\x27z"},
        {"escapeAtTheEnd", "\x05\x41\x01"},
        {"noOffset", ""},
    };
    for (const auto& b : bad) {
        unsigned char out[16];
        EXPECT_EQ(DecodeBlobText(reinterpret_cast<const unsigned char*>(b.second.c_str()), out), -1) << b.first;
    }
}

// ---- the codec object ----

const unsigned char* U(const char* text) { return reinterpret_cast<const unsigned char*>(text); }

TEST(BlobCodec, ConvertsBetweenBytesAndTextOnDemand)
{
    const unsigned char bytes[] = {0x00, 0x27};
    CppSQLite3BlobCodec codec;
    codec.SetBytes(bytes, 2);
    EXPECT_EQ(codec.Bytes()[1], 0x27);  // raw already: nothing to decode
    EXPECT_EQ(Hex(codec.EncodedText(), 4), "01 FF 26 00");
    // The count refers to the raw bytes, also after the three-character text has been requested.
    EXPECT_EQ(codec.ByteCount(), 2);
    EXPECT_EQ(Hex(codec.Bytes(), 2), "00 27");

    CppSQLite3BlobCodec other;
    other.SetEncodedText(U("\x01\xFF\x26"));
    // Asking for the count decodes the text, so the answer is 2 and not 3.
    EXPECT_EQ(other.ByteCount(), 2);
    EXPECT_EQ(Hex(other.Bytes(), 2), "00 27");

    unsigned char* room = other.AllocateBytes(3);
    room[0] = 'a';
    room[1] = 'b';
    room[2] = 'c';
    // The text is made only when asked for, after the caller has filled the room: a, b, c less 1
    // are the backquote, a and b.
    EXPECT_STREQ(reinterpret_cast<const char*>(other.EncodedText()), "\x01`ab");

    other.Release();
    // After a release the codec behaves as an empty value, whose encoding is the single character
    // x.
    EXPECT_STREQ(reinterpret_cast<const char*>(other.EncodedText()), "x");
    EXPECT_EQ(other.ByteCount(), 0);
}

TEST(BlobCodec, TextThatDoesNotDecodeThrowsAndIsKept)
{
    CppSQLite3BlobCodec codec;
    // The literal is split because a and b would otherwise be read as further hex digits. The bad
    // escape comes last, so two bytes decode before the failure.
    codec.SetEncodedText(U("\x05" "ab\x01\x04"));
    try {
        codec.Bytes();
        FAIL() << "decoded";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.ErrorCode(), 1000);
        EXPECT_STREQ(e.ErrorText(), "CPPSQLITE_ERROR[1000]: Cannot decode binary");
    }
    // The failed attempt must not have overwritten the text with those first decoded bytes.
    EXPECT_STREQ(reinterpret_cast<const char*>(codec.EncodedText()), "\x05" "ab\x01\x04");
}

TEST(BlobCodec, ReencodesTextFromAnotherOffsetThatGrows)
{
    // Text with offset 39, which this encoder never picks, for bytes that avoid its three
    // escaped values: decoding it and encoding again needs escapes and more room than it had.
    Bytes in;
    std::string text = "\x27";
    for (int b = 0; b < 256; ++b) {
        // Less 39, these three values become 0, 1 and the quote; leaving them out keeps the
        // hand-made text free of escapes, at 254 characters for 253 bytes.
        if (b != 39 && b != 40 && b != 78) {
            in.push_back(static_cast<unsigned char>(b));
            text.push_back(static_cast<char>(b - 39));
        }
    }
    CppSQLite3BlobCodec codec;
    codec.SetEncodedText(U(text.c_str()));
    ASSERT_EQ(codec.ByteCount(), static_cast<int>(in.size()));
    // Both calls have to return the same pointer for this range to be valid, so a repeated request
    // may not move the bytes.
    EXPECT_EQ(Bytes(codec.Bytes(), codec.Bytes() + in.size()), in);

    const unsigned char* again = codec.EncodedText();
    Bytes expected = Encode(in);
    // Makes sure the case really needs growth: offset 1 costs two escapes, for 1 and 2, which
    // gives 256 characters against 254.
    ASSERT_GT(expected.size(), text.size());
    expected.push_back(0);
    EXPECT_EQ(Bytes(again, again + expected.size()), expected);
}

TEST(BlobCodec, NegativeLengthCannotBeAllocated)
{
    CppSQLite3BlobCodec codec;
    try {
        codec.AllocateBytes(-1);
        FAIL() << "allocated";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.ErrorText(), "CPPSQLITE_ERROR[1000]: Cannot allocate memory");
    }
}

}  // namespace

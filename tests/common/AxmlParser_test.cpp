#include "AxmlParser.h"

#include "AxmlSample.h"
#include "AxmlWriter.h"
#include "support/AxmlBuilder.h"
#include "support/StreamCapture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using A = AxmlBuilderAttr;

// Lets unique_ptr end a parser through AxmlClose, so a test that stops at a failed ASSERT still
// releases it.
struct ParserCloser {
    void operator()(AxmlParser* p) const { AxmlClose(p); }
};
using ParserPtr = std::unique_ptr<AxmlParser, ParserCloser>;

// The bytes must outlive the parser.
ParserPtr Open(const std::string& bytes) { return ParserPtr(AxmlOpen(bytes.data(), bytes.size())); }

// Steps to the n-th start tag (1 = the root).
void NextTagStart(AxmlParser* p, int n = 1)
{
    for (int seen = 0; seen < n;) {
        const AxmlEvent e = AxmlNext(p);
        // A failed ASSERT leaves only this helper and not the calling test. Stopping at the error
        // and end events matters because both repeat for ever and the loop would not finish.
        ASSERT_TRUE(e != AE_ERROR && e != AE_DOC_END) << "no start tag " << n;
        if (e == AE_TAG_START)
            ++seen;
    }
}

std::string ValueText(AxmlParser* p, uint32_t i)
{
    char* text = AxmlAttrValueText(p, i);
    // A NULL result becomes a visible marker, so it cannot be confused with a value that is the
    // empty text.
    if (!text)
        return "<NULL>";
    std::string out = text;
    // The value text is allocated for the caller and is released here once copied.
    free(text);
    return out;
}

// A root element carrying one attribute.
std::string OneAttribute(const AxmlBuilderAttr& attr)
{
    return AxmlBuilder().StartTag("", "root", {attr}).EndTag("", "root").Build();
}

// The string data of a pool starts after the file header, the pool header and the offsets.
size_t StringDataOffset(uint32_t strings) { return 8 + 28 + 4 * strings; }

// Overwrites one 16-bit unit, low byte first: 0x0FFF at position at becomes FF 0F. The string must
// already reach to at + 1.
void PutUnit(std::string& bytes, size_t at, uint16_t unit)
{
    bytes[at] = static_cast<char>(unit & 0xFF);
    bytes[at + 1] = static_cast<char>(unit >> 8);
}

TEST(AxmlParser, ReportsEventsInDocumentOrder)
{
    const std::string bytes = SampleManifest().Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    std::vector<std::string> seen;
    for (AxmlEvent e = AxmlNext(p.get()); e != AE_DOC_END && e != AE_ERROR; e = AxmlNext(p.get())) {
        if (e == AE_DOC_START)
            seen.push_back("start");
        else if (e == AE_TAG_START)
            seen.push_back("<" + std::string(AxmlTagName(p.get())));
        else if (e == AE_TAG_END)
            seen.push_back("/" + std::string(AxmlTagName(p.get())));
        else if (e == AE_TEXT_NODE)
            seen.push_back("text " + std::string(AxmlText(p.get())));
    }
    const std::vector<std::string> expected = {
        "start", "<manifest", "<uses-sdk", "/uses-sdk", "<application", "<activity", "<intent-filter", "<action",
        "/action", "/intent-filter", "/activity", "<meta-data", "/meta-data", "text a < b & \"c\"", "/application",
        "/manifest"};
    EXPECT_EQ(seen, expected);
    // The document stays ended.
    EXPECT_EQ(AxmlNext(p.get()), AE_DOC_END);
    // Asked a second time to show that the end state is lasting and not a single repeated event.
    EXPECT_EQ(AxmlNext(p.get()), AE_DOC_END);
}

TEST(AxmlParser, NamespaceIsReportedOnceAndLookedUpForAttributes)
{
    const std::string bytes = SampleManifest().Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    EXPECT_TRUE(AxmlTakeNewNamespace(p.get()));
    // Taking the new namespace clears the mark, so a writer that asks at each tag prints a
    // declaration once.
    EXPECT_FALSE(AxmlTakeNewNamespace(p.get()));
    EXPECT_STREQ(AxmlNsPrefix(p.get()), "android");
    EXPECT_STREQ(AxmlNsUri(p.get()), kAndroidNs);
    EXPECT_STREQ(AxmlTagPrefix(p.get()), "");
    ASSERT_EQ(AxmlAttrCount(p.get()), 3u);
    EXPECT_STREQ(AxmlAttrPrefix(p.get(), 0), "android");
    EXPECT_STREQ(AxmlAttrName(p.get(), 0), "versionCode");
    EXPECT_STREQ(AxmlAttrPrefix(p.get(), 2), "");
    EXPECT_STREQ(AxmlAttrName(p.get(), 2), "package");
    EXPECT_EQ(ValueText(p.get(), 2), "com.example.app");
    // The second tag opens no namespace of its own, so there is nothing new to take although
    // "android" is still in force.
    NextTagStart(p.get());
    EXPECT_FALSE(AxmlTakeNewNamespace(p.get()));
}

TEST(AxmlParser, PrefixComesFromTheOldestOpenDeclarationOfTheUri)
{
    // Two prefixes are open for "urn:x" at the root, and "urn:z" is never declared. Ending "new"
    // before the child removes one of the two and leaves "old" and "other".
    const std::string bytes = AxmlBuilder()
                                  .StartNamespace("old", "urn:x")
                                  .StartNamespace("other", "urn:y")
                                  .StartNamespace("new", "urn:x")
                                  .StartTag("urn:x", "root", {A::Typed("urn:x", "a", 16, 1), A::Typed("urn:z", "b", 16, 2)})
                                  .EndNamespace("new", "urn:x")
                                  .StartTag("urn:y", "child", {A::Typed("urn:x", "c", 16, 3)})
                                  .EndTag("urn:y", "child")
                                  .EndTag("urn:x", "root")
                                  .Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    EXPECT_STREQ(AxmlTagPrefix(p.get()), "old");
    EXPECT_STREQ(AxmlAttrPrefix(p.get(), 0), "old");
    EXPECT_STREQ(AxmlAttrPrefix(p.get(), 1), "") << "a uri without declaration has no prefix";
    // AxmlNsPrefix looks at the newest open declaration, while the prefix lookup for a uri starts
    // at the oldest; hence "new" here and "old" above.
    EXPECT_STREQ(AxmlNsPrefix(p.get()), "new");
    NextTagStart(p.get());
    // The end-namespace chunk closed the newest declaration ("new").
    EXPECT_STREQ(AxmlNsPrefix(p.get()), "other");
    EXPECT_STREQ(AxmlTagPrefix(p.get()), "other");
    EXPECT_STREQ(AxmlAttrPrefix(p.get(), 0), "old");
}

TEST(AxmlParser, AttributesAreThoseOfTheInnermostOpenStartTag)
{
    const std::string bytes = AxmlBuilder()
                                  .StartTag("", "outer", {A::Typed("", "o1", 16, 1), A::Typed("", "o2", 16, 2)})
                                  .StartTag("", "inner", {A::Typed("", "i1", 16, 3)})
                                  .EndTag("", "inner")
                                  .EndTag("", "outer")
                                  .Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get(), 2);
    ASSERT_EQ(AxmlAttrCount(p.get()), 1u);
    EXPECT_STREQ(AxmlAttrName(p.get(), 0), "i1");
    ASSERT_EQ(AxmlNext(p.get()), AE_TAG_END);
    EXPECT_STREQ(AxmlTagName(p.get()), "inner");
    // The end event still names "inner", but its attributes are already dropped, so the two of
    // "outer" are seen again. Code that needs a tag's attributes must read them at the start
    // event.
    ASSERT_EQ(AxmlAttrCount(p.get()), 2u);
    EXPECT_STREQ(AxmlAttrName(p.get(), 1), "o2");
    // An index at or past the count gives the empty text, or NULL for a value.
    EXPECT_STREQ(AxmlAttrName(p.get(), 2), "");
    EXPECT_STREQ(AxmlAttrPrefix(p.get(), 2), "");
    EXPECT_EQ(AxmlAttrValueText(p.get(), 2), nullptr);
    ASSERT_EQ(AxmlNext(p.get()), AE_TAG_END);
    // With the root closed no start tag is open, and the count is 0.
    EXPECT_EQ(AxmlAttrCount(p.get()), 0u);
}

TEST(AxmlParser, BadStringIndicesGiveTheEmptyText)
{
    const std::string bytes = SampleManifest().Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    EXPECT_STREQ(AxmlStringAt(p.get(), 0), "android");
    // The pool's count is one past its last valid index.
    EXPECT_STREQ(AxmlStringAt(p.get(), p->pool->count), "");
    EXPECT_STREQ(AxmlStringAt(p.get(), kAxmlNoIndex), "");
    // Before the first tag there is no current tag, text or namespace.
    EXPECT_STREQ(AxmlTagName(p.get()), "");
    EXPECT_STREQ(AxmlText(p.get()), "");
    EXPECT_STREQ(AxmlNsPrefix(p.get()), "");
    EXPECT_EQ(AxmlAttrCount(p.get()), 0u);
}

TEST(AxmlParser, NullParserIsRefused)
{
    // A caller can tell a refused close by -1; the text getters return the empty text and not
    // NULL, so their results can be used without a check.
    EXPECT_EQ(AxmlClose(nullptr), -1);
    EXPECT_EQ(AxmlNext(nullptr), AE_ERROR);
    EXPECT_STREQ(AxmlTagName(nullptr), "");
    EXPECT_STREQ(AxmlStringAt(nullptr, 0), "");
    EXPECT_EQ(AxmlAttrCount(nullptr), 0u);
    EXPECT_FALSE(AxmlTakeNewNamespace(nullptr));
}

TEST(AxmlParser, StyleDataIsSkipped)
{
    AxmlBuilder plain;
    plain.StartTag("", "root", {A::String("", "k", "v")}).EndTag("", "root");
    // The copy differs from the plain document by the style data alone.
    AxmlBuilder styled = plain;
    styled.WithStyle();
    const std::string bytes = styled.Build();
    // Makes sure the builder really added something; otherwise the test would pass without any
    // style data to skip.
    ASSERT_NE(bytes.size(), plain.Build().size());
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    EXPECT_STREQ(AxmlTagName(p.get()), "root");
    EXPECT_EQ(ValueText(p.get(), 0), "v");
    EXPECT_EQ(AxmlNext(p.get()), AE_TAG_END);
    EXPECT_EQ(AxmlNext(p.get()), AE_DOC_END);
}

// ---------------------------------------------------------------------------------------------
// Strings

TEST(AxmlStrings, Utf16StringsBecomeUtf8WithSurrogatePairs)
{
    AxmlBuilder b;
    const uint32_t chinese = b.Intern("\xE4\xB8\xAD\xE6\x96\x87");             // U+4E2D U+6587
    const uint32_t mixed = b.Intern("a\xC3\xA9\xF0\x9F\x98\x80z");              // a, U+00E9, U+1F600, z
    // Unpaired surrogates have no UTF-8 form, so these are given as raw units. They cover a low
    // half with no high half before it, a high half at the end, and a high half followed by an
    // ordinary character.
    const uint32_t lowFirst = b.InternUnits(u"a\xDC00");
    const uint32_t highAtEnd = b.InternUnits(u"a\xD800");
    // The literal is split because 'b' is a hex digit and would be read as part of the escape.
    const uint32_t highThenOther = b.InternUnits(u"\xD800" "b");
    b.StartTag("", "root").EndTag("", "root");
    const std::string bytes = b.Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    EXPECT_STREQ(AxmlStringAt(p.get(), chinese), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_STREQ(AxmlStringAt(p.get(), mixed), "a\xC3\xA9\xF0\x9F\x98\x80z");
    // One bad unit empties the whole string; the valid 'a' before it is not kept.
    EXPECT_STREQ(AxmlStringAt(p.get(), lowFirst), "");
    EXPECT_STREQ(AxmlStringAt(p.get(), highAtEnd), "");
    EXPECT_STREQ(AxmlStringAt(p.get(), highThenOther), "");
    // A decoded string is kept: the same pointer comes back.
    EXPECT_EQ(AxmlStringAt(p.get(), chinese), AxmlStringAt(p.get(), chinese));
}

TEST(AxmlStrings, LongUtf16StringsUseTheTwoUnitLength)
{
    // A single unit can hold lengths up to 0x7FFF, or 32767, because the top bit marks the
    // two-unit form; 40000 is beyond that.
    const std::string longText(40000, 'q');
    AxmlBuilder b;
    const uint32_t index = b.Intern(longText);
    const uint32_t after = b.Intern("after");
    b.StartTag("", "root").EndTag("", "root");
    const std::string bytes = b.Build();
    // The length really is stored in two units: 0x8000 | high half, then the low half.
    const size_t at = StringDataOffset(3);
    // 40000 is 0x9C40 with a high half of 0, so the units are 0x8000 and 0x9C40, stored as 00 80
    // 40 9C. The explicit size 4 is needed because the literal begins with a zero byte. The pool
    // holds three strings, the long one, "after" and "root", so the data starts at 8 + 28 + 12 =
    // 48.
    EXPECT_EQ(bytes.substr(at, 4), std::string("\x00\x80\x40\x9C", 4));
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    EXPECT_EQ(AxmlStringAt(p.get(), index), longText);
    EXPECT_STREQ(AxmlStringAt(p.get(), after), "after");
}

TEST(AxmlStrings, LengthsLeadingOutsideTheStringDataGiveTheEmptyText)
{
    AxmlBuilder b;
    b.Intern("ab");  // the only string: its length unit is the first of the string data
    std::string bytes = b.Build();
    const size_t at = StringDataOffset(1);
    // Confirms that the computed offset really is the length unit before it is overwritten.
    ASSERT_EQ(bytes[at], 2);

    PutUnit(bytes, at, 0x0FFF);  // one-unit length far past the data
    // The temporary parser lives until the comparison is done, so the text it returned is still
    // valid there.
    EXPECT_STREQ(AxmlStringAt(Open(bytes).get(), 0), "");
    // The unit after the length is 'a', 0x61, so the length read is 97 units or 194 bytes, where
    // the whole data has 8.
    PutUnit(bytes, at, 0x8000);  // two-unit length: (0 << 16) | 'a' units, past the data
    EXPECT_STREQ(AxmlStringAt(Open(bytes).get(), 0), "");
    // Two bytes of length and three units make exactly the 8 bytes of data, the largest length
    // that still fits. The third unit is zero and ends the C string after "ab".
    PutUnit(bytes, at, 0x0003);  // three units: 'a', 'b' and the terminator
    EXPECT_EQ(std::string(AxmlStringAt(Open(bytes).get(), 0)), std::string("ab"));
}

TEST(AxmlStrings, OffsetsOutsideTheStringDataGiveTheEmptyText)
{
    AxmlBuilder b;
    b.Intern("ab");
    std::string bytes = b.Build();
    // The offsets follow the file header and the pool header, so this is the entry of string 0.
    const size_t offsetAt = 8 + 28;
    // Offset 8 is the first one past the data, and 7 leaves one byte where a length unit needs
    // two. 0xFFFFFFFF would wrap to a small number if 2 were added in 32 bits, so it catches a
    // bounds check done by plain addition.
    for (uint32_t offset : {8u, 0x7FFFFFFFu, 0xFFFFFFFFu, 7u}) {  // data is 8 bytes: 2+4+2
        memcpy(&bytes[offsetAt], &offset, 4);
        ParserPtr p = Open(bytes);
        ASSERT_TRUE(p);
        EXPECT_STREQ(AxmlStringAt(p.get(), 0), "") << offset;
    }
}

TEST(AxmlStrings, Utf8PoolsAreDecodedAsUtf8)
{
    AxmlBuilder b(AxmlBuilder::Encoding::Utf8);
    const std::string longText(300, 'w');  // byte and character counts take two bytes
    const uint32_t chinese = b.Intern("\xE4\xB8\xAD\xE6\x96\x87");
    const uint32_t longIndex = b.Intern(longText);
    // Three forms that strict UTF-8 forbids: C0 AF spells '/' in two bytes, E4 B8 lacks the last
    // byte of a three-byte character, and ED A0 80 is the surrogate U+D800.
    const uint32_t overlong = b.Intern("\xC0\xAF");
    const uint32_t truncated = b.Intern("a\xE4\xB8");
    const uint32_t surrogate = b.Intern("\xED\xA0\x80");
    b.StartTag("", "root").EndTag("", "root");
    const std::string bytes = b.Build();
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->pool->utf8);
    EXPECT_STREQ(AxmlStringAt(p.get(), chinese), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(AxmlStringAt(p.get(), longIndex), longText);
    EXPECT_STREQ(AxmlStringAt(p.get(), overlong), "");
    // As with UTF-16, the valid 'a' at the front is not returned alone.
    EXPECT_STREQ(AxmlStringAt(p.get(), truncated), "");
    EXPECT_STREQ(AxmlStringAt(p.get(), surrogate), "");
}

TEST(AxmlStrings, Utf8ByteCountPastTheDataGivesTheEmptyText)
{
    AxmlBuilder b(AxmlBuilder::Encoding::Utf8);
    b.Intern("abc");
    std::string bytes = b.Build();
    const size_t at = StringDataOffset(1);
    // Guards the two patches below: the second byte must be the byte count of "abc".
    ASSERT_EQ(bytes[at + 1], 3);  // character count, then byte count
    // 127 is the largest one-byte count and reaches far past the three letters.
    bytes[at + 1] = 0x7F;
    EXPECT_STREQ(AxmlStringAt(Open(bytes).get(), 0), "");
    // With the top bit set the next byte joins the count: 0x7F and 'a', 0x61, give 0x7F61 or 32609
    // bytes.
    bytes[at + 1] = static_cast<char>(0xFF);  // two-byte count with its second byte the 'a'
    EXPECT_STREQ(AxmlStringAt(Open(bytes).get(), 0), "");
}

TEST(AxmlStrings, Utf8AndUtf16PoolsPrintTheSameManifest)
{
    // The pool's encoding is an inner matter of the file, so the printed text must agree byte for
    // byte.
    for (AxmlBuilder::Encoding encoding : {AxmlBuilder::Encoding::Utf16, AxmlBuilder::Encoding::Utf8}) {
        const std::string bytes = SampleManifest(encoding).Build();
        char* text = nullptr;
        size_t length = 0;
        ASSERT_EQ(AxmlWriteXml(&text, &length, bytes.data(), bytes.size()), 0);
        EXPECT_EQ(std::string(text, length), kSampleManifestText);
        // AxmlWriteXml hands over an allocated text, and the caller frees it.
        free(text);
    }
}

TEST(AxmlStrings, Utf16ToUtf8MeasuresAndRefusesSmallTargets)
{
    // Little-endian bytes of five units; the last two, 0xD83D and 0xDE00, form one pair. The UTF-8
    // needs 1 + 2 + 3 + 4 = 10 bytes.
    const unsigned char units[] = {'a', 0, 0xE9, 0, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE};  // a é 中 U+1F600
    const char expected[] = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    // Without a target the function only measures. The size counts the terminator: 10 + 1 = 11,
    // the same as sizeof expected.
    EXPECT_EQ(AxmlUtf16ToUtf8(nullptr, 0, units, 5), sizeof expected);
    char out[sizeof expected + 4];
    memset(out, 'X', sizeof out);
    EXPECT_EQ(AxmlUtf16ToUtf8(out, sizeof expected, units, 5), sizeof expected);
    EXPECT_STREQ(out, expected);
    // The filler right behind the target shows that nothing was written past the given size.
    EXPECT_EQ(out[sizeof expected], 'X');
    // Ten bytes would hold the characters but not the terminator; 0 reports that. It cannot be
    // mistaken for a size, since even no units at all measure as 1.
    EXPECT_EQ(AxmlUtf16ToUtf8(out, sizeof expected - 1, units, 5), 0u);
    EXPECT_EQ(AxmlUtf16ToUtf8(nullptr, 0, units, 0), 1u);
}

// ---------------------------------------------------------------------------------------------
// Value texts

struct ValueCase {
    uint8_t type;
    uint32_t data;
    const char* text;
};

// GoogleTest finds this by the argument's type and shows the case as type and data, not as raw
// bytes.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    char name[48];
    snprintf(name, sizeof name, "type_0x%02x_data_0x%08x", c.type, static_cast<unsigned>(c.data));
    *os << name;
}

class AxmlValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(AxmlValueText, FormatsTheDataWordByType)
{
    const ValueCase& c = GetParam();
    // The value is put in as a bare type and data word, with no raw string that could supply the
    // text.
    const std::string bytes = OneAttribute(A::Typed("", "v", c.type, c.data));
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    EXPECT_EQ(ValueText(p.get(), 0), c.text);
}

// For type 5 the low four bits choose the unit, the next two the scale, and the upper 24 bits are
// a signed number. 0x00001001 is 16 dip; 0x00008011 is 128 / 2^7 = 1; 0x00008021 is 128 / 2^15 =
// 0.003906; 0x00001031 is 16 / 2^23, rounded to 0.000002; 0xFFFFFF01 is -1. Units without a name
// print the number alone. Type 6 works alike with "%" and "%p". References with top byte 01 get
// "android:". Types 7, 15, 32 and 0xFF have no format of their own and print data and type.
INSTANTIATE_TEST_SUITE_P(
    Table, AxmlValueText,
    ::testing::Values(
        ValueCase{0, 0x12345678, ""},
        ValueCase{1, 0x01010000, "@android:01010000"}, ValueCase{1, 0x7F020000, "@7F020000"},
        ValueCase{1, 0x0101ABCD, "@android:0101ABCD"},
        ValueCase{2, 0x0101ABCD, "?android:0101abcd"}, ValueCase{2, 0x7F01ABCD, "?7F01ABCD"},
        ValueCase{4, 0x3FC00000, "1.5"}, ValueCase{4, 0x00000000, "0"},
        ValueCase{5, 0x00001001, "16.000000dip"}, ValueCase{5, 0x00001031, "0.000002dip"},
        ValueCase{5, 0x00000200, "2.000000px"}, ValueCase{5, 0x00000C02, "12.000000sp"},
        ValueCase{5, 0x00000105, "1.000000mm"}, ValueCase{5, 0x00000106, "1.000000"},
        ValueCase{5, 0x0000010F, "1.000000"}, ValueCase{5, 0x00008011, "1.000000dip"},
        ValueCase{5, 0x00008021, "0.003906dip"},
        ValueCase{5, 0xFFFFFF01, "-1.000000dip"},
        ValueCase{6, 0x00000100, "1.000000%"}, ValueCase{6, 0x00000101, "1.000000%p"},
        ValueCase{6, 0x00000102, "1.000000"}, ValueCase{6, 0x00008000, "128.000000%"},
        ValueCase{16, 16, "16"}, ValueCase{16, 0xFFFFFFFB, "-5"}, ValueCase{19, 42, "42"}, ValueCase{27, 7, "7"},
        ValueCase{17, 0x10, "0x00000010"}, ValueCase{17, 0xDEADBEEF, "0xdeadbeef"},
        ValueCase{18, 0xFFFFFFFF, "true"}, ValueCase{18, 1, "true"}, ValueCase{18, 0, "false"},
        ValueCase{28, 0xFF00FF00, "#ff00ff00"}, ValueCase{29, 0x00ABCDEF, "#00abcdef"},
        ValueCase{31, 0x12345678, "#12345678"},
        ValueCase{7, 0x7F010000, "<0x7f010000, type 0x07>"}, ValueCase{7, 0x5, "<0x5, type 0x07>"},
        ValueCase{15, 0xFFFFFFFF, "<0xffffffff, type 0x0f>"}, ValueCase{32, 1, "<0x1, type 0x20>"},
        ValueCase{0xFF, 0, "<0x0, type 0xff>"}));

TEST(AxmlValueText, StringValueIsANewCopyOfTheRawString)
{
    const std::string bytes = OneAttribute(A::String("", "v", "hello \"world\""));
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    // Two calls must give two separate allocations, neither of them the parser's own string;
    // otherwise the frees below would release memory twice or damage the pool.
    char* first = AxmlAttrValueText(p.get(), 0);
    char* second = AxmlAttrValueText(p.get(), 0);
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first, "hello \"world\"");
    EXPECT_NE(first, second);
    EXPECT_NE(static_cast<const char*>(first), AxmlStringAt(p.get(), 1));
    free(first);
    free(second);
}

TEST(AxmlValueText, StringValueWithoutRawStringIsEmpty)
{
    // The data word is 0, which is also a valid pool index. The empty result shows that the text
    // is taken from the raw string and not looked up by the data word.
    const std::string bytes = OneAttribute(A::Typed("", "v", 3, 0));
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    EXPECT_EQ(ValueText(p.get(), 0), "");
}

// ---------------------------------------------------------------------------------------------
// Failures and their texts

struct ErrorCase {
    const char* name;
    std::string bytes;
    const char* openError;   // stderr of AxmlOpen; empty when it succeeds
    const char* writeError;  // stderr of AxmlWriteXml
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Takes the document by value, so the caller's copy stays whole for the next case. The position
// counts bytes, and at + 4 must not exceed the size.
std::string Patched(std::string bytes, size_t at, uint32_t word)
{
    memcpy(&bytes[at], &word, 4);
    return bytes;
}

// The file's size word set to its real size.
std::string Resized(const std::string& bytes) { return Patched(bytes, 4, static_cast<uint32_t>(bytes.size())); }

// A root start tag, then the given chunk, then the root's end tag.
std::string WithChunk(const std::string& chunk)
{
    // The root's start and end tags around the chunk let a test see whether parsing went on behind
    // it.
    return AxmlBuilder().StartTag("", "root").Raw(chunk).EndTag("", "root").Build();
}

std::vector<ErrorCase> ErrorCases()
{
    const std::string valid = SampleManifest().Build();
    const std::string small = AxmlBuilder().StartTag("", "r").EndTag("", "r").Build();
    std::vector<ErrorCase> cases;
    cases.push_back({"wrong_magic", Patched(valid, 0, 0x00080004), "Error: not valid AXML file.\n",
                     "Error: not valid AXML file.\n"});
    cases.push_back({"too_short_for_a_type", std::string("\x03\x00", 2), "Error: not valid AXML file.\n",
                     "Error: not valid AXML file.\n"});
    cases.push_back({"size_word_differs", valid + std::string(4, '\0'), "Error: not complete file.\n",
                     "Error: not complete file.\n"});
    cases.push_back({"no_size_word", std::string("\x03\x00\x08\x00\x06\x00", 6), "Error: not complete file.\n",
                     "Error: not complete file.\n"});
    cases.push_back({"pool_type", Patched(valid, 8, 0x001C0002), "Error: not valid string chunk.\n",
                     "Error: not valid string chunk.\n"});
    cases.push_back({"pool_size_past_file", Patched(valid, 12, 0x00100000), "Error: not valid string chunk.\n",
                     "Error: not valid string chunk.\n"});
    cases.push_back({"pool_count_past_chunk", Patched(valid, 16, 0x40000000), "Error: not valid string chunk.\n",
                     "Error: not valid string chunk.\n"});
    cases.push_back({"pool_strings_start_past_chunk", Patched(valid, 28, 0x7FFFFFF0),
                     "Error: not valid string chunk.\n", "Error: not valid string chunk.\n"});
    cases.push_back({"pool_styles_start_past_chunk", Patched(valid, 32, 0x7FFFFFF0),
                     "Error: not valid string chunk.\n", "Error: not valid string chunk.\n"});
    cases.push_back({"no_resource_chunk", Resized(AxmlBuilder().Build().substr(0, 8 + 28)),
                     "Error: not valid resource chunk.\n", "Error: not valid resource chunk.\n"});
    const size_t resource = 8 + 28 + 4 + 8;  // after the pool of the single string "r": offset and 8 data bytes
    cases.push_back({"resource_type", Patched(small, resource, 0x00080181), "Error: not valid resource chunk.\n",
                     "Error: not valid resource chunk.\n"});
    cases.push_back({"resource_size_not_words", Patched(small, resource + 4, 10), "Error: not valid resource chunk.\n",
                     "Error: not valid resource chunk.\n"});
    cases.push_back({"resource_size_past_file", Patched(small, resource + 4, 0x1000),
                     "Error: not valid resource chunk.\n", "Error: not valid resource chunk.\n"});
    cases.push_back({"end_namespace_none_open", AxmlBuilder().EndNamespace("a", "urn:a").Build(), "",
                     "Error: end a namespace.\nError: AxmlNext() returns a AE_ERROR event.\n"});
    cases.push_back({"unknown_chunk", WithChunk(AxmlWords({0x00100105, 16, 1, 0xFFFFFFFF})), "",
                     "Error: unknown chunk type.\nError: AxmlNext() returns a AE_ERROR event.\n"});
    AxmlBuilder deep;
    for (uint32_t level = 0; level <= kAxmlMaxDepth; ++level)
        deep.StartTag("", "d");
    cases.push_back({"nested_past_the_depth_limit", deep.Build(), "",
                     "Error: tags nested too deep.\nError: AxmlNext() returns a AE_ERROR event.\n"});
    AxmlBuilder declarations;
    for (uint32_t n = 0; n <= kAxmlMaxNamespaces; ++n)
        declarations.StartNamespace("p" + std::to_string(n), "urn:" + std::to_string(n));
    declarations.StartTag("", "root");
    cases.push_back({"namespaces_past_the_limit", declarations.Build(), "",
                     "Error: too many namespaces.\nError: AxmlNext() returns a AE_ERROR event.\n"});
    cases.push_back({"attributes_past_the_end",
                     AxmlBuilder().Raw(AxmlWords({0x00100102, 36, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0x00140014, 2, 0}))
                         .Build(),
                     "", "Error: not complete chunk.\nError: AxmlNext() returns a AE_ERROR event.\n"});
    cases.push_back({"chunk_cut_short",
                     AxmlBuilder().StartTag("", "root").Raw(AxmlWords({0x00100104, 28, 1, 0xFFFFFFFF})).Build(), "",
                     "Error: not complete chunk.\nError: AxmlNext() returns a AE_ERROR event.\n"});
    return cases;
}

class AxmlFailure : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AxmlFailure, IsReportedOnStderrWithItsText)
{
    const ErrorCase& c = GetParam();
    {
        // The braces end this capture before the second one takes over the same stream.
        StreamCapture err(stderr);
        AxmlParser* p = AxmlOpen(c.bytes.data(), c.bytes.size());
        // The text is read before AxmlClose, so the comparison covers the output of opening alone.
        const std::string text = err.Text();
        if (*c.openError) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(text, c.openError);
        } else {
            EXPECT_NE(p, nullptr);
            EXPECT_EQ(text, "");
        }
        // In the cases where opening failed p is NULL, which AxmlClose refuses with -1.
        AxmlClose(p);
    }
    StreamCapture err(stderr);
    // Values no successful call would leave behind, so that any write to the results on failure is
    // noticed.
    char* text = reinterpret_cast<char*>(0x1);
    size_t length = 77;
    EXPECT_EQ(AxmlWriteXml(&text, &length, c.bytes.data(), c.bytes.size()), -1);
    EXPECT_EQ(err.Text(), c.writeError);
    EXPECT_EQ(text, reinterpret_cast<char*>(0x1)) << "left as it was";
    EXPECT_EQ(length, 77u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxmlFailure, ::testing::ValuesIn(ErrorCases()));

TEST(AxmlFailure, NullDataIsAnInvalidParameter)
{
    StreamCapture err(stderr);
    EXPECT_EQ(AxmlOpen(nullptr, 100), nullptr);
    char* text = nullptr;
    size_t length = 0;
    EXPECT_EQ(AxmlWriteXml(&text, &length, nullptr, 100), -1);
    // Each call prints one line. The writer adds nothing of its own when opening fails, unlike a
    // failure during AxmlNext.
    EXPECT_EQ(err.Text(),
              "Error: AxmlOpen get an invalid parameter.\nError: AxmlOpen get an invalid parameter.\n");
}

TEST(AxmlFailure, ErrorStaysAndNothingIsReadAfterIt)
{
    // The unknown chunk is followed by the root's valid end tag, which a parser that merely
    // skipped the bad chunk would report next.
    const std::string bytes = WithChunk(AxmlWords({0x00100105, 16, 1, 0xFFFFFFFF}));
    ParserPtr p = Open(bytes);
    ASSERT_TRUE(p);
    NextTagStart(p.get());
    EXPECT_EQ(AxmlNext(p.get()), AE_ERROR);
    // The second call must give the error again and not AE_TAG_END, so a caller that misses the
    // first error cannot go on with half a document.
    EXPECT_EQ(AxmlNext(p.get()), AE_ERROR);
}

}  // namespace

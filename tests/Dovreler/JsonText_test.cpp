#include "JsonText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <locale.h>
#include <stdio.h>

#include <ostream>
#include <string>

namespace {

struct CodePointCase {
    unsigned codePoint;
    std::string bytes;
};

void PrintTo(const CodePointCase& c, std::ostream* os)
{
    *os << "U+" << std::hex << std::uppercase << c.codePoint;
}

class CodePointToNarrowCases : public ::testing::TestWithParam<CodePointCase> {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 936u); }
};

TEST_P(CodePointToNarrowCases, GivesGbkForIdeographsAndUtf8ForTheRest)
{
    EXPECT_EQ(CodePointToNarrow(GetParam().codePoint), GetParam().bytes);
}

// The rows sit on both sides of the limits: 7F/80 and 7FF/800 for the UTF-8 lengths, and 4E00 to
// 9FA5 and F900 to FA2D for the ideographs. U+00E9 splits into the bits 00011 and 101001, which
// gives C3 A9. An ideograph without a GBK form gives an empty string, and so does 110000, which
// lies past the last code point.
INSTANTIATE_TEST_SUITE_P(Table, CodePointToNarrowCases, ::testing::Values(
    CodePointCase{0x41, "A"},
    CodePointCase{0x7F, "\x7F"},
    CodePointCase{0x80, "\xC2\x80"},
    CodePointCase{0xE9, "\xC3\xA9"},
    CodePointCase{0x7FF, "\xDF\xBF"},
    CodePointCase{0x800, "\xE0\xA0\x80"},
    CodePointCase{0x20AC, "\xE2\x82\xAC"},        // code page 936 has the euro, but it is no ideograph
    CodePointCase{0x4DFF, "\xE4\xB7\xBF"},        // just below the ideographs
    CodePointCase{0x4E00, "\xD2\xBB"},
    CodePointCase{0x4E2D, "\xD6\xD0"},
    CodePointCase{0x4E57, "\x81\x5C"},            // the trail byte is a backslash
    CodePointCase{0x9FA5, "\xFD\x9B"},
    CodePointCase{0x9FA6, "\xE9\xBE\xA6"},        // just above them
    CodePointCase{0xF8FF, "\xEF\xA3\xBF"},
    CodePointCase{0xF900, ""},                    // a compatibility ideograph code page 936 lacks
    CodePointCase{0xF92C, "\xFD\x9C"},
    CodePointCase{0xFA0C, "\xFE\x40"},
    CodePointCase{0xFA2D, ""},
    CodePointCase{0xFA2E, "\xEF\xA8\xAE"},
    CodePointCase{0xFFFF, "\xEF\xBF\xBF"},
    CodePointCase{0x1F600, "\xF0\x9F\x98\x80"},
    CodePointCase{0x10FFFF, "\xF4\x8F\xBF\xBF"},
    CodePointCase{0x110000, ""}),
    [](const ::testing::TestParamInfo<CodePointCase>& info) {
        // The longest name, U110000, needs eight bytes with its terminator.
        char name[16];
        snprintf(name, sizeof name, "U%04X", info.param.codePoint);
        return std::string(name);
    });

TEST(CodePointToNarrow, LeavesTheProcessLocaleAlone)
{
    // Sets a known locale first. The later call with a null name only asks for the current one, so
    // it shows what the conversion left behind.
    setlocale(LC_ALL, "C");
    CodePointToNarrow(0x4E2D);
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

// The label becomes part of the test's name, so it must be unique in its table and hold just
// letters, digits and underscores.
struct ParseCase {
    const char* label;
    std::string json;    // {"k": <string>}
    std::string value;   // the member's bytes after the parse
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.label;
}

class ParseJsonStrings : public ::testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 936u); }
};

TEST_P(ParseJsonStrings, DecodeEscapesThroughCodePointToNarrow)
{
    Json::Value root;
    std::string errors;
    ASSERT_TRUE(ParseJson(GetParam().json, root, &errors)) << errors;
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root["k"].asString(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Table, ParseJsonStrings, ::testing::Values(
    ParseCase{"IdeographsBecomeGbk", R"({"k":"\u4e2d\u6587"})", "\xD6\xD0\xCE\xC4"},
    ParseCase{"UpperCaseHexDigits", R"({"k":"\u4E2D"})", "\xD6\xD0"},
    ParseCase{"BackslashTrailByteSurvives", R"({"k":"\u4e57x"})", "\x81\x5Cx"},
    ParseCase{"OtherCharactersBecomeUtf8", R"({"k":"\u00e9\u20ac"})", "\xC3\xA9\xE2\x82\xAC"},
    ParseCase{"SurrogatePairJoined", R"({"k":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},
    ParseCase{"UnmappedIdeographVanishes", R"({"k":"a\uf900b"})", "ab"},
    ParseCase{"AsciiEscapesAsUsual", R"({"k":"\"\\\/\b\f\n\r\t\u0041\u0000"})",
              std::string("\"\\/\b\f\n\r\tA\0", 10)},
    ParseCase{"EscapedBackslashBeforeU", R"({"k":"\\u4e2d"})", "\\u4e2d"},
    ParseCase{"RawGbkKept", "{\"k\":\"\xD6\xD0\"}", "\xD6\xD0"},
    ParseCase{"RawUtf8Kept", "{\"k\":\"\xE4\xB8\xAD\"}", "\xE4\xB8\xAD"},
    ParseCase{"QuoteInACommentStartsNoString", "{/* \" */ \"k\":\"\\u4e2d\" // \"\n}", "\xD6\xD0"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.label); });

TEST(ParseJson, DecodesMemberNamesAndNestedValues)
{
    Json::Value root;
    ASSERT_TRUE(ParseJson(R"({"\u540d":[{"n":"\u4e2d"}],"no":"1"})", root));
    // Member names are decoded like values, so the lookup needs the GBK bytes of U+540D.
    EXPECT_EQ(root["\xC3\xFB"][0]["n"].asString(), "\xD6\xD0");
    EXPECT_EQ(root["no"].asString(), "1");
}

struct BadCase {
    const char* label;
    std::string json;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.label;
}

class ParseJsonFailures : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseJsonFailures, AreTheLibrarysOwn)
{
    Json::Value root;
    std::string errors;
    EXPECT_FALSE(ParseJson(GetParam().json, root, &errors));
    EXPECT_FALSE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ParseJsonFailures, ::testing::Values(
    BadCase{"LoneHighSurrogate", R"({"k":"\ud83d"})"},
    BadCase{"ShortEscape", R"({"k":"\u4e2"})"},
    BadCase{"NotJson", "login failed"},
    BadCase{"Unterminated", R"({"k":"\u4e2d)"},
    BadCase{"Empty", ""}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.label); });

std::string Nested(const std::string& open, const std::string& close, size_t depth, const std::string& inner = "1")
{
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

std::string AllBytes()
{
    std::string bytes;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>((b * 37 + round) & 0xFF);
    return bytes;
}

const std::string kLoginAnswer = R"({"no":"1","msg":"ok","user":{"name":"\u4e2d","tags":["a","b"]}})";

class ParseJsonOutsideText : public ::testing::TestWithParam<BadCase> {};

// Text from the web service can be anything: each is a failed parse with a message, never an
// exception, and leaves nothing behind in root.
TEST_P(ParseJsonOutsideText, FailsWithoutThrowing)
{
    Json::Value root(Json::objectValue);
    root["stale"] = 1;
    std::string errors;
    bool parsed = true;
    EXPECT_NO_THROW(parsed = ParseJson(GetParam().json, root, &errors));
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(root.isNull());
}

INSTANTIATE_TEST_SUITE_P(Table, ParseJsonOutsideText, ::testing::Values(
    // A malformed escape must not be completed by an escape that gives no bytes.
    BadCase{"MalformedEscapeThenUnmappedIdeograph", R"({"k":"\u12\uf90034"})"},
    BadCase{"BareEscapeThenUnmappedIdeograph", R"({"k":"\u\uf900abcd"})"},
    BadCase{"MalformedEscapeAtTheEnd", R"({"k":"\u4e)"},
    BadCase{"ArraysPastTheDepthLimit", Nested("[", "]", 1000)},
    BadCase{"ObjectsPastTheDepthLimit", Nested("{\"a\":", "}", 1000)},
    BadCase{"DeepNestingOfALoginAnswer", "{\"no\":\"1\",\"msg\":" + Nested("[", "]", 100000, "\"\"") + "}"},
    BadCase{"OnlyOpenings", std::string(1 << 20, '[')},
    BadCase{"Truncated", kLoginAnswer.substr(0, kLoginAnswer.size() - 3)},
    BadCase{"TruncatedInAnEscape", kLoginAnswer.substr(0, kLoginAnswer.find("\\u4e2d") + 4)},
    BadCase{"Binary", AllBytes()},
    BadCase{"HugePastTheLimit", "[\"" + std::string(kMaxJsonText, 'x') + "\"]"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.label); });

TEST(ParseJson, EveryCutOfAnAnswerFailsWithoutThrowing)
{
    for (size_t length = 0; length < kLoginAnswer.size(); ++length) {
        Json::Value root;
        bool parsed = true;
        EXPECT_NO_THROW(parsed = ParseJson(kLoginAnswer.substr(0, length), root));
        EXPECT_FALSE(parsed) << length;
    }
}

TEST(ParseJson, NestingWithinTheLimitAndLargeTextsParse)
{
    Json::Value root;
    ASSERT_TRUE(ParseJson(Nested("[", "]", 200), root));
    const std::string big(kMaxJsonText - 16, 'y');
    ASSERT_TRUE(ParseJson("[\"" + big + "\"]", root));
    EXPECT_EQ(root[0].asString().size(), big.size());
}

}  // namespace

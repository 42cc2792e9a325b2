/*
 * Checks the conversions between UTF-16 and the ANSI code page in both directions, including
 * empty, null, unmappable and very long input. Expected texts are written as escapes, so the
 * encoding of the source file has no influence on them.
 */
#include "CTCharTranslate.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

class CTCharTranslateTest : public ::testing::Test {
protected:
    // The expected bytes hold only for code page 936; a failed assertion here keeps the test body
    // from running.
    void SetUp() override { ASSERT_EQ(GetACP(), 936u); }
    CTCharTranslate convert_;
};

TEST_F(CTCharTranslateTest, ConvertsBetweenUtf16AndTheAnsiCodePage)
{
    // The letter stays one byte and each Chinese character takes two: U+4E2D becomes D6 D0 and
    // U+6587 becomes CE C4.
    EXPECT_STREQ(convert_.ToNarrow(L"a\x4E2D\x6587"), "a\xD6\xD0\xCE\xC4");
    EXPECT_STREQ(convert_.ToNarrow(std::wstring(L"\x4E2D")), "\xD6\xD0");
    EXPECT_STREQ(convert_.ToWide("a\xD6\xD0\xCE\xC4"), L"a\x4E2D\x6587");
    EXPECT_STREQ(convert_.ToWide(std::string("\xD6\xD0")), L"\x4E2D");
    EXPECT_EQ(convert_.ToWideString("x\xD6\xD0"), L"x\x4E2D");
}

TEST_F(CTCharTranslateTest, EmptyAndNullGiveEmptyTexts)
{
    EXPECT_STREQ(convert_.ToNarrow(L""), "");
    EXPECT_STREQ(convert_.ToNarrow(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_STREQ(convert_.ToWide(""), L"");
    EXPECT_STREQ(convert_.ToWide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(convert_.ToWideString(""), L"");
}

// A character the code page lacks becomes its default character, as the system converts it.
TEST_F(CTCharTranslateTest, UnmappableCharactersBecomeTheDefaultCharacter)
{
    EXPECT_STREQ(convert_.ToNarrow(L"\x0E01"), "?");
}

// The object keeps only its last result; a copy made in between stays intact.
TEST_F(CTCharTranslateTest, EachConversionReplacesTheLastResult)
{
    // Held as std::string because the next conversion replaces the result behind the returned
    // pointer.
    const std::string first = convert_.ToNarrow(L"first");
    const char* second = convert_.ToNarrow(L"second, longer than the first");
    EXPECT_EQ(first, "first");
    EXPECT_STREQ(second, "second, longer than the first");
    const wchar_t* wide = convert_.ToWide("third");
    EXPECT_STREQ(wide, L"third");
}

TEST_F(CTCharTranslateTest, LongTextsConvertWhole)
{
    const std::wstring text(100000, L'\x4E2D');
    const std::string narrow = convert_.ToNarrow(text);
    // 100000 characters of two bytes each; a cut at some fixed buffer size would show here.
    ASSERT_EQ(narrow.size(), 200000u);
    EXPECT_EQ(convert_.ToWideString(narrow), text);
}

}  // namespace

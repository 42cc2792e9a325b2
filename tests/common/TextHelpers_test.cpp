/*
 * Checks the conversions between the ANSI code page, UTF-8 and UTF-16, and the helpers that create
 * folders. A conversion reports failure and leaves the target untouched when an argument is null,
 * the input is too long or the result does not fit. The byte strings are GBK, so the fixture first
 * insists on code page 936. Most folder tests work in a temporary folder of their own and look at
 * what exists afterwards, because the return value alone does not tell whether a folder was made.
 */
#include "TextHelpers.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>

namespace {

// "中文" in GBK and in UTF-8 (narrow literals are stored as UTF-8, so GBK is spelt in bytes).
const char kGbk[] = "\xD6\xD0\xCE\xC4";
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";
const wchar_t kWide[] = L"\u4E2D\u6587";

class TextHelpers : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, so a wrong code page gives one clear message
    // instead of many odd mismatches.
    void SetUp() override { ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8"; }
};

TEST_F(TextHelpers, ConvertsBetweenGbkUtf8AndUtf16)
{
    char utf8[64];
    // The array's size is taken from its type; a size is passed only for pointers or to claim less
    // room, as later tests do.
    ASSERT_TRUE(AnsiToUtf8(kGbk, utf8));
    EXPECT_STREQ(utf8, kUtf8);

    char gbk[64];
    ASSERT_TRUE(Utf8ToAnsi(kUtf8, gbk));
    EXPECT_STREQ(gbk, kGbk);

    wchar_t wide[16];
    ASSERT_TRUE(AnsiToWide(kGbk, wide));
    EXPECT_STREQ(wide, kWide);

    char back[16];
    ASSERT_TRUE(WideToAnsi(kWide, back));
    EXPECT_STREQ(back, kGbk);
}

TEST_F(TextHelpers, EmptyTextWritesTheTerminatorOnly)
{
    // The targets start filled, so the surviving second character proves that just the terminator
    // was written.
    char out[8] = "xyz";
    wchar_t wout[8] = L"xyz";
    EXPECT_TRUE(AnsiToUtf8("", out));
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'y');
    EXPECT_TRUE(AnsiToWide("", wout));
    EXPECT_EQ(wout[0], L'\0');
    EXPECT_EQ(wout[1], L'y');
}

TEST_F(TextHelpers, TargetTooSmallIsLeftAsItWas)
{
    // 7 bytes of UTF-8 (6 + terminator) do not fit 6 bytes; the canary after them survives.
    char buffer[8];
    memcpy(buffer, "ABCDEFG", 8);
    EXPECT_FALSE(AnsiToUtf8(kGbk, buffer, 6));
    EXPECT_STREQ(buffer, "ABCDEFG");

    // Exactly fitting is fine.
    char exact[7];
    EXPECT_TRUE(AnsiToUtf8(kGbk, exact));
    EXPECT_STREQ(exact, kUtf8);

    // Two characters and a terminator need 3 units, and there are 2. For the narrow target below,
    // the GBK text needs 4 bytes and a terminator, one more than it has.
    wchar_t wide[2] = {L'Q', L'R'};
    EXPECT_FALSE(AnsiToWide(kGbk, wide));
    EXPECT_EQ(wide[0], L'Q');
    char narrow[4] = "abc";
    EXPECT_FALSE(WideToAnsi(kWide, narrow));
    EXPECT_STREQ(narrow, "abc");
}

TEST_F(TextHelpers, InputLongerThanTheIntermediateIsRefused)
{
    const std::string fits(kConvertIntermediateUnits - 1, 'a');   // with terminator: 2048 units
    const std::string tooLong(kConvertIntermediateUnits, 'a');
    // The target is four times the intermediate size, so a refusal below can only come from the
    // intermediate buffer.
    std::string out(4 * kConvertIntermediateUnits, 'z');
    EXPECT_TRUE(AnsiToUtf8(fits.c_str(), &out[0], out.size()));
    EXPECT_EQ(strlen(out.c_str()), fits.size());

    std::string untouched(4 * kConvertIntermediateUnits, 'z');
    EXPECT_FALSE(AnsiToUtf8(tooLong.c_str(), &untouched[0], untouched.size()));
    EXPECT_FALSE(Utf8ToAnsi(tooLong.c_str(), &untouched[0], untouched.size()));
    EXPECT_EQ(untouched, std::string(4 * kConvertIntermediateUnits, 'z'));
}

TEST_F(TextHelpers, NullArgumentsAreRefused)
{
    char out[4] = "abc";
    EXPECT_FALSE(AnsiToUtf8(nullptr, out));
    EXPECT_FALSE(WideToAnsi(nullptr, out));
    // A null pointer has no array size to deduce, so the size is given.
    EXPECT_FALSE(AnsiToUtf8("x", nullptr, 4));
    EXPECT_STREQ(out, "abc");
    // The casts choose between the narrow and the wide overload.
    EXPECT_FALSE(MakeParentDirs(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(MakeParentDirs(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(MakeDirs(nullptr));
}

struct FolderCase {
    const char* name;
    const char* path;                 // relative to the test folder
    // Unused slots of both lists are null and are skipped by the test's loops.
    const char* made[3];              // folders that must exist afterwards
    const char* notMade[3];           // and those that must not
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ParentDirs : public TextHelpers, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(ParentDirs, CreatesOnlyTheParents)
{
    const FolderCase& c = GetParam();
    TempDir dir("parents");
    const std::string path = dir.Path() + "\\" + c.path;
    // This returns true even in the case where no folder could be made, so the loops below are the
    // real check.
    EXPECT_TRUE(MakeParentDirs(path.c_str()));
    for (const char* made : c.made) {
        if (made) {
            EXPECT_TRUE(DirExists(dir.File(made))) << made;
        }
    }
    for (const char* notMade : c.notMade) {
        if (notMade) {
            EXPECT_FALSE(DirExists(dir.File(notMade)) || FileExists(dir.File(notMade))) << notMade;
        }
    }
}

// Both kinds of slash mark where the file name starts, but folders are created piece by piece at
// backslashes only. "a\b/c.txt" therefore gives a and a\b, while "x/y" is one piece and cannot be
// made while x is missing.
INSTANTIATE_TEST_SUITE_P(Paths, ParentDirs, ::testing::Values(
    FolderCase{"nested", "a\\b\\file.apk", {"a", "a\\b"}, {"a\\b\\file.apk"}},
    FolderCase{"mixed", "a\\b/c.txt", {"a", "a\\b"}, {"a\\b\\c.txt"}},
    FolderCase{"slashesWithoutParent", "x/y/file", {}, {"x", "x\\y"}},
    FolderCase{"noSeparatorBelowTheFolder", "plain.txt", {}, {"plain.txt"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST_F(TextHelpers, SlashesOnlyCreateTheLastFolderWhenItsParentExists)
{
    TempDir dir("slashes");
    // With x in place, creating "x/y" in one piece works, because Windows accepts the forward
    // slash.
    CreateDirectoryA(dir.File("x").c_str(), nullptr);
    EXPECT_TRUE(MakeParentDirs((dir.Path() + "\\x/y/file").c_str()));
    EXPECT_TRUE(DirExists(dir.File("x\\y")));
    EXPECT_FALSE(FileExists(dir.File("x\\y\\file")));
}

TEST_F(TextHelpers, PathWithoutAnySeparatorCreatesNothing)
{
    // A bare file name has no parent to create, which counts as success.
    EXPECT_TRUE(MakeParentDirs("no-separator-here"));
    EXPECT_FALSE(DirExists("no-separator-here"));
}

TEST_F(TextHelpers, MakeDirsCreatesEveryPieceAndSplitsAtBackslashesOnly)
{
    TempDir dir("makedirs");
    // The empty piece between the two backslashes does no harm, and the last piece is created
    // although no backslash follows it.
    EXPECT_TRUE(MakeDirs((dir.Path() + "\\\\one\\two").c_str()));  // doubled backslash, no trailing one
    EXPECT_TRUE(DirExists(dir.File("one\\two")));

    // "p/q" is one piece for the helper; Windows then fails to make q inside a missing p.
    EXPECT_TRUE(MakeDirs((dir.Path() + "\\p/q").c_str()));
    EXPECT_FALSE(DirExists(dir.File("p")));
}

TEST_F(TextHelpers, OverlongPathsCreateNothing)
{
    TempDir dir("overlong");
    // The 300 letters alone exceed MAX_PATH, which is 260.
    const std::string longPath = dir.Path() + "\\" + std::string(300, 'n') + "\\file";
    EXPECT_FALSE(MakeParentDirs(longPath.c_str()));
    EXPECT_FALSE(MakeDirs(longPath.c_str()));
    // This path has no separator, which is normally a success, so the refusal comes from the
    // length.
    const std::wstring wideLong(300, L'w');
    EXPECT_FALSE(MakeParentDirs(wideLong.c_str()));
}

TEST_F(TextHelpers, WideOverloadConvertsThePath)
{
    TempDir dir("wide");
    wchar_t base[MAX_PATH];
    ASSERT_TRUE(AnsiToWide(dir.Path().c_str(), base));
    // The wide path must be converted to the ANSI code page on the way: U+4E2D becomes the bytes
    // D6 D0, the name checked below.
    const std::wstring path = std::wstring(base) + L"\\\u4E2D\\file.txt";
    EXPECT_TRUE(MakeParentDirs(path.c_str()));
    EXPECT_TRUE(DirExists(dir.File("\xD6\xD0")));  // the folder 中
}

}  // namespace

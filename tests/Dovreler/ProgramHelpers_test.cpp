/*
 * Checks the helper functions for URL encoding, upper-case hex detection, the program folder and
 * ending processes by name. The two text functions run through tables of labelled cases, each a
 * test of its own. The process tests start real copies of a helper program and watch their exit
 * codes.
 */
#include "ProgramHelpers.h"

#include "ChildProcess.h"
#include "HelperFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct EncodeCase {
    const char* label;
    std::string text;
    std::string encoded;
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.label;
}

class UrlEncodeCases : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeCases, EncodesByteByByte)
{
    EXPECT_EQ(UrlEncode(GetParam().text), GetParam().encoded);
}

// Unreserved characters stay, a blank becomes + and other bytes become % with two upper-case hex
// digits, so "a b/" gives "a+b%2F". The last row passes its length, 3, because the string would
// otherwise end before the zero byte it is meant to test.
INSTANTIATE_TEST_SUITE_P(Table, UrlEncodeCases, ::testing::Values(
    EncodeCase{"BlankAndSlash", "a b/", "a+b%2F"},
    EncodeCase{"HighByte", "\xB2", "%B2"},
    EncodeCase{"UnreservedKept", "-_.~", "-_.~"},
    EncodeCase{"LettersAndDigitsKept", "AZaz09", "AZaz09"},
    EncodeCase{"Empty", "", ""},
    EncodeCase{"PercentAndPlus", "%+", "%25%2B"},
    EncodeCase{"WholeRequestPath", "pc/login/username/u/password/p w", "pc%2Flogin%2Fusername%2Fu%2Fpassword%2Fp+w"},
    EncodeCase{"GbkBytesUpperHex", "\xD6\xD0\xCE\xC4", "%D6%D0%CE%C4"},
    EncodeCase{"ControlAndNul", std::string("\x01\x7F\0", 3), "%01%7F%00"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.label); });

struct HexCase {
    const char* label;
    const wchar_t* text;
    bool upperHex;
};

// Each wide character is cut to a char for the label, so the full-width A, 0xFF21, prints as 0x21,
// an exclamation mark. Only the printed text is affected.
void PrintTo(const HexCase& c, std::ostream* os)
{
    *os << '"' << std::string(c.text, c.text + wcslen(c.text)) << '"';
}

class IsUpperHexCases : public ::testing::TestWithParam<HexCase> {};

TEST_P(IsUpperHexCases, AcceptsOnlyDigitsAndUpperCaseAToF)
{
    EXPECT_EQ(IsUpperHex(GetParam().text), GetParam().upperHex);
}

// An empty text counts as hex, since no character breaks the rule.
INSTANTIATE_TEST_SUITE_P(Table, IsUpperHexCases, ::testing::Values(
    HexCase{"Empty", L"", true},
    HexCase{"UpperHex", L"1A2B", true},
    HexCase{"AllDigits", L"0123456789ABCDEF", true},
    HexCase{"LowerCaseLetter", L"1a2B", false},
    HexCase{"LetterAfterF", L"G", false},
    HexCase{"TrailingBlank", L"12 ", false},
    HexCase{"FullWidthA", L"\xFF21", false}),
    [](const ::testing::TestParamInfo<HexCase>& info) { return std::string(info.param.label); });

TEST(GetExeDir, IsTheProgramFolderWithoutTrailingBackslash)
{
    const std::string folder = TestProgramFolder();
    EXPECT_EQ(GetExeDir(), folder);
    // Widening byte by byte is right only for an ASCII folder name.
    EXPECT_EQ(GetExeDirW(), std::wstring(folder.begin(), folder.end()));
    EXPECT_NE(GetExeDir().back(), '\\');
}

// Copies of a sleeping helper: two with the name that is killed, one whose name differs only
// in case (in a folder of its own, since the file system ignores case).
TEST(KillProcessByName, EndsEveryExactMatchAndSparesOtherCases)
{
    // The folders are declared before the processes and so are destroyed after them; Windows does
    // not delete the file of a running program.
    const TempDir exact("kill_exact");
    const TempDir other("kill_case");
    // The process id keeps the name unique, so no unrelated program is ended.
    const std::string name = "kill_" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::string otherName = name;
    otherName[0] = 'K';
    otherName[1] = 'I';
    const std::string exactExe = CopyHelper("core_helper.exe", exact.Path(), name);
    const std::string otherExe = CopyHelper("core_helper.exe", other.Path(), otherName);
    ChildProcess first(exactExe, "sleep");
    ChildProcess second(exactExe, "sleep");
    ChildProcess spared(otherExe, "sleep");
    // The copy must be seen running first, or its later exit would prove nothing.
    ASSERT_EQ(first.Wait(300), STILL_ACTIVE);

    EXPECT_TRUE(KillProcessByName(std::wstring(name.begin(), name.end()).c_str()));
    EXPECT_EQ(first.Wait(10000), 0u);
    EXPECT_EQ(second.Wait(10000), 0u);
    EXPECT_EQ(spared.Wait(500), STILL_ACTIVE);
}

TEST(KillProcessByName, IsTrueWhenNothingMatches)
{
    EXPECT_TRUE(KillProcessByName(L"no_such_program_here.exe"));
}

}  // namespace

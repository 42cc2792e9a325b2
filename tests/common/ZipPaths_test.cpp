#include "ZipPaths.h"

#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// A path with both expected answers. In the table, whatever is safe as a relative path is also
// safe as a target; absolute paths are safe only as targets.
struct PathCase {
    const wchar_t* path;
    bool safeRelative;
    bool safeTarget;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    for (const wchar_t* p = c.path; *p; ++p)
        *os << static_cast<char>(*p < 128 ? *p : '?');
}

class ZipPathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(ZipPathRules, RefuseWhatLeavesTheFolder)
{
    EXPECT_EQ(IsSafeZipRelativePath(GetParam().path), GetParam().safeRelative);
    EXPECT_EQ(IsSafeZipTarget(GetParam().path), GetParam().safeTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Zip, ZipPathRules,
    ::testing::Values(PathCase{L"res/drawable/icon.png", true, true}, PathCase{L"a\\b\\c.txt", true, true},
                      PathCase{L"res/", true, true}, PathCase{L"file..name.txt", true, true},
                      PathCase{L".hidden", true, true}, PathCase{L"C:\\prog\\autoupdate\\Renovel.exe", false, true},
                      PathCase{L"\\\\server\\share\\x.txt", false, true}, PathCase{L"/abs/x.txt", false, true},
                      PathCase{L"../x.txt", false, false}, PathCase{L"a\\..\\..\\x.txt", false, false},
                      PathCase{L"a/./b.txt", false, false}, PathCase{L"a/.../b.txt", false, false},
                      PathCase{L"a/.. /b.txt", false, false}, PathCase{L"..", false, false},
                      PathCase{L"C:\\prog\\..\\Windows\\x.dll", false, false}, PathCase{L"C:x.txt", false, false},
                      PathCase{L"C:", false, false}, PathCase{L"a\\b:c.txt", false, false},
                      PathCase{L"x.txt:stream", false, false}, PathCase{L"C:\\prog\\D:\\x", false, false},
                      PathCase{L"\\\\?\\C:\\x", false, false},
                      // Device names, in any case, folder or extension, are no files.
                      PathCase{L"CON", false, false}, PathCase{L"nul", false, false},
                      PathCase{L"res/aux.txt", false, false}, PathCase{L"COM1", false, false},
                      PathCase{L"a\\lpt9.log\\b.txt", false, false}, PathCase{L"Prn.tar.gz", false, false},
                      PathCase{L"NUL /x", false, false}, PathCase{L"conout$", false, false},
                      PathCase{L"COM\u00B9", false, false}, PathCase{L"C:\\prog\\con\\x.txt", false, false},
                      PathCase{L"CONSOLE.txt", true, true}, PathCase{L"com10", true, true},
                      PathCase{L"auxiliary/nul_x.txt", true, true}, PathCase{L"lpt", true, true}));

TEST(ZipPaths, EnsureFoldersMakesParentsFirst)
{
    TempDir dir("zpaths_nested");
    // The base is passed with its trailing backslash, here and in the next test.
    const std::wstring base = WideFromAnsi(dir.Path()) + L"\\";
    EXPECT_TRUE(EnsureFolders(base.c_str(), L"a/b\\c"));
    EXPECT_TRUE(DirExists(dir.File("a\\b\\c")));
    EXPECT_TRUE(EnsureFolders(base.c_str(), L"a/b/d/"));  // existing parents are no failure
    EXPECT_TRUE(DirExists(dir.File("a\\b\\d")));
    // An empty path asks for no folder and counts as success.
    EXPECT_TRUE(EnsureFolders(base.c_str(), L""));
}

TEST(ZipPaths, EnsureFoldersRefusesUnsafeOrOverlongPaths)
{
    TempDir dir("zpaths_refused");
    // The base lies one level down, so an escaping path would create its folder inside dir, where
    // the checks look.
    CreateDirectoryA(dir.File("inner").c_str(), nullptr);
    const std::wstring base = WideFromAnsi(dir.File("inner")) + L"\\";
    EXPECT_FALSE(EnsureFolders(base.c_str(), L"../escaped"));
    EXPECT_FALSE(EnsureFolders(base.c_str(), L"x/../../escaped2"));
    EXPECT_FALSE(DirExists(dir.File("escaped")));
    EXPECT_FALSE(DirExists(dir.File("escaped2")));
    // Not even the harmless first component is made: the whole path is judged before any folder is
    // created.
    EXPECT_FALSE(DirExists(dir.File("inner\\x")));
    EXPECT_FALSE(EnsureFolders(base.c_str(), L"C:/elsewhere"));

    // Six characters plus 260 minus the base's length make 266 in total with the base, whatever
    // the temporary folder's length.
    const std::wstring longPath = L"first/" + std::wstring(260 - base.size(), L'x');
    EXPECT_FALSE(EnsureFolders(base.c_str(), longPath.c_str()));
    EXPECT_FALSE(DirExists(dir.File("inner\\first")));
    EXPECT_FALSE(EnsureFolders(nullptr, L"a"));
    EXPECT_FALSE(EnsureFolders(base.c_str(), nullptr));
}

TEST(ZipPaths, NameToWideUsesTheAnsiCodePage)
{
    ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8";
    wchar_t out[260];
    // Four GBK bytes become two wide characters; the ASCII part stays as it is.
    ZipNameToWide("res/\xD6\xD0\xCE\xC4.png", out);  // "中文" in GBK
    EXPECT_STREQ(out, L"res/\u4E2D\u6587.png");
}

TEST(ZipPaths, NameToWideCutsAndZeroFills)
{
    wchar_t out[8];
    // Filled with a visible character, so any element the conversion leaves untouched would show.
    wmemset(out, L'#', 8);
    ZipNameToWide("abcdefghijk", out);
    // Eight elements hold seven characters and the terminator, so the text is cut after g.
    EXPECT_EQ(std::wstring(out), L"abcdefg");
    wmemset(out, L'#', 8);
    ZipNameToWide("ab", out);
    // Everything behind the text is zeroed, not just the one terminator.
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(out[i], L'\0');
    // A null name gives an empty string.
    ZipNameToWide(nullptr, out);
    EXPECT_EQ(out[0], L'\0');
}

}  // namespace

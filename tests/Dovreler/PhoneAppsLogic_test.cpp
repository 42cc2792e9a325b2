// The phone apps' rules that need no window: the size column, the file-name and path rules for
// phone texts, the export names of phone APKs.
#include "PhoneApps.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The unit is chosen before rounding, so 1048575, one byte below a megabyte, stays in K: 1048575 /
// 1024 = 1023.999, printed as 1024.00 K. 1536000 / 1048576 = 1.4648 gives 1.46 M. Zero and
// negative sizes give an empty text.
TEST(PhoneAppSize, ColumnTexts)
{
    const struct {
        int size;
        const char* text;
    } cases[] = {{5767168, "5.50 M"}, {1536000, "1.46 M"}, {1048576, "1.00 M"}, {2048, "2.00 K"},
                 {1048575, "1024.00 K"}, {1024, "1.00 K"}, {500, "500.00 B"}, {1, "1.00 B"}, {0, ""}, {-5, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(PhoneAppSizeText(c.size), c.text) << c.size;
}

TEST(PhoneTexts, FileNameRule)
{
    // Only the whole names "." and ".." are refused for their dots, so "..png" passes.
    for (const wchar_t* good : {L"icon.png", L"com.tencent.mm.png", L"a b.png", L"..png", L"\u5FAE\u4FE1.png"})
        EXPECT_TRUE(IsSafePhoneFileName(good)) << good;
    // Device names count in either case and with an extension too, because Windows opens the
    // device for them. It also drops a trailing dot or space, so such a name would reach another
    // file.
    for (const wchar_t* bad : {L"", L".", L"..", L"a\\b.png", L"a/b.png", L"c:x.png", L"a\"b.png", L"con", L"CON.png",
                               L"nul.txt", L"aux", L"com1.png", L"LPT9", L"a.png.", L"a.png ", L"a\tb", L"a*b", L"a?b",
                               L"a<b>", L"a|b"})
        EXPECT_FALSE(IsSafePhoneFileName(bad)) << bad;
}

TEST(PhoneTexts, PathRule)
{
    // Spaces and percent signs are allowed, so code that uses the path has to quote it and must
    // not use it as a format string.
    for (const wchar_t* good : {L"/storage/emulated/0/icons/a.png", L"/data/app/com.tencent.mm-1/base.apk",
                                L"/sdcard/%s%n.png", L"/sdcard/a b/c.png"})
        EXPECT_TRUE(IsSafePhonePath(good)) << good;
    for (const wchar_t* bad : {L"", L"/", L"sdcard/a.png", L"-s /sdcard/a.png", L"pull /sdcard/e.dll ./dbghelp.dll",
                               L"/sdcard/../../x.png", L"/sdcard/./a.png", L"/sdcard/a\"b.png", L"/sdcard/a\\b.png",
                               L"/sdcard/c:a.png", L"/sdcard/a\nb.png"})
        EXPECT_FALSE(IsSafePhonePath(bad)) << bad;
    // The slash makes this 301 characters; its characters are all allowed, so the length alone
    // refuses it.
    EXPECT_FALSE(IsSafePhonePath(L"/" + std::wstring(300, L'a')));
}

TEST(PhoneApkExport, NamesDifferForEveryPhonePathAndStayInTheFolder)
{
    const std::wstring wechat = PhoneApkExportName(L"/data/app/com.tencent.mm-1/base.apk");
    const std::wstring game = PhoneApkExportName(L"/data/app/com.example.game-2/base.apk");
    EXPECT_NE(wechat, game);
    EXPECT_EQ(wechat, PhoneApkExportName(L"/data/app/com.tencent.mm-1/base.apk"));
    // "com.tencent.mm-1_" has 17 characters and "_base.apk" has 9; what tells equal folder names
    // apart stands between them.
    EXPECT_EQ(wechat.substr(0, 17), L"com.tencent.mm-1_");
    EXPECT_EQ(wechat.substr(wechat.size() - 9), L"_base.apk");
    // Same folder name, other parents: still two files.
    EXPECT_NE(PhoneApkExportName(L"/a/x/base.apk"), PhoneApkExportName(L"/b/x/base.apk"));
    // An empty name is the refusal, so callers have to check for it before building a target path.
    for (const wchar_t* bad : {L"/data/app/../base.apk", L"base.apk", L"/data/app/x/", L"/data/app/x/con.apk",
                               L"-/x/base.apk"})
        EXPECT_EQ(PhoneApkExportName(bad), L"") << bad;
}

TEST(PhoneTexts, ReplaceAllReplacesEveryOccurrenceOnce)
{
    std::wstring text = L"/storage/emulated/0/a/storage/emulated/0/b";
    ReplaceAll(L"/storage/emulated/0", L"/storage/emulated/legacy", text);
    EXPECT_EQ(text, L"/storage/emulated/legacy/a/storage/emulated/legacy/b");
    // The search must go on behind the inserted text: looking at it again would find the new "a"
    // each time and never end.
    std::wstring grows = L"aa";
    ReplaceAll(L"a", L"aa", grows);
    EXPECT_EQ(grows, L"aaaa");
}

}  // namespace

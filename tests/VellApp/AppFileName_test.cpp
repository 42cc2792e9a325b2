#include "AppFileName.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

struct NameCase {
    const wchar_t* appName;
    const wchar_t* fileName;  // nullptr: refused
};

const NameCase kCases[] = {
    {L"Plants vs Zombies", L"Plants vs Zombies"},
    {L"\u690d\u7269\u5927\u6218\u50f5\u5c38", L"\u690d\u7269\u5927\u6218\u50f5\u5c38"},
    {L"Tom's Farm", L"Tom's Farm"},
    {L"..\\..\\Windows\\evil", L".._.._Windows_evil"},
    {L"a\\b", L"a_b"},
    {L"a/b", L"a_b"},
    {L"C:x", L"C_x"},
    {L"x:y", L"x_y"},
    {L"C:\\abs", L"C__abs"},
    {L"what?*<>|\"", L"what______"},
    {L"tab\there\x01", L"tab_here_"},
    {L"trailing. . ", L"trailing"},
    {L"2048", L"2048"},
    {L"COM10", L"COM10"},
    {L"console", L"console"},
    {L"", nullptr},
    {L".", nullptr},
    {L"..", nullptr},
    {L"... ", nullptr},
    {L"   ", nullptr},
    {L"con", nullptr},
    {L"CON.txt", nullptr},
    {L"nul .apk", nullptr},
    {L"Aux", nullptr},
    {L"prn.", nullptr},
    {L"com1", nullptr},
    {L"LPT9.log", nullptr},
    {L"lpt\u00b9", nullptr},
    {L"CONOUT$", nullptr},
};

TEST(AppFileName, TableOfNames)
{
    for (const NameCase& c : kCases) {
        std::wstring out = L"stale";
        const bool ok = AppFileName(c.appName, &out);
        if (c.fileName == nullptr) {
            EXPECT_FALSE(ok) << "accepted: " << testing::PrintToString(std::wstring(c.appName));
            EXPECT_TRUE(out.empty());
        } else {
            EXPECT_TRUE(ok) << "refused: " << testing::PrintToString(std::wstring(c.appName));
            EXPECT_EQ(out, c.fileName);
        }
    }
}

TEST(AppFileName, LongNamesAreCutWithoutSplittingACharacter)
{
    std::wstring out;
    ASSERT_TRUE(AppFileName(std::wstring(200, L'a'), &out));
    EXPECT_EQ(out, std::wstring(kMaxAppFileName, L'a'));

    // An emoji (two UTF-16 units) that would straddle the limit is left out whole.
    const std::wstring emojiAtEnd = std::wstring(kMaxAppFileName - 1, L'b') + L"\U0001F600";
    ASSERT_TRUE(AppFileName(emojiAtEnd, &out));
    EXPECT_EQ(out, std::wstring(kMaxAppFileName - 1, L'b'));
    ASSERT_TRUE(AppFileName(L"x\U0001F600", &out));
    EXPECT_EQ(out, L"x\U0001F600");

    // A lone surrogate half is no character.
    ASSERT_TRUE(AppFileName(std::wstring(L"a") + wchar_t(0xD800) + L"b", &out));
    EXPECT_EQ(out, L"a_b");
}

TEST(AppFileName, AnsiFormHoldsOnlyWhatTheCodePageHoldsExactly)
{
    ASSERT_EQ(GetACP(), 936u);
    struct AnsiCase {
        const wchar_t* appName;
        const char* fileName;  // bytes in code page 936
    };
    const AnsiCase cases[] = {
        {L"\u690d\u7269\u5927\u6218", "\xd6\xb2\xce\xef\xb4\xf3\xd5\xbd"},
        {L"Game\U0001F600", "Game_"},
        {L"\u0e01\u0e02x", "__x"},
        // The full-width solidus and reverse solidus are characters of their own in GBK, never
        // a path separator.
        {L"a\uff0fb\uff3cc", "a\xa3\xaf" "b\xa3\xdc" "c"},
        {L"..\\x", ".._x"},
    };
    for (const AnsiCase& c : cases) {
        std::string out;
        EXPECT_TRUE(AppFileNameAnsi(c.appName, &out)) << testing::PrintToString(std::wstring(c.appName));
        EXPECT_EQ(out, c.fileName);
    }
    std::string out = "stale";
    EXPECT_FALSE(AppFileNameAnsi(L"..", &out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(AppFileNameAnsi(L"\U0001F600", &out));
    EXPECT_EQ(out, "_");
}

TEST(AppFileName, AcceptedNamesMakeFilesInsideTheirFolder)
{
    // What the rule is for: whatever the name, the file lands in the folder it was meant for.
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"appfilename-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const wchar_t* names[] = {L"..\\escape", L"C:\\escape", L"a/b", L"x:stream", L"\u690d\u7269", L"what?"};
    for (const wchar_t* name : names) {
        std::wstring file;
        ASSERT_TRUE(AppFileName(name, &file));
        const std::wstring path = folder + L"\\" + file + L".apk";
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << testing::PrintToString(path);
        CloseHandle(h);
        wchar_t full[MAX_PATH];
        GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
        EXPECT_EQ(std::wstring(full).rfind(folder + L"\\", 0), 0u);
        DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

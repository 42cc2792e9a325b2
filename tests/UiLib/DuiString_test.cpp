/*
 * Checks the string class by value: searching and cutting by character index, growth and moving,
 * formatting, comparing, and ordering as a map key, with each test building its own strings.
 */
#include <UiLib/DuiString.h>

#include <gtest/gtest.h>

#include <map>

using UiLib::CDuiString;

TEST(DuiString, FindMidLengthOnChineseText)
{
    const CDuiString s(L"下载 12.7M 我的应用");
    // Indexes count wide characters, not bytes: 下载 takes 0 and 1, 12.7M takes 3 to 7 and 我的应用
    // takes 9 to 12, which makes 13.
    EXPECT_EQ(s.GetLength(), 13);
    EXPECT_EQ(s.Find(L"我的应用"), 9);
    EXPECT_EQ(s.Find(L'M'), 7);
    EXPECT_EQ(s.Find(L'M', 8), -1);
    EXPECT_EQ(s.Find(L"none"), -1);
    EXPECT_EQ(s.Mid(3, 5), L"12.7M");
    EXPECT_EQ(s.Mid(9), L"我的应用");
    EXPECT_EQ(s.Mid(40), L"");
    EXPECT_EQ(s.Left(2), L"下载");
    EXPECT_EQ(s.Right(2), L"应用");
    EXPECT_EQ(s.ReverseFind(L' '), 8);
}

TEST(DuiString, GrowsPastTheInlineBufferAndCopiesStayIndependent)
{
    CDuiString a(L"short");
    CDuiString b = a;
    for (int i = 0; i < 20; ++i)
        a += L"-longer";
    EXPECT_EQ(b, L"short");
    EXPECT_EQ(a.GetLength(), 5 + 20 * 7);
    CDuiString moved(static_cast<CDuiString&&>(a));
    EXPECT_EQ(moved.GetLength(), 145);
    EXPECT_TRUE(a.IsEmpty());
    // The source pointer lies in the string's own buffer, so if Append reallocates it must still
    // copy from the old text.
    moved.Append(moved.GetData(), 5);  // appending a piece of itself
    EXPECT_EQ(moved.Right(5), L"short");
}

TEST(DuiString, ComparesFormatsAndReplaces)
{
    CDuiString s;
    s.Format(L"%s[%d]", L"名字", 42);
    EXPECT_EQ(s, L"名字[42]");
    EXPECT_TRUE(L"名字[42]" == s);
    EXPECT_EQ(CDuiString(L"Click").CompareNoCase(L"CLICK"), 0);
    EXPECT_NE(CDuiString(L"Click").Compare(L"CLICK"), 0);
    CDuiString path(L"skin\\\\Index\\\\a.png");
    // The literal's escapes leave two backslashes at each separator; each pair becomes one, and
    // the result is the number of replacements.
    EXPECT_EQ(path.Replace(L"\\\\", L"\\"), 2);
    EXPECT_EQ(path, L"skin\\Index\\a.png");
    EXPECT_EQ(CDuiString(nullptr), L"");
}

TEST(DuiString, OrdersKeysOfAMap)
{
    std::map<CDuiString, bool> checks;
    checks[CDuiString(L"MenuVer")] = true;
    checks[CDuiString(L"MenuBoss")] = false;
    checks[CDuiString(L"MenuSys")] = true;
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks.begin()->first, L"MenuBoss");
    EXPECT_TRUE(checks[CDuiString(L"MenuVer")]);
}

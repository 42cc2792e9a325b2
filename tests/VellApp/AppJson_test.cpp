// Reading app JSON: the bounded parse, both field sets and their limits, GUID texts and the
// icon file names made from URLs.
#include "AppJson.h"
#include "Guid.h"
#include "IconTarget.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

namespace {

bool Parse(const std::string& text, rapidjson::Document& doc) { return ReadJsonText(text.data(), text.size(), doc); }

// GBK bytes of 星际 and of 矿工, and the same words in UTF-8.
const char kGbkName[] = "\xD0\xC7\xBC\xCA\xBF\xF3\xB9\xA4";
const char kUtf8Name[] = "\xE6\x98\x9F\xE9\x99\x85\xE7\x9F\xBF\xE5\xB7\xA5";

}  // namespace

TEST(AppJson, ParsesOnlyBoundedJson)
{
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"{\"a\":1}", true},
        {"[1,{\"b\":[2]}]", true},
        {"", false},
        {"not json", false},
        {"{\"a\":", false},
        {std::string(32, '[') + std::string(32, ']'), true},
        {std::string(33, '[') + std::string(33, ']'), false},
        {std::string(100000, '[') + std::string(100000, ']'), false},
        {"{\"s\":\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}", true},  // brackets in strings do not nest
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        EXPECT_EQ(Parse(c.text, doc), c.ok) << c.text.substr(0, 60);
    }
}

TEST(AppJson, FileReadsAreBoundedAndMissingFilesFail)
{
    TempDir dir("json");
    rapidjson::Document doc;
    EXPECT_FALSE(ReadJsonFile(dir.File("missing").c_str(), doc));
    WriteFileBytes(dir.File("ok"), "{\"name\":\"x\"}\r\n");
    EXPECT_TRUE(ReadJsonFile(dir.File("ok").c_str(), doc));
    // A file over the limit is cut there, so an array that only closes beyond it fails.
    std::string big = "[\"" + std::string(kJsonFileLimit, 'a') + "\"]";
    WriteFileBytes(dir.File("big"), big);
    EXPECT_FALSE(ReadJsonFile(dir.File("big").c_str(), doc));
}

TEST(AppJson, StringMembersAreReadOnlyFromObjects)
{
    ASSERT_EQ(GetACP(), 936u);
    rapidjson::Document doc;
    ASSERT_TRUE(Parse(std::string("{\"s\":\"") + kUtf8Name + "\",\"n\":12,\"a\":[1],\"o\":{},\"p\":\"50%d%s\"}", doc));
    struct Case {
        const char* member;
        std::wstring text;
    } cases[] = {
        {"s", L"星际矿工"}, {"n", L""}, {"a", L""}, {"o", L""}, {"missing", L""}, {"p", L"50%d%s"},
    };
    for (const Case& c : cases) {
        std::wstring out = L"old";
        EXPECT_TRUE(ReadJsonString(out, doc, c.member, true)) << c.member;
        EXPECT_EQ(out, c.text) << c.member;
    }
    rapidjson::Document array;
    ASSERT_TRUE(Parse("[\"s\"]", array));
    std::wstring out = L"old";
    EXPECT_TRUE(ReadJsonString(out, array, "s", true));
    EXPECT_EQ(out, L"");
    AppFields fields;
    EXPECT_FALSE(ReadAdFields(array, fields));
    EXPECT_FALSE(ReadAppFields(array, fields));
}

TEST(AppJson, FieldSetsReadTheirOwnNamesAndEncodings)
{
    ASSERT_EQ(GetACP(), 936u);
    rapidjson::Document ad;
    ASSERT_TRUE(Parse(std::string("{\"name\":\"") + kUtf8Name +
                          "\",\"largeIcon\":\"http://h/i.png\",\"logo\":\"wrong\",\"categoryName\":\"c\","
                          "\"apkSize\":\"12MB\",\"size\":\"wrong\",\"intro\":\"i\",\"download\":\"http://h/a.apk\","
                          "\"jump\":\"http://h/j\"}",
                      ad));
    AppFields f;
    ASSERT_TRUE(ReadAdFields(ad, f));
    EXPECT_EQ(f.name, L"星际矿工");
    EXPECT_EQ(f.icon, L"http://h/i.png");
    EXPECT_EQ(f.category, L"c");
    EXPECT_EQ(f.size, L"12MB");
    EXPECT_EQ(f.intro, L"i");
    EXPECT_EQ(f.download, L"http://h/a.apk");
    EXPECT_EQ(f.jump, L"http://h/j");

    rapidjson::Document app;
    ASSERT_TRUE(Parse(std::string("{\"name\":\"") + kGbkName + "\",\"logo\":\"http://h/l.png\",\"size\":\"12.7M\"}", app));
    ASSERT_TRUE(ReadAppFields(app, f));
    EXPECT_EQ(f.name, L"星际矿工");
    EXPECT_EQ(f.icon, L"http://h/l.png");
    EXPECT_EQ(f.size, L"12.7M");
    EXPECT_EQ(f.download, L"");

    // A character GBK lacks arrives replaced, since set 1 passes through the ANSI code page.
    rapidjson::Document emoji;
    ASSERT_TRUE(Parse("{\"name\":\"a\xF0\x9F\x98\x80" "b\"}", emoji));
    ASSERT_TRUE(ReadAdFields(emoji, f));
    EXPECT_EQ(f.name.find(L'\xD83D'), std::wstring::npos);
    EXPECT_EQ(f.name.front(), L'a');
    EXPECT_EQ(f.name.back(), L'b');
}

TEST(AppJson, ValuesBeyondTheirBuffersAreRefusedNotCut)
{
    std::string longName(5000, 'n');
    std::string name259(259, 'n');
    std::string intro2000(2000, 'i');
    rapidjson::Document doc;
    ASSERT_TRUE(Parse("{\"name\":\"" + name259 + "\",\"intro\":\"" + intro2000 + "\",\"long\":\"" + longName + "\"}", doc));
    std::wstring out = L"old";
    EXPECT_FALSE(ReadJsonString(out, doc, "long", true));
    EXPECT_EQ(out, L"");
    EXPECT_TRUE(ReadJsonString(out, doc, "name", true));
    EXPECT_EQ(out.size(), 259u);
    AppFields f;
    EXPECT_FALSE(ReadAdFields(doc, f));  // the long intro does not fit a list row's 260 units
    EXPECT_TRUE(ReadAdFields(doc, f, kTodayIntroUnits));
    EXPECT_EQ(f.intro.size(), 2000u);
    rapidjson::Document tooLong;
    ASSERT_TRUE(Parse("{\"name\":\"" + std::string(260, 'n') + "\"}", tooLong));
    EXPECT_FALSE(ReadAppFields(tooLong, f));
    EXPECT_EQ(f.name, L"");
}

TEST(GuidText, Is38UpperCaseHexDigitsInBracesAndFresh)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string text = GuidText(NewGuid());
        ASSERT_EQ(text.size(), 38u);
        EXPECT_EQ(text.front(), '{');
        EXPECT_EQ(text.back(), '}');
        for (size_t k = 1; k < 37; ++k) {
            char c = text[k];
            if (k == 9 || k == 14 || k == 19 || k == 24)
                EXPECT_EQ(c, '-') << text;
            else
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        }
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 50u);
    GUID g = {0x0A0B0C0D, 0x0E0F, 0x1011, {0x12, 0x13, 0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03}};
    EXPECT_EQ(GuidText(g), "{0A0B0C0D-0E0F-1011-1213-ABCDEF010203}");
}

TEST(IconTarget, TakesOnlyPlainExtensionsOfTheLastPathSegment)
{
    struct Case {
        const char* url;
        bool ok;
        const char* ext;
    } cases[] = {
        {"http://h/icon.png", true, ".png"},
        {"http://h/a.b/icon.JPEG", true, ".JPEG"},
        {"http://h:8080/a.b/icon", true, ""},
        {"http://h/icon", true, ""},
        {"http://h/icon.png?v=2", false, ""},
        {"http://h/icon.a:b", false, ""},
        {"http://h/icon.x\\y", false, ""},
        {"http://h/icon.", false, ""},
        {"http://h/icon.toolong", false, ""},
    };
    for (const Case& c : cases) {
        std::string ext = "old";
        EXPECT_EQ(IconUrlExtension(c.url, ext), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(ext, c.ext) << c.url;
        }
    }
    std::string target;
    ASSERT_TRUE(MakeIconTarget("C:\\f", "http://h/i.png", target));
    EXPECT_EQ(target.size(), strlen("C:\\f\\") + 38 + 4);
    EXPECT_EQ(target.substr(target.size() - 4), ".png");
    EXPECT_FALSE(MakeIconTarget(std::string(230, 'f'), "http://h/i.png", target));
}

/*
 * Feeds the skin parser text from memory and from files, and checks both the tree it builds and
 * the errors it reports. The good case walks nodes through child and sibling links. The bad cases
 * run from a table through one test body, which wants a message that starts with path and line and
 * a parser left without a root. A file that can't be read is reported by its resolved path alone,
 * with no line.
 */
#include "UiTestHost.h"

#include <support/TempDir.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace UiLib;

TEST(Markup, ReadsElementsAttributesEntitiesAndChineseText)
{
    // UTF-8 bytes with a byte-order mark, as a skin file holds them.
    const char bytes[] =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!-- a comment -->\n"
        "<Window size=\"602,402\">\n"
        "  <Font id=\"0\" name=\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\" size=\"18\"/>\n"
        "  <Label name='la' text=\"a &lt;b&gt; &amp; &quot;c&quot; &#x4E2D;&#25991;\"/>\n"
        "  <Container><![CDATA[raw <text>]]></Container>\n"
        "</Window>\n";
    CMarkup markup;
    // The size leaves out the literal's closing zero byte, which is no part of the document.
    ASSERT_TRUE(markup.LoadFromMem(reinterpret_cast<const BYTE*>(bytes), sizeof(bytes) - 1))
        << Narrow(markup.GetLastErrorMessage());
    CMarkupNode root = markup.GetRoot();
    EXPECT_STREQ(root.GetName(), L"Window");
    EXPECT_STREQ(root.GetAttributeValue(L"size"), L"602,402");
    CMarkupNode font = root.GetChild();
    EXPECT_STREQ(font.GetAttributeValue(L"name"), L"微软雅黑");
    EXPECT_EQ(font.GetLine(), 4);
    CMarkupNode label = font.GetSibling();
    // Covers the named entities and both numeric forms: hexadecimal 4E2D is 中 and decimal 25991 is
    // 文.
    EXPECT_STREQ(label.GetAttributeValue(L"text"), L"a <b> & \"c\" 中文");
    EXPECT_STREQ(label.GetAttributeValue(L"name"), L"la");
    // A missing attribute gives null, not an empty string, so callers can tell the two apart.
    EXPECT_EQ(label.GetAttributeValue(L"missing"), nullptr);
    EXPECT_STREQ(label.GetSibling().GetValue(), L"raw <text>");
    // Walking past the last sibling gives an invalid node that can still be asked.
    EXPECT_FALSE(label.GetSibling().GetSibling().IsValid());
    EXPECT_EQ(root.GetChild(L"Container").GetLine(), 6);
}

// One faulty skin: name becomes the test's name, line is where the error must be reported, and
// what is a piece of the expected message.
struct BrokenSkin {
    const char* name;
    const char* text;
    int line;
    const char* what;
};

void PrintTo(const BrokenSkin& c, std::ostream* os) { *os << c.name; }

class MarkupErrors : public ::testing::TestWithParam<BrokenSkin> {};

TEST_P(MarkupErrors, NamesFileAndLineAndLoadsNothing)
{
    const BrokenSkin& c = GetParam();
    TempDir dir("markup");
    WriteFileBytes(dir.File("broken.xml"), c.text);
    const std::wstring path = Widen(dir.File("broken.xml"));
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromFile(path.c_str()));
    EXPECT_FALSE(markup.IsValid());
    EXPECT_FALSE(markup.GetRoot().IsValid());
    const std::string error = Narrow(markup.GetLastErrorMessage());
    // Position 0 means that the message begins with path:line: and not just contains it.
    EXPECT_EQ(error.find(dir.File("broken.xml") + ":" + std::to_string(c.line) + ": "), 0u) << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Skins, MarkupErrors,
    ::testing::Values(
        BrokenSkin{"unclosedElement", "<Window>\n<Label/>\n", 3, "not closed"},
        BrokenSkin{"wrongEndTag", "<Window>\n  <Label>\n  </Button>\n</Window>", 3, "</Label> expected"},
        BrokenSkin{"unknownEntity", "<Window>\n<Label text=\"&nbsp;\"/></Window>", 2, "unknown entity"},
        BrokenSkin{"attributeTwice", "<Window a=\"1\"\n a=\"2\"/>", 2, "attribute given twice"},
        BrokenSkin{"unquotedValue", "<Window size=602/>", 1, "without quotes"},
        BrokenSkin{"lessThanInValue", "<Window\n\n text=\"a<b\"/>", 3, "'<' inside"},
        BrokenSkin{"invalidUtf8", "<Window>\n<Label text=\"\xC3\x28\"/></Window>", 2, "not valid UTF-8"},
        BrokenSkin{"emptyFile", "", 1, "no root element"},
        BrokenSkin{"twoRoots", "<Window/>\n<Window/>", 2, "after the root"},
        BrokenSkin{"textBeforeRoot", "hello <Window/>", 1, "text before"}),
    [](const ::testing::TestParamInfo<BrokenSkin>& info) { return std::string(info.param.name); });

TEST(Markup, MissingFileIsAnErrorNamingThePath)
{
    CPaintManagerUI::SetResourcePath(L"C:\\no-such-folder");
    CMarkup markup;
    EXPECT_FALSE(markup.LoadFromFile(L".\\VellApp\\ApkItem.xml"));
    // The relative name is joined to the resource path without its leading dot, so the message
    // shows the full path that was tried.
    EXPECT_EQ(Narrow(markup.GetLastErrorMessage()), "C:\\no-such-folder\\VellApp\\ApkItem.xml: cannot be read");
}

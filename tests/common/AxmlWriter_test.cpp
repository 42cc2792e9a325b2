#include "AxmlWriter.h"

#include "AxmlParser.h"
#include "AxmlSample.h"
#include "AxmlTextBuffer.h"
#include "support/AxmlBuilder.h"
#include "support/StreamCapture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using A = AxmlBuilderAttr;

// The printed text, or "<failed>".
std::string Print(const std::string& bytes)
{
    char* text = nullptr;
    size_t length = 0;
    // The marker cannot be mistaken for output, since every expected text starts with the XML
    // declaration.
    if (AxmlWriteXml(&text, &length, bytes.data(), bytes.size()) != 0)
        return "<failed>";
    // Equality also rules out a zero byte in the middle of the text, which would make strlen stop
    // early.
    EXPECT_EQ(strlen(text), length) << "terminated at its length";
    std::string out(text, length);
    free(text);
    return out;
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

TEST(AxmlWriteXml, PrintsTheManifestInItsFixedForm)
{
    // Captured to show that a successful print leaves stderr empty.
    StreamCapture err(stderr);
    EXPECT_EQ(Print(SampleManifest().Build()), kSampleManifestText);
    EXPECT_EQ(err.Text(), "");
}

TEST(AxmlWriteXml, EmptyElementTakesTwoLinesAtOneIndentation)
{
    const std::string bytes = AxmlBuilder()
                                  .StartTag("", "a")
                                  .StartTag("", "b")
                                  .StartTag("", "c")
                                  .EndTag("", "c")
                                  .EndTag("", "b")
                                  .EndTag("", "a")
                                  .Build();
    // Each level adds four spaces, so c at depth two is indented by eight. An element without
    // content still gets a separate end tag, never the short closed form.
    EXPECT_EQ(Print(bytes), std::string(kDeclaration) +
                                "<a >\n"
                                "    <b >\n"
                                "        <c >\n"
                                "        </c>\n"
                                "    </b>\n"
                                "</a>\n");
}

TEST(AxmlWriteXml, OneDeclarationForTheNewestNamespaceOnTheNextTag)
{
    const std::string bytes = AxmlBuilder()
                                  .StartNamespace("tools", "urn:tools")
                                  .StartNamespace("app", "urn:app")
                                  .StartTag("urn:app", "root", {A::Typed("urn:tools", "t", 16, 1)})
                                  .StartTag("", "plain")
                                  .EndTag("", "plain")
                                  .StartNamespace("late", "urn:late")
                                  .StartTag("urn:late", "child", {A::Typed("urn:app", "x", 18, 0)})
                                  .EndTag("urn:late", "child")
                                  .EndNamespace("late", "urn:late")
                                  .EndTag("urn:app", "root")
                                  .Build();
    // Two namespaces are open before the root, but only app, the later one, is declared there;
    // tools still supplies the prefix of its attribute. The declaration is used up by the root, so
    // plain has none, and child declares late because that one was opened after it.
    EXPECT_EQ(Print(bytes), std::string(kDeclaration) +
                                "<app:root xmlns:app=\"urn:app\" tools:t=\"1\" >\n"
                                "    <plain >\n"
                                "    </plain>\n"
                                "    <late:child xmlns:late=\"urn:late\" app:x=\"false\" >\n"
                                "    </late:child>\n"
                                "</app:root>\n");
}

TEST(AxmlWriteXml, WritesValuesAndTextsWithoutEscaping)
{
    const std::string bytes = AxmlBuilder()
                                  .StartTag("", "r", {A::String("", "v", "a\"b&c<d>'e")})
                                  .Text("x < y && z > \"w\"")
                                  .EndTag("", "r")
                                  .Build();
    // Value and text come out character for character. The text node starts at column zero
    // whatever its depth and is followed by one newline.
    EXPECT_EQ(Print(bytes), std::string(kDeclaration) +
                                "<r v=\"a\"b&c<d>'e\" >\n"
                                "x < y && z > \"w\"\n"
                                "</r>\n");
}

TEST(AxmlWriteXml, PiecesLongerThanTheFirstBufferAreKept)
{
    const std::string longValue(100000, 'v');
    const std::string longText(70000, 't');
    const std::string bytes =
        AxmlBuilder().StartTag("", "r", {A::String("", "k", longValue)}).Text(longText).EndTag("", "r").Build();
    // Comparing the complete output shows that growing for a later piece keeps the earlier ones;
    // the different fill letters would reveal a mix-up.
    EXPECT_EQ(Print(bytes), std::string(kDeclaration) + "<r k=\"" + longValue + "\" >\n" + longText + "\n</r>\n");
}

// Nesting as deep as the parser takes prints every level; the indentation alone makes the
// text quadratic in the depth.
TEST(AxmlWriteXml, DeepestNestingPrintsEveryLevel)
{
    AxmlBuilder deep;
    std::string opened;
    std::string closed;
    for (uint32_t level = 0; level < kAxmlMaxDepth; ++level) {
        deep.StartTag("", "d");
        opened += std::string(level * 4, ' ') + "<d >\n";
        closed = std::string(level * 4, ' ') + "</d>\n" + closed;
    }
    for (uint32_t level = 0; level < kAxmlMaxDepth; ++level)
        deep.EndTag("", "d");
    EXPECT_TRUE(Print(deep.Build()) == kDeclaration + opened + closed);
}

// One long string used by many attributes would print far beyond any manifest.
TEST(AxmlWriteXml, TextPastItsLimitFails)
{
    const std::string longValue(60000, 'v');
    std::vector<A> attributes;
    for (int i = 0; i < 400; ++i)
        attributes.push_back(A::String("", "a" + std::to_string(i), longValue));
    const std::string bytes = AxmlBuilder().StartTag("", "r", attributes).EndTag("", "r").Build();
    StreamCapture err(stderr);
    char* text = reinterpret_cast<char*>(0x1);
    size_t length = 77;
    EXPECT_EQ(AxmlWriteXml(&text, &length, bytes.data(), bytes.size()), -1);
    EXPECT_EQ(err.Text(), "Error: the text is longer than its limit.\n");
    EXPECT_EQ(text, reinterpret_cast<char*>(0x1));
    EXPECT_EQ(length, 77u);
}

TEST(AxmlWriteXml, DocumentWithoutChunksIsTheDeclarationAlone)
{
    // A document with no body is a success with short output, not a failure.
    EXPECT_EQ(Print(AxmlBuilder().Build()), kDeclaration);
}

TEST(AxmlWriteXml, MissingOutputPointersFail)
{
    const std::string bytes = SampleManifest().Build();
    size_t length = 0;
    char* text = nullptr;
    // Only one pointer is missing in each call and the document is valid, so the -1 can come from
    // nothing but that pointer.
    EXPECT_EQ(AxmlWriteXml(nullptr, &length, bytes.data(), bytes.size()), -1);
    EXPECT_EQ(AxmlWriteXml(&text, nullptr, bytes.data(), bytes.size()), -1);
}

// ---------------------------------------------------------------------------------------------

class AxmlTextBufferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AxmlTextBufferInit(&buffer), 0); }
    void TearDown() override { AxmlTextBufferFree(&buffer); }
    // Zeroed at construction, because googletest runs TearDown even when SetUp fails, and the free
    // would otherwise see indeterminate fields.
    AxmlTextBuffer buffer{};
};

TEST_F(AxmlTextBufferTest, StartsWithOneStepAndDoubles)
{
    EXPECT_EQ(buffer.capacity, kAxmlTextBufferStep);
    EXPECT_EQ(buffer.used, 0u);
    // A maximum below the free space needs no growth; one equal to it does.
    ASSERT_EQ(AxmlTextBufferAppend(&buffer, kAxmlTextBufferStep - 1, "%s", "abc"), 0);
    EXPECT_EQ(buffer.capacity, kAxmlTextBufferStep);
    ASSERT_EQ(AxmlTextBufferAppend(&buffer, kAxmlTextBufferStep - 3, "%s", "d"), 0);
    EXPECT_EQ(buffer.capacity, 2 * kAxmlTextBufferStep);
    ASSERT_EQ(AxmlTextBufferAppend(&buffer, 3 * kAxmlTextBufferStep, "%d", 5), 0);
    EXPECT_EQ(buffer.capacity, 4 * kAxmlTextBufferStep);
    ASSERT_EQ(AxmlTextBufferAppend(&buffer, 5 * kAxmlTextBufferStep, "%s", "e"), 0);
    EXPECT_EQ(buffer.capacity, 8 * kAxmlTextBufferStep);
    EXPECT_EQ(buffer.used, 6u);
    EXPECT_STREQ(buffer.data, "abcd5e");
}

TEST_F(AxmlTextBufferTest, PieceLongerThanItsMaximumIsNotKept)
{
    ASSERT_EQ(AxmlTextBufferAppend(&buffer, 8, "%s", "keep"), 0);
    StreamCapture err(stderr);
    // Eight characters do not fit a maximum of 5. The piece is dropped whole, not shortened, and
    // the text must still end after the earlier four characters.
    EXPECT_EQ(AxmlTextBufferAppend(&buffer, 5, "%s", "too long"), -1);
    EXPECT_EQ(err.Text(), "Error: length more than expected.\n");
    EXPECT_EQ(buffer.used, 4u);
    EXPECT_STREQ(buffer.data, "keep");
    // A refused append does not spoil the buffer: the next one continues at offset 4.
    ASSERT_EQ(AxmlTextBufferAppend(&buffer, 8, "%s", "!"), 0);
    EXPECT_STREQ(buffer.data, "keep!");
}

// A piece that could take the text past its limit is not kept, and nothing after it is.
TEST_F(AxmlTextBufferTest, MaximumPastTheLimitFillsTheBuffer)
{
    for (const size_t maximum : {static_cast<size_t>(-1), kAxmlTextLimit}) {
        AxmlTextBuffer fresh{};
        ASSERT_EQ(AxmlTextBufferInit(&fresh), 0);
        ASSERT_EQ(AxmlTextBufferAppend(&fresh, 8, "%s", "keep"), 0);
        StreamCapture err(stderr);
        EXPECT_EQ(AxmlTextBufferAppend(&fresh, maximum, "%s", "x"), -1);
        EXPECT_TRUE(fresh.full);
        EXPECT_EQ(AxmlTextBufferAppend(&fresh, 8, "%s", "y"), -1);
        EXPECT_EQ(err.Text(), "");
        EXPECT_STREQ(fresh.data, "keep");
        EXPECT_EQ(fresh.capacity, kAxmlTextBufferStep);
        AxmlTextBufferFree(&fresh);
    }
}

}  // namespace

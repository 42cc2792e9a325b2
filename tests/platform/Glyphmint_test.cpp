// Glyphmint.dll, loaded by name and called through its shared declaration: the bitmap it
// writes is read back by zbarimg.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

#include "ArgText.h"
#include "GlyphmintBinding.h"
#include "support/StandinStateRoot.h"
#include "support/UnixCommand.h"

namespace {

// The name under which the state root keeps this library's call log and script.
constexpr char kLibrary[] = "glyphmint";

uint32_t Le32(const std::string& bytes, size_t at)
{
    // memcpy allows any offset, aligned or not, and the result relies on a little-endian machine.
    // The caller must make sure that four bytes exist at that offset.
    uint32_t value = 0;
    memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t Le16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    memcpy(&value, bytes.data() + at, 2);
    return value;
}

// zbarimg's reading of the bitmap, without the line end it adds.
std::string Decode(const std::string& bmpPath, const std::string& scratch)
{
    std::string output, errors;
    // A failure is returned as text in angle brackets, so the comparison in the test fails and
    // shows the reason at once.
    if (!RunUnixShell("/usr/bin/zbarimg --raw -q " + ShellQuote(UnixPathOf(bmpPath)), scratch, output, &errors))
        return "<zbarimg did not run>";
    if (output.empty())
        return "<nothing read: " + errors + ">";
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

void ExpectSaneBitmap(const std::string& path)
{
    const std::string bmp = ReadFileBytes(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header. The reads below stay
    // within them, so this check has to come first.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), bmp.size());
    EXPECT_EQ(Le32(bmp, 10), 54u);
    const uint32_t width = Le32(bmp, 18), height = Le32(bmp, 22);
    EXPECT_EQ(width, height);
    // The smallest QR code has 21 modules a side, so this asks for at least two pixels per module.
    EXPECT_GE(width, 21u * 2);
    EXPECT_EQ(Le16(bmp, 28), 24);
    // Rows of three bytes per pixel are padded to a multiple of four. A width of 42 gives 126
    // bytes, padded to 128; 42 such rows and the headers make 5430 bytes.
    EXPECT_EQ(bmp.size(), 54u + ((width * 3 + 3) & ~3u) * height);
}

class Glyphmint : public ::testing::Test {
protected:
    // Declared before library, so the state root exists when the binding is constructed and is
    // still there when it is destroyed.
    StandinStateRoot root{"glyphmint"};
    GlyphmintBinding library;
};

TEST_F(Glyphmint, ExportResolvesByName)
{
    ASSERT_TRUE(library.Loaded());
    EXPECT_NE(library.qrMain, nullptr);
}

struct QrText {
    const char* name;
    std::string ansi;      // what the app page passes
    std::string expected;  // what a scanner reads, UTF-8
    // Set where the bytes mean the expected characters only under code page 936.
    bool needsGbk;
};

void PrintTo(const QrText& c, std::ostream* os)
{
    *os << c.name;
}

class GlyphmintText : public Glyphmint, public ::testing::WithParamInterface<QrText> {};

TEST_P(GlyphmintText, ZbarimgReadsBackTheExactText)
{
    const QrText& c = GetParam();
    if (c.needsGbk) {
        ASSERT_EQ(GetACP(), 936u);
    }
    // The app page names the bitmap after the app, in the ANSI code page.
    const std::string path = root.Path() + "\\" + (c.needsGbk ? "\xD3\xCE\xCF\xB7" : "game") + ".bmp";
    ASSERT_EQ(library.QRmain(c.ansi.c_str(), path.c_str()), 0);
    ExpectSaneBitmap(path);
    EXPECT_EQ(Decode(path, root.Path()), c.expected);
    // No file with the added ".new" may remain beside the finished bitmap.
    EXPECT_FALSE(FileExists(path + ".new"));

    // One call must leave exactly one log entry, with both arguments in the form ArgText gives
    // them.
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].exportName, "QRmain");
    EXPECT_EQ(calls[0].args, ArgText(c.ansi.c_str()) + ", " + ArgText(path.c_str()));
    EXPECT_EQ(calls[0].result, "0");
}

// The prefix of the long link has 18 characters, and 232 more make 250. In the GBK case the two
// strings hold the same characters in different encodings, so the text must have been converted to
// UTF-8 before it was encoded.
INSTANTIATE_TEST_SUITE_P(Texts, GlyphmintText,
    ::testing::Values(
        QrText{"short_link", "http://127.0.0.1/down/4135/1.html", "http://127.0.0.1/down/4135/1.html", false},
        QrText{"link_of_250_characters", "http://dl.example/" + std::string(232, 'a'),
               "http://dl.example/" + std::string(232, 'a'), false},
        QrText{"gbk_text", "http://dl.example/\xCF\xC2\xD4\xD8/\xD3\xCE\xCF\xB7.apk",
               "http://dl.example/\xE4\xB8\x8B\xE8\xBD\xBD/\xE6\xB8\xB8\xE6\x88\x8F.apk", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Glyphmint, ReplacesAnExistingBitmap)
{
    const std::string path = root.Path() + "\\again.bmp";
    // Three bytes that are no bitmap, so a successful reading proves that the old content is gone.
    WriteFileBytes(path, "old");
    ASSERT_EQ(library.QRmain("second", path.c_str()), 0);
    EXPECT_EQ(Decode(path, root.Path()), "second");
}

struct BadCall {
    const char* name;
    const char* text;
    const char* file;  // under the root; NULL for a NULL path
};

void PrintTo(const BadCall& c, std::ostream* os)
{
    *os << c.name;
}

class GlyphmintBad : public Glyphmint, public ::testing::WithParamInterface<BadCall> {};

TEST_P(GlyphmintBad, FailsWritesNothingAndLogsTheCall)
{
    const BadCall& c = GetParam();
    // For the null path this string stays empty and is not passed on; the file checks are skipped
    // as well.
    const std::string path = c.file ? root.Path() + "\\" + c.file : std::string();
    EXPECT_EQ(library.QRmain(c.text, c.file ? path.c_str() : nullptr), -1);
    if (c.file) {
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileExists(path + ".new"));
    }
    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 1u);
    // A reason in brackets may follow the number, as in "-1 (scripted)", so just the start is
    // compared.
    EXPECT_EQ(calls[0].result.substr(0, 2), "-1");
}

// One byte over the limit of 2048. BadCall keeps a bare pointer to the text, so the string has to
// outlive the cases and cannot be a temporary.
const std::string kTooLong(2049, 'x');

INSTANTIATE_TEST_SUITE_P(Cases, GlyphmintBad,
    ::testing::Values(
        BadCall{"null_text", nullptr, "a.bmp"},
        BadCall{"empty_text", "", "a.bmp"},
        BadCall{"null_path", "text", nullptr},
        BadCall{"missing_folder", "text", "no\\such\\folder\\a.bmp"},
        BadCall{"text_over_2048_bytes", kTooLong.c_str(), "a.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Glyphmint, ScriptedResultWritesNothingAndAMalformedScriptFails)
{
    const std::string path = root.Path() + "\\scripted.bmp";
    // The script holds a single result, which the first call uses up without drawing anything; the
    // second call then does the real work.
    root.WriteScript(kLibrary, "[results]\nQRmain=-1\n");
    EXPECT_EQ(library.QRmain("text", path.c_str()), -1);
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(library.QRmain("text", path.c_str()), 0);  // the queue is empty again
    EXPECT_TRUE(FileExists(path));

    // The section's closing bracket is missing. The call must fail and still be logged, with the
    // reason.
    root.WriteScript(kLibrary, "[results\n");
    EXPECT_EQ(library.QRmain("text", path.c_str()), -1);

    const std::vector<CallLogEntry> calls = root.Calls(kLibrary);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].result, "-1 (scripted)");
    EXPECT_EQ(calls[1].result, "0");
    EXPECT_EQ(calls[2].result, "-1 (script.ini malformed)");
}

}  // namespace

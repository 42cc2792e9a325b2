// Truncated and corrupted manifests, placed against a no-access page: any read outside the
// buffer faults, and every call must end in one of its documented failures.
#include "AxmlParser.h"

#include "AxmlSample.h"
#include "AxmlWriter.h"
#include "support/GuardedBuffer.h"
#include "support/StreamCapture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Being volatile, this forces the compiler to keep each store, and with it the strlen that reads
// the text up to its terminator.
volatile size_t sink;

// A null pointer ends only this function, before strlen could crash on it; the walk that called it
// goes on.
void Touch(const char* text)
{
    ASSERT_NE(text, nullptr);
    sink = sink + strlen(text);
}

// Walks the document through every accessor and gives its last event, or -1 when AxmlOpen
// refused the buffer.
int Walk(const unsigned char* data, size_t size)
{
    AxmlParser* p = AxmlOpen(data, size);
    if (!p)
        return -1;
    // For 240 bytes the limit is 240 / 24 + 4 = 14 steps, so a parser that stops advancing ends as
    // a test failure instead of a hang.
    const size_t limit = size / 24 + 4;  // every event but the first consumes a chunk of 24 bytes or more
    size_t steps = 0;
    AxmlEvent e;
    do {
        e = AxmlNext(p);
        // The accessors are called after every event, the end and the error included, so they must
        // return a real string in those states too.
        Touch(AxmlTagName(p));
        Touch(AxmlTagPrefix(p));
        Touch(AxmlText(p));
        Touch(AxmlNsPrefix(p));
        Touch(AxmlNsUri(p));
        AxmlTakeNewNamespace(p);
        const uint32_t count = AxmlAttrCount(p);
        // The index runs one past the last attribute on purpose: prefix and name must still be
        // strings there, while the value must be null.
        for (uint32_t i = 0; i <= count; ++i) {
            Touch(AxmlAttrPrefix(p, i));
            Touch(AxmlAttrName(p, i));
            char* value = AxmlAttrValueText(p, i);
            if (i < count)
                Touch(value);
            else
                EXPECT_EQ(value, nullptr);
            // The value text belongs to the caller; freeing the null from the extra index does
            // nothing.
            free(value);
        }
    } while (e != AE_DOC_END && e != AE_ERROR && ++steps < limit);
    // A final event leaves the loop before steps is incremented, so steps reaches the limit only
    // when the walk was cut off.
    EXPECT_LT(steps, limit) << "the document never ended";
    // The count comes straight from the parsed pool, so a corrupted document that still opens is
    // tested with its own idea of the count, plus one index beyond it.
    const uint32_t strings = p->pool->count;
    for (uint32_t i = 0; i <= strings; ++i)
        Touch(AxmlStringAt(p, i));
    Touch(AxmlStringAt(p, kAxmlNoIndex));
    EXPECT_EQ(AxmlClose(p), 0);
    return e;
}

// AxmlWriteXml's result; a text must be terminated at its length.
int Write(const unsigned char* data, size_t size)
{
    char* text = nullptr;
    size_t length = 0;
    const int result = AxmlWriteXml(&text, &length, data, size);
    if (result == 0) {
        EXPECT_EQ(strlen(text), length);
        free(text);
    }
    return result;
}

// memcpy allows any offset, aligned or not, and writes in the host's byte order. The caller must
// make sure that four bytes exist from that offset on.
void SetWord(std::string& bytes, size_t at, uint32_t word) { memcpy(&bytes[at], &word, 4); }

// Every line written to stderr must be one of the failure texts.
void ExpectOnlyErrorLines(const std::string& captured)
{
    std::istringstream lines(captured);
    std::string line;
    size_t bad = 0;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the start of the line. At most
        // three bad lines are reported, so a broken sweep does not flood the log.
        if (line.rfind("Error: ", 0) != 0 && ++bad <= 3)
            ADD_FAILURE() << "stderr line: " << line;
    }
}

class AxmlSweep : public ::testing::TestWithParam<GuardedBuffer::Placement> {
protected:
    // A corrupted document (changed at offset at) is walked and rewritten to an end or a failure.
    void ExpectReadAndWrittenSafely(const std::string& bad, size_t at) const
    {
        GuardedBuffer buffer(bad, GetParam());
        const int last = Walk(buffer.Data(), buffer.Size());
        // All three outcomes are accepted because a changed byte may be harmless, for instance
        // inside a string. Any other event means that the walk hit its step limit.
        EXPECT_TRUE(last == -1 || last == AE_DOC_END || last == AE_ERROR) << at;
        const int written = Write(buffer.Data(), buffer.Size());
        EXPECT_TRUE(written == 0 || written == -1) << at;
    }

    // Declared before the bytes because members are initialised in that order and the next one
    // calls Build on it.
    AxmlBuilder builder = SampleManifest();
    std::string valid = builder.Build();
};

TEST_P(AxmlSweep, TruncatedAtEveryOffsetFailsUnlessCutBetweenBodyChunks)
{
    const std::vector<size_t> boundaries = builder.BodyBoundaries();
    // The last boundary has to be the end of the document, or the uncut file at the final n would
    // be expected to fail.
    ASSERT_EQ(boundaries.back(), valid.size());
    StreamCapture err(stderr);
    for (size_t n = 0; n <= valid.size(); ++n) {
        std::string cut = valid.substr(0, n);
        if (n >= 8)
            SetWord(cut, 4, static_cast<uint32_t>(n));  // the header agrees, so the cut is met further on
        GuardedBuffer buffer(cut, GetParam());
        const int last = Walk(buffer.Data(), buffer.Size());
        const int written = Write(buffer.Data(), buffer.Size());
        // Before the first boundary the parser refuses to open. A cut exactly on a boundary is a
        // complete document even with elements still open, so unbalanced tags are no error. A cut
        // inside a chunk opens, then fails on the way.
        if (n < boundaries.front()) {
            EXPECT_EQ(last, -1) << "cut at " << n;
            EXPECT_EQ(written, -1) << "cut at " << n;
        } else if (std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end()) {
            EXPECT_EQ(last, AE_DOC_END) << "cut at " << n;
            EXPECT_EQ(written, 0) << "cut at " << n;
        } else {
            EXPECT_EQ(last, AE_ERROR) << "cut at " << n;
            EXPECT_EQ(written, -1) << "cut at " << n;
        }
    }
    ExpectOnlyErrorLines(err.Text());
}

TEST_P(AxmlSweep, TruncatedWithoutFixingTheSizeIsAnIncompleteFile)
{
    // The header still states the full size, so each shorter buffer is refused at once. The step
    // of 7 visits odd and even lengths: 8, 15, 22 and so on.
    for (size_t n = 8; n < valid.size(); n += 7) {
        GuardedBuffer buffer(valid.substr(0, n), GetParam());
        // A new capture for each cut, because the message is compared exactly and must appear
        // once.
        StreamCapture err(stderr);
        EXPECT_EQ(AxmlOpen(buffer.Data(), buffer.Size()), nullptr);
        EXPECT_EQ(err.Text(), "Error: not complete file.\n") << "cut at " << n;
    }
}

TEST_P(AxmlSweep, CorruptedBytesNeverLeadOutsideTheBuffer)
{
    const unsigned char values[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    StreamCapture err(stderr);
    for (size_t at = 8; at < valid.size(); ++at) {  // the header's own words are covered above
        for (unsigned char v : values) {
            std::string bad = valid;
            // Writing the value already there would only test the valid document again.
            if (static_cast<unsigned char>(bad[at]) == v)
                continue;
            bad[at] = static_cast<char>(v);
            ExpectReadAndWrittenSafely(bad, at);
        }
    }
    ExpectOnlyErrorLines(err.Text());
}

TEST_P(AxmlSweep, CorruptedWordsNeverLeadOutsideTheBuffer)
{
    const uint32_t values[] = {0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x00010000, 0x0000FFFF};
    StreamCapture err(stderr);
    // The bound keeps all four bytes of SetWord inside the string; the last word tried ends at or
    // just before the end.
    for (size_t at = 8; at + 4 <= valid.size(); at += 2) {  // aligned and between two units
        for (uint32_t v : values) {
            std::string bad = valid;
            SetWord(bad, at, v);
            ExpectReadAndWrittenSafely(bad, at);
        }
    }
    ExpectOnlyErrorLines(err.Text());
}

// Repeats the byte sweep on the other string encoding. The results are dropped here, so what
// counts is that nothing faults, the checks inside Walk and Write hold and stderr has only failure
// lines.
TEST_P(AxmlSweep, Utf8PoolCorruptedBytesNeverLeadOutsideTheBuffer)
{
    const std::string utf8 = SampleManifest(AxmlBuilder::Encoding::Utf8).Build();
    StreamCapture err(stderr);
    for (size_t at = 8; at < utf8.size(); ++at) {
        for (unsigned char v : {0x00, 0x7F, 0x80, 0xFF}) {
            std::string bad = utf8;
            bad[at] = static_cast<char>(v);
            GuardedBuffer buffer(bad, GetParam());
            Walk(buffer.Data(), buffer.Size());
            Write(buffer.Data(), buffer.Size());
        }
    }
    ExpectOnlyErrorLines(err.Text());
}

std::string PlacementName(const ::testing::TestParamInfo<GuardedBuffer::Placement>& info)
{
    return info.param == GuardedBuffer::kGuardAfter ? "GuardAfter" : "GuardBefore";
}

// Runs every test of the suite once per placement, with the placement's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Placements, AxmlSweep,
                         ::testing::Values(GuardedBuffer::kGuardAfter, GuardedBuffer::kGuardBefore), PlacementName);

}  // namespace

/*
 * Checks how the zip reader turns Unix and DOS times into FILETIME values and how an entry's extra
 * field overrides them. Expected values come from the helpers in ZipTestSupport.h, so the reader
 * is not measured against itself. The plain tests cover a single conversion, including refused
 * input and the zero date. The parameterised ones first set the DOS time and then apply an extra
 * field, the order in which ApplyExtendedTimes is meant to find the entry. What the field does not
 * supply must keep the DOS time.
 */
#include "ZipTimes.h"

#include "ZipTestSupport.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The three times differ from each other and from the DOS time below, so a value stored in the
// wrong member shows up.
constexpr int32_t kModified = 1400000000;  // 2014-05-13 16:53:20 UTC
constexpr int32_t kAccessed = 1500000000;
constexpr int32_t kCreated = 1300000000;
// The date packs years since 1980, month and day into 7, 4 and 5 bits: 35, 7, 7. The time packs
// hours, minutes and two-second units into 5, 6 and 5 bits: 12, 34, 18, hence 36 seconds.
constexpr uint16_t kDate = 0x46E7;  // 2015-07-07
constexpr uint16_t kTime = 0x6452;  // 12:34:36

TEST(ZipTimes, UnixTimeIsUtc)
{
    FILETIME time = {};
    ASSERT_TRUE(UnixTimeToFileTime(kModified, &time));
    EXPECT_EQ(Ticks(time), UnixTicks(kModified));
    // Zero is a valid time, the start of 1970, and must not be taken for a missing one.
    ASSERT_TRUE(UnixTimeToFileTime(0, &time));
    EXPECT_EQ(Ticks(time), UnixTicks(0));
}

TEST(ZipTimes, RefusedUnixTimeLeavesTheTarget)
{
    // Arbitrary values that a refused conversion must leave as they are.
    FILETIME time = {123, 456};
    EXPECT_FALSE(UnixTimeToFileTime(-1, &time));
    EXPECT_EQ(time.dwLowDateTime, 123u);
    EXPECT_EQ(time.dwHighDateTime, 456u);
}

TEST(ZipTimes, DosTimeGoesIntoAllThree)
{
    ZipEntryInfo info;
    // Filled with a pattern so that a time the function failed to write cannot look right by
    // chance.
    memset(&info, 0xCC, sizeof info);
    // The date goes into the upper 16 bits and the time into the lower, here 0x46E76452.
    SetDosTimes((static_cast<uint32_t>(kDate) << 16) | kTime, &info);
    EXPECT_EQ(Ticks(info.modificationTime), DosTicks(kDate, kTime));
    EXPECT_EQ(Ticks(info.accessTime), DosTicks(kDate, kTime));
    EXPECT_EQ(Ticks(info.creationTime), DosTicks(kDate, kTime));
}

// Real APKs carry DOS date 0, which is no date: the times are zero, never left over bytes.
TEST(ZipTimes, DosDateZeroGivesZeroTimes)
{
    ZipEntryInfo info;
    memset(&info, 0xCC, sizeof info);
    SetDosTimes(0, &info);
    EXPECT_EQ(Ticks(info.modificationTime), 0u);
    EXPECT_EQ(Ticks(info.accessTime), 0u);
    EXPECT_EQ(Ticks(info.creationTime), 0u);
}

struct ExtraCase {
    const char* name;
    std::string field;
    uint64_t modified;  // expected ticks; 0 stands for the DOS time
    uint64_t accessed;
    uint64_t created;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const ExtraCase& c, std::ostream* os) { *os << c.name; }

class ExtendedTimes : public ::testing::TestWithParam<ExtraCase> {};

TEST_P(ExtendedTimes, ReplaceOnlyThePresentTimes)
{
    const ExtraCase& c = GetParam();
    ZipEntryInfo info = {};
    // Comes first because it writes all three times; run afterwards it would wipe out what the
    // extra field supplied.
    SetDosTimes((static_cast<uint32_t>(kDate) << 16) | kTime, &info);
    ApplyExtendedTimes(reinterpret_cast<const unsigned char*>(c.field.data()), c.field.size(), &info);
    const uint64_t dos = DosTicks(kDate, kTime);
    EXPECT_EQ(Ticks(info.modificationTime), c.modified ? c.modified : dos);
    EXPECT_EQ(Ticks(info.accessTime), c.accessed ? c.accessed : dos);
    EXPECT_EQ(Ticks(info.creationTime), c.created ? c.created : dos);
}

// A block with a different id, which the parser has to step over by its size to reach the time
// block behind it.
const std::string kOtherBlock = ZipWriter::ExtraBlock(0xCAFE, "xyz");

// A time block is a 2-byte id, a 2-byte size, one byte of flags and 4 bytes per time. Cut to 11
// bytes, "blockOverrunsField" keeps the first time, which ends at byte 9, and half of the second.
// "headerOnly" is the id 0x5455 in little-endian order with no size after it. In "refusedTime" the
// -1 is rejected, yet the access time behind it still counts.
INSTANTIATE_TEST_SUITE_P(
    Zip, ExtendedTimes,
    ::testing::Values(
        ExtraCase{"none", "", 0, 0, 0},
        ExtraCase{"modificationOnly", ZipWriter::ExtendedTime(1, {kModified}), UnixTicks(kModified), 0, 0},
        ExtraCase{"allThree", ZipWriter::ExtendedTime(7, {kModified, kAccessed, kCreated}), UnixTicks(kModified),
                  UnixTicks(kAccessed), UnixTicks(kCreated)},
        ExtraCase{"accessOnly", ZipWriter::ExtendedTime(2, {kAccessed}), 0, UnixTicks(kAccessed), 0},
        ExtraCase{"afterAnotherBlock", kOtherBlock + ZipWriter::ExtendedTime(1, {kModified}), UnixTicks(kModified),
                  0, 0},
        ExtraCase{"onlyTheFirstCounts",
                  ZipWriter::ExtendedTime(1, {kModified}) +
                      ZipWriter::ExtendedTime(7, {kAccessed, kAccessed, kAccessed}),
                  UnixTicks(kModified), 0, 0},
        // Flags announce three times, the block holds one: the missing ones are not read.
        ExtraCase{"shortBlock", ZipWriter::ExtendedTime(7, {kModified}), UnixTicks(kModified), 0, 0},
        // The block claims more data than the field holds: only the field is read.
        ExtraCase{"blockOverrunsField", ZipWriter::ExtendedTime(3, {kModified, kAccessed}).substr(0, 11),
                  UnixTicks(kModified), 0, 0},
        ExtraCase{"emptyBlock", ZipWriter::ExtraBlock(0x5455, ""), 0, 0, 0},
        ExtraCase{"refusedTime", ZipWriter::ExtendedTime(3, {-1, kAccessed}), 0, UnixTicks(kAccessed), 0},
        ExtraCase{"headerOnly", std::string("UT", 2), 0, 0, 0}),
    [](const ::testing::TestParamInfo<ExtraCase>& info) { return std::string(info.param.name); });

}  // namespace

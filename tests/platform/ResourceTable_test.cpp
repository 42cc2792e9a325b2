// The resources.arsc reader of the device helper stand-in, on tables built in the test.
#include <gtest/gtest.h>

#include <string>

#include "ResourceTable.h"
#include "support/ArscBuilder.h"
#include "support/GuardedBuffer.h"

namespace {

// In an ArscConfig the first field is the density, the second the language and the third the
// minimum SDK level. Zero or empty leaves that axis open, so kDefault fits every device.
const ArscConfig kDefault{};
const ArscConfig kChinese{0, "zh", 0};

// Nothing is copied here: the view points into the string's own buffer. The string must outlive
// it, which is why each test keeps the result of Build() in a named local.
ByteView View(const std::string& bytes)
{
    return ByteView(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool AnyEntry(const std::string&)
{
    return true;
}

// One way of encoding a table. The parameterised tests run once per layout with the same
// resources, so a result that depends on the encoding shows up as a failure of one layout only.
struct Layout {
    const char* name;
    ArscBuilder::Pool pool;
    ArscBuilder::Offsets offsets;
    bool compact;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class ResourceTableLayout : public ::testing::TestWithParam<Layout> {
protected:
    ArscBuilder Builder() const
    {
        return ArscBuilder(0x7F, GetParam().pool, GetParam().offsets, GetParam().compact);
    }
};

TEST_P(ResourceTableLayout, LabelIsTheDefaultConfigurationsTextWhereverItStands)
{
    ArscBuilder arsc = Builder();
    // The Chinese text goes in before the default one, so a reader that takes the first value it
    // meets would return the wrong label.
    arsc.String("string", 0, kChinese, "\xE6\xB8\xB8\xE6\x88\x8F");  // 游戏
    const uint32_t label = arsc.String("string", 0, kDefault, "Game");
    // Index 3 leaves entries 1 and 2 of the type without a value, which gives the lookup of entry
    // 1 below a hole to hit.
    const uint32_t chineseOnly = arsc.String("string", 3, kChinese, "\xE4\xB8\xAD");
    const std::string bytes = arsc.Build();

    ResourceTable table;
    ASSERT_TRUE(table.Parse(View(bytes)));
    std::string text;
    ASSERT_TRUE(table.Label(label, text));
    EXPECT_EQ(text, "Game");
    ASSERT_TRUE(table.Label(chineseOnly, text));  // no default: the one there is
    EXPECT_EQ(text, "\xE4\xB8\xAD");
    EXPECT_FALSE(table.Label(arsc.Id("string", 1), text));
    // Here the type byte is 0x7F, and the table holds only the type "string", so the lookup has to
    // stop at the type and not at the entry.
    EXPECT_FALSE(table.Label(0x7F7F0000, text));
}

TEST_P(ResourceTableLayout, IconIsTheDensestBitmapBehindAliases)
{
    ArscBuilder arsc = Builder();
    // The densities go in as 160, 480, 240, so neither the first nor the last bitmap is the right
    // answer.
    arsc.String("mipmap", 2, ArscConfig{160, "", 0}, "res/mipmap-mdpi/ic.png");
    arsc.String("mipmap", 2, ArscConfig{480, "", 0}, "res/mipmap-xxhdpi/ic.png");
    arsc.String("mipmap", 2, ArscConfig{240, "", 0}, "res/mipmap-hdpi/ic.png");
    // 0xFFFE is the density value for "any". It is the largest number of the four, so a plain
    // maximum would pick this XML drawable over the 480 bitmap.
    const uint32_t mipmap = arsc.String("mipmap", 2, ArscConfig{0xFFFE, "", 26}, "res/mipmap-anydpi-v26/ic.xml");
    const uint32_t alias = arsc.Reference("drawable", 0, kDefault, mipmap);
    const std::string bytes = arsc.Build();

    ResourceTable table;
    ASSERT_TRUE(table.Parse(View(bytes)));
    std::string entry;
    ASSERT_TRUE(table.Icon(mipmap, AnyEntry, entry));
    EXPECT_EQ(entry, "res/mipmap-xxhdpi/ic.png");
    ASSERT_TRUE(table.Icon(alias, AnyEntry, entry));
    EXPECT_EQ(entry, "res/mipmap-xxhdpi/ic.png");
    // Only the variants that are entries of the APK count.
    ASSERT_TRUE(table.Icon(mipmap, [](const std::string& e) { return e.find("-hdpi/") != std::string::npos; }, entry));
    // The filter's leading hyphen matters: "-hdpi/" does not occur in "mipmap-xxhdpi/", so only
    // the 240 variant passes and the denser 480 one is out of the running.
    EXPECT_EQ(entry, "res/mipmap-hdpi/ic.png");
    // With the bitmaps filtered out, the XML variant is still a valid answer. It ranks last but is
    // not excluded.
    ASSERT_TRUE(table.Icon(mipmap, [](const std::string& e) { return e.find(".xml") != std::string::npos; }, entry));
    EXPECT_EQ(entry, "res/mipmap-anydpi-v26/ic.xml");
    EXPECT_FALSE(table.Icon(mipmap, [](const std::string&) { return false; }, entry));
}

// The layouts vary the string pool, the form of the entry offsets and the compact entries. Each
// name becomes part of a test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ResourceTableLayout,
    ::testing::Values(
        Layout{"utf8_dense", ArscBuilder::Pool::Utf8, ArscBuilder::Offsets::Dense32, false},
        Layout{"utf16_dense", ArscBuilder::Pool::Utf16, ArscBuilder::Offsets::Dense32, false},
        Layout{"utf8_sparse", ArscBuilder::Pool::Utf8, ArscBuilder::Offsets::Sparse, false},
        Layout{"utf16_offset16", ArscBuilder::Pool::Utf16, ArscBuilder::Offsets::Dense16, false},
        Layout{"utf8_compact", ArscBuilder::Pool::Utf8, ArscBuilder::Offsets::Dense32, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceTable, ReferenceChainsResolveAndLoopsEnd)
{
    ArscBuilder arsc;
    const uint32_t text = arsc.String("string", 0, kDefault, "Named");
    const uint32_t second = arsc.Reference("string", 1, kDefault, text);
    const uint32_t first = arsc.Reference("string", 2, kDefault, second);
    // Id() names entry 3 before it has a value, so entry 4 can point to it. Giving entry 3 a
    // reference to entry 4 then closes the loop 3 -> 4 -> 3.
    const uint32_t loopA = arsc.Id("string", 3);
    const uint32_t loopB = arsc.Reference("string", 4, kDefault, loopA);
    arsc.Reference("string", 3, kDefault, loopB);
    // A bag holds a set of attributes and no single value, so there is no text to return for it.
    const uint32_t bag = arsc.Bag("style", 0, kDefault);
    const std::string bytes = arsc.Build();

    ResourceTable table;
    ASSERT_TRUE(table.Parse(View(bytes)));
    std::string label;
    ASSERT_TRUE(table.Label(first, label));
    EXPECT_EQ(label, "Named");
    EXPECT_FALSE(table.Label(loopA, label));
    EXPECT_FALSE(table.Icon(loopA, AnyEntry, label));
    EXPECT_FALSE(table.Label(bag, label));
}

TEST(ResourceTable, LongStringsUseTwoUnitLengths)
{
    for (ArscBuilder::Pool pool : {ArscBuilder::Pool::Utf8, ArscBuilder::Pool::Utf16}) {
        // A UTF-8 pool stores a length up to 127 in one byte, so 300 (0x012C) becomes 0x81 0x2C. A
        // UTF-16 pool stores up to 32767 in one unit, so 40000 (0x9C40) becomes 0x8000 0x9C40. Two
        // bytes reach only 32767, hence the shorter text for UTF-8.
        ArscBuilder arsc(0x7F, pool);
        const std::string longText(40000, 'x');
        const uint32_t id = arsc.String("string", 0, kDefault, pool == ArscBuilder::Pool::Utf8 ? std::string(300, 'y')
                                                                                              : longText);
        const std::string bytes = arsc.Build();
        ResourceTable table;
        ASSERT_TRUE(table.Parse(View(bytes)));
        std::string text;
        ASSERT_TRUE(table.Label(id, text));
        EXPECT_EQ(text.size(), pool == ArscBuilder::Pool::Utf8 ? 300u : 40000u);
    }
}

TEST(ResourceTable, ManifestReferenceTexts)
{
    uint32_t id = 0;
    // An accepted text is "@" followed by exactly eight hex digits whose package byte is 7F. The
    // refused ones each break one part: framework package 01, no "@", six digits, or letters that
    // are not hex.
    EXPECT_TRUE(ParseAppReference("@7F0B0001", id));
    EXPECT_EQ(id, 0x7F0B0001u);
    EXPECT_FALSE(ParseAppReference("@android:01040000", id));
    EXPECT_FALSE(ParseAppReference("@01040000", id));
    EXPECT_FALSE(ParseAppReference("My App", id));
    EXPECT_FALSE(ParseAppReference("@7F0B00", id));
    EXPECT_FALSE(ParseAppReference("@7F0B00GZ", id));
}

std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(static_cast<uint16_t>(v & 0xFFFF)) + Le16(static_cast<uint16_t>(v >> 16)); }

// A 100-byte table whose one sparse type chunk claims 0x40000001 entries: four bytes of
// offsets for each would wrap to 4 bytes in all.
std::string SparseTableWithAHugeCount()
{
    std::string type = Le16(0x0201) + Le16(24) + Le32(48) + std::string{1, 1} + Le16(0) + Le32(0x40000001) + Le32(32) +
                       Le32(4);                                     // config: its size alone
    type += Le16(0) + Le16(0) + Le32(0);                            // entry 0 at offset 0, padding
    type += Le16(8) + Le16(0) + Le32(0) + Le16(8) + std::string{0, 3} + Le32(0);  // a string value
    const std::string package = Le16(0x0200) + Le16(12) + Le32(static_cast<uint32_t>(12 + type.size())) + Le32(0x7F);
    const std::string pool = Le16(0x0001) + Le16(28) + Le32(28) + Le32(0) + Le32(0) + Le32(0x100) + Le32(0) + Le32(0);
    const std::string body = pool + package + type;
    return Le16(0x0002) + Le16(12) + Le32(static_cast<uint32_t>(12 + body.size())) + Le32(1) + body;
}

TEST(ResourceTable, CountsTheChunkCannotHoldAreRefusedBeforeAnythingIsKept)
{
    const std::string bytes = SparseTableWithAHugeCount();
    ASSERT_EQ(bytes.size(), 100u);
    ResourceTable table;
    EXPECT_FALSE(table.Parse(View(bytes)));
    EXPECT_TRUE(table.Values(0x7F010000).empty());
}

// Nine levels of resources, each in twelve configurations that all name the next level: each
// resource is followed once, not once per path to it (12^9 paths).
TEST(ResourceTable, ReferencesFanningOutAtEveryLevelResolveOnce)
{
    constexpr int kLevels = 9;
    constexpr uint16_t kConfigs = 12;
    ArscBuilder arsc;
    uint32_t next = 0;
    for (int level = kLevels - 1; level >= 0; --level) {
        for (uint16_t c = 0; c < kConfigs; ++c) {
            const ArscConfig config{static_cast<uint16_t>(120 + 40 * c), "", static_cast<uint16_t>(c + 1)};
            if (level == kLevels - 1)
                arsc.String("mipmap", static_cast<uint16_t>(level), config, "res/m" + std::to_string(c) + ".png");
            else
                arsc.Reference("mipmap", static_cast<uint16_t>(level), config, next);
        }
        next = arsc.Id("mipmap", static_cast<uint16_t>(level));
    }
    const std::string bytes = arsc.Build();
    ResourceTable table;
    ASSERT_TRUE(table.Parse(View(bytes)));
    std::string icon;
    ASSERT_TRUE(table.Icon(next, AnyEntry, icon));
    EXPECT_EQ(icon, "res/m11.png");
}

// Every cut of a valid table, and every single byte set to 0xFF, parses or fails without
// reading outside the bytes: they end at a page that faults when touched.
TEST(ResourceTable, DamagedTablesNeverReadOutside)
{
    ArscBuilder arsc;
    const uint32_t label = arsc.String("string", 0, kDefault, "Game");
    const uint32_t icon = arsc.String("mipmap", 0, ArscConfig{480, "", 0}, "res/mipmap-xxhdpi/ic.png");
    const std::string bytes = arsc.Build();
    // The loop stops one short of the full size, so every part it makes is incomplete and Parse
    // has to refuse it.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const GuardedBuffer part(bytes.substr(0, cut));
        ResourceTable table;
        EXPECT_FALSE(table.Parse(ByteView(part.Data(), part.Size()))) << "cut at " << cut;
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string bad = bytes;
        bad[at] = '\xFF';
        const GuardedBuffer damaged(bad);
        ResourceTable table;
        std::string text;
        // One changed byte may still leave a table that parses, so no result is expected here. The
        // lookups run because they follow offsets of their own after Parse has accepted the table.
        if (table.Parse(ByteView(damaged.Data(), damaged.Size()))) {
            table.Label(label, text);
            table.Icon(icon, AnyEntry, text);
        }
    }
}

}  // namespace

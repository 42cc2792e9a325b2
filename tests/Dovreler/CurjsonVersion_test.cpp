#include "CurjsonVersion.h"

#include "ProgramHelpers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CutCase {
    const char* name;
    std::string piece;
    std::string version;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CurjsonCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(CurjsonCut, TakesTheValueBetweenTheFixedDistances)
{
    EXPECT_EQ(CutCurjsonVersion(GetParam().piece), GetParam().version);
}

const std::string kLongTail(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Pieces, CurjsonCut,
    ::testing::Values(
        CutCase{"written_form", "{\"versionName\":\"1.0.3\",\"description\":\"fixes\"}\n", "1.0.3"},
        CutCase{"written_form_mid_line", "  \"code\":7,\"versionName\":\"2.10.0\",\"description\":\"\"", "2.10.0"},
        // Without a following "description" the cut runs to the piece's end.
        CutCase{"no_description", "\"versionName\":\"1.0.3\"}\n", "1.0.3\"}\n"},
        CutCase{"blank_after_colon", "\"versionName\": \"1.0.3\",\"description\":\"\"", "\"1.0.3"},
        // "description" before "versionName" does not follow it: to the end of the piece.
        CutCase{"description_first", "{\"description\":\"a\",\"versionName\":\"1.0.3\"}", "1.0.3\"}"},
        // Cuts that would start past their end give nothing.
        CutCase{"description_right_after_name", "\"versionName\",\"description\"", ""},
        CutCase{"piece_ends_before_value", "\"versionName\":\"", ""},
        CutCase{"name_alone", "versionName", ""},
        CutCase{"empty_value", "\"versionName\":\"\",\"description\":\"\"", ""},
        CutCase{"no_member", "{\"version\":\"1.0.3\"}", ""},
        CutCase{"empty", "", ""}));

class CurjsonFile : public ::testing::Test {
protected:
    CurjsonFile() : dir_("curjson"), path_(dir_.File("curjson")) {}
    std::wstring Path() const { return std::wstring(path_.begin(), path_.end()); }
    void Write(const std::string& bytes) const { WriteFileBytes(path_, bytes); }

    TempDir dir_;
    std::string path_;
};

TEST_F(CurjsonFile, TheFirstLineHoldingTheMemberIsCut)
{
    Write("{\r\n\"name\":\"Dovreler\",\r\n\"versionName\":\"1.0.3\",\"description\":\"x\"\r\n"
          "\"versionName\":\"9.9.9\",\"description\":\"y\"\r\n}\r\n");
    EXPECT_EQ(ReadCurjsonVersion(Path()), "1.0.3");
}

TEST_F(CurjsonFile, WithoutTheFileOrTheMemberTheVersionIsEmpty)
{
    EXPECT_EQ(ReadCurjsonVersion(Path()), "");
    Write("{\"version\":\"1.0.3\"}\n");
    EXPECT_EQ(ReadCurjsonVersion(Path()), "");
    Write("");
    EXPECT_EQ(ReadCurjsonVersion(Path()), "");
}

TEST_F(CurjsonFile, ALongLineIsReadIn254CharacterPieces)
{
    // The first piece ends right after the member's colon: it holds "versionName" but not the
    // value, so the cut is empty, and no later piece is read.
    Write(std::string(240, ' ') + "\"versionName\":\"1.0.3\",\"description\":\"\"\n");
    EXPECT_EQ(ReadCurjsonVersion(Path()), "");
    // A member that lies wholly in the second piece is found there.
    Write(std::string(254, ' ') + "\"versionName\":\"1.0.3\",\"description\":\"\"\n");
    EXPECT_EQ(ReadCurjsonVersion(Path()), "1.0.3");
    // A long description after the member does not matter.
    Write("{\"versionName\":\"1.0.3\",\"description\":\"" + kLongTail + "\"}\n");
    EXPECT_EQ(ReadCurjsonVersion(Path()), "1.0.3");
}

// The record is outside text too (an update package brings it): whatever it holds, the
// reading gives a version or nothing.
TEST_F(CurjsonFile, NestedTruncatedHugeAndBinaryRecordsGiveAVersionOrNothing)
{
    std::string binary;
    for (int b = 0; b < 1024; ++b)
        binary += static_cast<char>((b * 37) & 0xFF);
    const struct {
        const char* name;
        std::string bytes;
        std::string version;
    } cases[] = {
        {"nested", std::string(100000, '{') + "\n\"versionName\":\"1.0.3\",\"description\":\"\"\n" +
                       std::string(100000, '}'), "1.0.3"},
        {"truncated", "{\"versionName\":\"1.0", "1.0"},
        {"huge_without_member", std::string(20u << 20, 'x'), ""},
        {"binary", binary, ""},
        {"binary_before_member", std::string("\0\xFF\n", 3) + "\"versionName\":\"2.0.1\",\"description\":\"\"", "2.0.1"},
    };
    for (const auto& c : cases) {
        Write(c.bytes);
        EXPECT_EQ(ReadCurjsonVersion(Path()), c.version) << c.name;
    }
}

TEST(CurjsonPathTest, IsInTheProgramsAutoupdateFolder)
{
    EXPECT_EQ(CurjsonPath(), GetExeDirW() + L"\\autoupdate\\curjson");
}

// The program folder the build makes: the settings folder is there, and the version dialog
// reads this build's version from its record.
TEST(CurjsonPathTest, TheBuildLaysThisVersionAndTheDataFolderIntoTheProgramFolder)
{
    EXPECT_TRUE(DirExists(ProgramFolder() + "\\data"));
    EXPECT_EQ(ReadCurjsonVersion(CurjsonPath()), DOVRELER_VERSION);
    const std::string record = ReadFileBytes(ProgramFolder() + "\\autoupdate\\curjson");
    EXPECT_NE(record.find("\"versionName\":\"" DOVRELER_VERSION "\",\"description\":"), std::string::npos) << record;
}

}  // namespace

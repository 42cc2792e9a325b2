// The emulator page's texts and the start-up worker's decisions, as tables.
#include "EngineTexts.h"
#include "EngineVersion.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <limits.h>

#include <string>

namespace {

struct RemainingCase {
    const char* name;
    double done, total;
    int speed;
    const wchar_t* text;
};

TEST(EngineTexts, RemainingTimeTakesTheLargestWholeUnit)
{
    const RemainingCase cases[] = {
        {"90 s", 0, 90000, 1000, L"大概还需要 1 分钟"},
        {"7300 s", 0, 7300000, 1000, L"大概还需要 2 小时"},
        {"0.4 s", 600, 1000, 1000, L"大概还需要 5 秒"},
        {"30 s", 0, 30000, 1000, L"大概还需要 30 秒"},
        {"59 s", 0, 59999, 1000, L"大概还需要 59 秒"},
        {"3599 s", 0, 3599000, 1000, L"大概还需要 59 分钟"},
        {"speed 0", 10, 100, 0, L"正在计算剩余时间"},
        {"negative speed", 10, 100, -5, L"正在计算剩余时间"},
        {"huge size", 1, 1e300, 1, L"大概还需要 596523 小时"},
        {"done above total", 2000, 1000, 1000, L"大概还需要 5 秒"},
    };
    for (const RemainingCase& c : cases)
        EXPECT_EQ(EngineRemainingText(c.done, c.total, c.speed), c.text) << c.name;
}

TEST(EngineTexts, ProgressShowsTwoDecimals)
{
    EXPECT_EQ(EngineProgressText(12.345), L"已安装 12.35 %");
    EXPECT_EQ(EngineProgressText(0), L"已安装 0.00 %");
}

TEST(EngineTexts, CheckRows)
{
    const unsigned long long gib = 1ull << 30;
    const struct {
        unsigned long long bytes;
        const wchar_t* text;
    } memory[] = {
        {8 * gib, L"内存 : 9 GB"},
        {79 * gib / 10, L"内存 : 8 GB"},
        {0, L"内存 : 1 GB"},
        {64 * gib - 1, L"内存 : 64 GB"},
    };
    for (const auto& c : memory)
        EXPECT_EQ(MemoryRowText(c.bytes), c.text) << c.bytes;

    EXPECT_EQ(ColourDepthRowText(24), L"系统颜色 : 24 位");
    EXPECT_EQ(OpenGlRowText("4.5 (Compatibility Profile) Mesa 22.3.6"),
              L"OpenGL 版本 : 4.5 (Compatibility Profile) Mesa 22.3.6");
    EXPECT_EQ(OpenGlRowText(""), L"OpenGL 版本 : ");
    EXPECT_EQ(OpenGlRowText(nullptr), L"OpenGL 版本 : ");
    // The row is an ANSI text of at most 129 bytes: 14 of them are "OpenGL 版本 : ".
    EXPECT_EQ(OpenGlRowText(std::string(500, 'x').c_str()), L"OpenGL 版本 : " + std::wstring(115, L'x'));
    EXPECT_EQ(DotNetRowText(true), L".Net Framework 已安装");
    EXPECT_EQ(DotNetRowText(false), L".Net Framework 未安装");
}

TEST(EngineVersionAnswer, OnlyATextVersionIsTaken)
{
    const struct {
        const char* answer;
        bool usable;
        const char* version;
    } cases[] = {
        {"{\"version\":\"1.6\"}", true, "1.6"},
        {"{\"version\":\"abc\",\"url\":\"x\"}", true, "abc"},
        {"", false, ""},
        {"<html>not json</html>", false, ""},
        {"{\"other\":\"1.6\"}", false, ""},
        {"{\"version\":1.6}", false, ""},
        {"{\"version\":null}", false, ""},
        {"[\"version\",\"1.6\"]", false, ""},
        {"{\"version\":\"1.6\\r\\n[Trust]\"}", false, ""},  // would reach the settings file
    };
    for (const auto& c : cases) {
        std::string version = "unchanged";
        EXPECT_EQ(ServerEngineVersion(c.answer, version), c.usable) << c.answer;
        if (c.usable) {
            EXPECT_EQ(version, c.version) << c.answer;
        }
    }
    std::string version;
    EXPECT_FALSE(ServerEngineVersion("{\"version\":\"" + std::string(300, '1') + "\"}", version)) << "too long";
}

TEST(EngineVersionDecision, ComparesMajorThenMinor)
{
    using A = EngineVersionAction;
    const struct {
        bool installed;
        const char* stored;
        const char* server;
        A action;
    } cases[] = {
        {true, "1.5", "1.6", A::Offer},
        {true, "1.5", "2.0", A::Force},
        {true, "2.0", "1.9", A::None},
        {true, "1.5", "1.5", A::None},
        {true, "1.10", "1.9", A::None},
        {false, "", "1.6", A::Force},
        {false, "9.9", "1.0", A::Force},
        {true, "", "1.6", A::Store},
        {true, "1", "2.0", A::None},
        {true, "1.5", "two", A::None},
        {true, "x.y", "2.0", A::None},
        {true, "1.5", "", A::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideEngineVersion(c.installed, c.stored, c.server), c.action)
            << c.installed << " '" << c.stored << "' '" << c.server << "'";
}

TEST(EngineInstallReport, PathCarriesTheFactsAndIsCut)
{
    EXPECT_EQ(InstallReportPath("00-11-22-33-44-55", "Windows 7", "1.0.0"),
              "pc/saveInstallLog/mac/00-11-22-33-44-55/os/Windows 7/type/3/state/1/version/1.0.0");
    const std::string cut = InstallReportPath(std::string(300, 'm'), "os", "1");
    EXPECT_EQ(cut.size(), 259u);
    EXPECT_EQ(cut.substr(0, 22), "pc/saveInstallLog/mac/");
}

}  // namespace

#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdaterCommandLine, ShortCommandLinesRunTheCheckMode)
{
    const struct {
        const char* arguments;
        bool check;
    } cases[] = {{nullptr, true}, {"", true}, {"a", true}, {"ab", true}, {"a b", false},
                 {"C:\\p\\ 00-11 Windows", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsCheckMode(c.arguments), c.check) << (c.arguments ? c.arguments : "(null)");
}

TEST(UpdaterCommandLine, InstallArgumentsAreReadFromTheRightSoTheFolderKeepsItsBlanks)
{
    const struct {
        const char* line;
        bool ok;
        const char* folder;
        const char* mac;
        const char* os;
    } cases[] = {
        {"C:\\Program Files (x86)\\Dovreler\\ 00-1A-2B-3C-4D-5E Windows%207%20SP1", true,
         "C:\\Program Files (x86)\\Dovreler\\", "00-1A-2B-3C-4D-5E", "Windows%207%20SP1"},
        {"C:\\d\\ - ", true, "C:\\d\\", "-", ""},  // no device helper: MAC "-", OS empty
        {"C:\\a b\\c d\\ m o", true, "C:\\a b\\c d\\", "m", "o"},
        {"C:\\nofinalslash m o", false, "", "", ""},
        {"onlyone", false, "", "", ""},
        {"two parts", false, "", "", ""},
    };
    for (const auto& c : cases) {
        InstallArguments args;
        EXPECT_EQ(ReadInstallArguments(c.line, args), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_STREQ(args.folder, c.folder) << c.line;
        EXPECT_STREQ(args.mac, c.mac) << c.line;
        EXPECT_STREQ(args.os, c.os) << c.line;
    }
}

TEST(UpdaterCommandLine, AnOverLongFolderIsRefusedNotCut)
{
    const std::string line = "C:\\" + std::string(300, 'x') + "\\ mac os";
    InstallArguments args;
    EXPECT_FALSE(ReadInstallArguments(line.c_str(), args));
}

TEST(UpdaterCommandLine, PercentEncodingKeepsUnreservedCharactersOnly)
{
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Windows 7 SP1", "Windows%207%20SP1"},
        {"\xC6", "%C6"},
        {"\xCE\xA2\xC8\xED Windows 10", "%CE%A2%C8%ED%20Windows%2010"},  // a GBK name
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a/b%c+d&e", "a%2Fb%25c%2Bd%26e"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentEncode(c.text), c.encoded) << c.text;
}

}  // namespace

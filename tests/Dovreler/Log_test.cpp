// The log writer, run in a helper program copied into each test's own folder, so that the
// helper's "log" folder beside it is the test's alone.
#include "ChildProcess.h"
#include "HelperFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <time.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// "H:M:S -- " unpadded, then the writer's own tag.
const std::regex kLine(R"(^(0|[1-9]\d?):(0|[1-9]\d?):(0|[1-9]\d?) -- CLog::AgentLog:(.*)$)");
// Y-M-D_h-m-s_zorb.log unpadded; a second file of the same second gets ".2", ".3" ...
const std::regex kFileName(R"(^\d{4}-([1-9]|1[0-2])-([1-9]|[12]\d|3[01]))"
                           R"(_(0|[1-9]\d?)-(0|[1-9]\d?)-(0|[1-9]\d?)_zorb(\.\d+)?\.log$)");

// Runs the helper from a temporary folder and reads the log files that appear beside it. dir_ has
// to be declared before helper_, because members are initialised in that order and the copy needs
// the folder's path.
class LogWriter : public ::testing::Test {
protected:
    LogWriter() : dir_("log"), helper_(CopyHelper("core_helper.exe", dir_.Path(), "core_helper.exe")) {}

    // Returns what Wait reports within 60 seconds. The tests compare it with 0 before they read
    // the files, so that they look at the output of a finished run.
    DWORD Run(const std::string& args)
    {
        ChildProcess child(helper_, args);
        return child.Wait(60000);
    }
    std::string LogFolder() const { return dir_.File("log"); }
    std::map<std::string, std::string> LogFiles() const { return ReadFiles(LogFolder(), "*.log"); }

    TempDir dir_;
    std::string helper_;
};

// The texts after the tag of every line; fails when a line is not of the writer's form or
// does not end in exactly one CR LF.
std::vector<std::string> Payloads(const std::string& content)
{
    // Gathers the texts in file order. An empty content gives an empty list without a failure,
    // which the test of the buffered lines relies on.
    std::vector<std::string> payloads;
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated line: " << content.substr(start);
            break;
        }
        const std::string line = content.substr(start, end - start);
        std::smatch match;
        // The line was cut at the first CR LF, so a CR or LF still inside it means a wrong line
        // end. With "x\r\r\n" the cut leaves "x\r", which is reported here.
        if (line.find_first_of("\r\n") != std::string::npos || !std::regex_match(line, match, kLine))
            ADD_FAILURE() << "malformed line: " << line;
        else
            payloads.push_back(match[4]);
        start = end + 2;
    }
    return payloads;
}

std::vector<std::string> Numbered(const char* text, int from, int to)
{
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i)
        lines.push_back(text + std::to_string(i));
    return lines;
}

// Reads just the leading time, so a whole file can be passed and its first line counts. 1:2:3
// gives 3600 + 120 + 3 = 3723.
int SecondOfDay(const std::string& line)
{
    int h = 0, m = 0, s = 0;
    sscanf(line.c_str(), "%d:%d:%d", &h, &m, &s);
    return h * 3600 + m * 60 + s;
}

int LocalSecondOfDay()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

TEST_F(LogWriter, LinesCarryTheLocalTimeAndEndInOneCrLf)
{
    // The two clock readings enclose the run, so the stamp can be checked without knowing the
    // second in which the line was written.
    const int before = LocalSecondOfDay();
    ASSERT_EQ(Run("lines 3"), 0u);
    const int after = LocalSecondOfDay();

    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string& name = files.begin()->first;
    EXPECT_TRUE(std::regex_match(name, kFileName)) << name;
    const std::string& content = files.begin()->second;
    EXPECT_EQ(Payloads(content), Numbered("line ", 1, 3));
    if (after >= before) {  // not across midnight
        const int stamp = SecondOfDay(content);
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
    }
}

TEST_F(LogWriter, FileIsNamedAfterTheLocalTimeOfItsOpening)
{
    // Taken before the run and used for the date alone, since the seconds may move on before the
    // helper opens its file.
    SYSTEMTIME before;
    GetLocalTime(&before);
    ASSERT_EQ(Run("lines 1"), 0u);
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string day = std::to_string(before.wYear) + "-" + std::to_string(before.wMonth) + "-" +
                            std::to_string(before.wDay) + "_";
    // A search with rfind from position 0 can match nowhere but at the start, so this is a test
    // for a prefix.
    EXPECT_EQ(files.begin()->first.rfind(day, 0), 0u) << files.begin()->first;
}

TEST_F(LogWriter, ArgumentsAreDataAndAnOverLongFormatIsCutUnformatted)
{
    ASSERT_EQ(Run("format"), 0u);
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::string> payloads = Payloads(files.begin()->second);
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0], "text %s=42");
    // The tag "CLog::AgentLog:" takes 15 of 1023 characters, which leaves 1008 for the text. The
    // "%s" at positions 1005 and 1006 falls inside that part, so finding it unchanged shows that
    // the text was cut without being formatted.
    std::string longFormat(1100, 'x');
    longFormat.replace(1005, 2, "%s");
    EXPECT_EQ(payloads[1], longFormat.substr(0, 1023 - 15));
}

// The run-time library's locale is "C" after each opening; text outside ASCII must not break
// the stream. It is written in the ANSI code page.
TEST_F(LogWriter, TextOutsideAsciiIsWrittenInTheAnsiCodePage)
{
    ASSERT_EQ(GetACP(), 936u);
    ASSERT_EQ(Run("text"), 0u);
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    // The middle line holds text that code page 936 can't express, which arrives as a question
    // mark. The line after it shows that the stream still accepts output.
    EXPECT_EQ(Payloads(files.begin()->second), (std::vector<std::string>{"\xD6\xD0\xCE\xC4", "? thai", "after"}));
}

// A file named "log" stands where the folder should be: the lines are dropped, silently.
TEST_F(LogWriter, LinesAreDroppedWhenTheFolderCannotBeMade)
{
    WriteFileBytes(LogFolder(), "not a folder");
    EXPECT_EQ(Run("lines 7"), 0u);
    EXPECT_EQ(ReadFileBytes(LogFolder()), "not a folder");
}

TEST_F(LogWriter, EveryFifthLineIsOnDiskWhenTheCallReturns)
{
    ChildProcess child(helper_, "steps");
    // Counts the lines on disk while the helper is still running. With no file or several it gives
    // the largest size_t, which matches none of the expected counts.
    const auto lineCount = [this] {
        const auto files = LogFiles();
        return files.size() == 1 ? Payloads(files.begin()->second).size() : size_t(-1);
    };

    // The helper has written 4, 5, 9 and 10 lines after the four commands, and the disk must hold
    // 0, 5, 5 and 10. Reading the "ok" first keeps the count from racing with the command.
    child.WriteLine("write 4");
    ASSERT_EQ(child.ReadLine(), "ok");
    EXPECT_EQ(lineCount(), 0u) << "lines 1 to 4 stay buffered";
    child.WriteLine("write 1");
    ASSERT_EQ(child.ReadLine(), "ok");
    EXPECT_EQ(lineCount(), 5u);
    child.WriteLine("write 4");
    ASSERT_EQ(child.ReadLine(), "ok");
    EXPECT_EQ(lineCount(), 5u);
    child.WriteLine("write 1");
    ASSERT_EQ(child.ReadLine(), "ok");
    EXPECT_EQ(lineCount(), 10u);
    child.WriteLine("quit");
    EXPECT_EQ(child.Wait(30000), 0u);
}

// 2000 lines take far less than a second, so the new file is opened in the same second as the
// first one: it must get a name of its own instead of truncating the first.
TEST_F(LogWriter, TheLine2001StartsANewFileAndNoFileIsLost)
{
    // 4001 is two full files of 2000 lines and one line more, so the change of files happens
    // twice.
    ASSERT_EQ(Run("lines 4001"), 0u);
    std::vector<std::vector<std::string>> contents;
    for (const auto& file : LogFiles()) {
        EXPECT_TRUE(std::regex_match(file.first, kFileName)) << file.first;
        contents.push_back(Payloads(file.second));
        ASSERT_FALSE(contents.back().empty()) << file.first;
    }
    // Skips the five characters of "line " and reads the number. The assertion above guarantees
    // that front() has a line to return.
    const auto firstLine = [](const std::vector<std::string>& lines) { return std::stoi(lines.front().substr(5)); };
    // The map's order by name is not the order of writing: "_zorb.2.log" sorts before "_zorb.log",
    // and unpadded numbers put 10 before 9. The first line number settles it.
    std::sort(contents.begin(), contents.end(),
              [&](const auto& a, const auto& b) { return firstLine(a) < firstLine(b); });
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0], Numbered("line ", 1, 2000));
    EXPECT_EQ(contents[1], Numbered("line ", 2001, 4000));
    EXPECT_EQ(contents[2], Numbered("line ", 4001, 4001));
}

TEST_F(LogWriter, OpeningNeverTruncatesAFileOfTheSameSecond)
{
    ASSERT_TRUE(CreateDirectoryA(LogFolder().c_str(), nullptr));
    std::set<std::string> planted;
    const __time64_t now = _time64(nullptr);
    // Takes the plain name of the previous second, the current one and the next 20, so that the
    // helper finds its name in use whichever of these seconds it starts in.
    for (__time64_t t = now - 1; t <= now + 20; ++t) {
        tm local;
        _localtime64_s(&local, &t);
        char name[64];
        // tm counts years from 1900 and months from 0. The fields are unpadded like the writer's,
        // since a padded name would not collide with its file.
        snprintf(name, sizeof name, "%d-%d-%d_%d-%d-%d_zorb.log", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        WriteFileBytes(LogFolder() + "\\" + name, "kept\r\n");
        planted.insert(name);
    }

    ASSERT_EQ(Run("lines 1"), 0u);
    int written = 0;
    for (const auto& file : LogFiles()) {
        // The planted files must keep their content, and the single new one must have moved on to
        // the suffix ".2".
        if (planted.count(file.first)) {
            EXPECT_EQ(file.second, "kept\r\n") << file.first;
        } else {
            ++written;
            EXPECT_TRUE(std::regex_match(file.first, kFileName)) << file.first;
            EXPECT_NE(file.first.find("_zorb.2.log"), std::string::npos) << file.first;
            EXPECT_EQ(Payloads(file.second), Numbered("line ", 1, 1));
        }
    }
    EXPECT_EQ(written, 1);
}

TEST_F(LogWriter, LinesOfConcurrentThreadsNeverInterleave)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    ASSERT_EQ(Run("threads " + std::to_string(kThreads) + " " + std::to_string(kLines)), 0u)
        << "the threads saw more than one instance";

    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 2u) << "one writer, rotated once after 2000 of 2400 lines";
    // The full first file, then the rotated one.
    std::vector<std::vector<std::string>> contents;
    for (const auto& file : files)
        contents.push_back(Payloads(file.second));
    std::sort(contents.begin(), contents.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    EXPECT_EQ(contents[0].size(), 2000u);
    EXPECT_EQ(contents[1].size(), 400u);

    // Holds the line number expected next from each thread. It carries over from the first file to
    // the second, so a line lost at the change of files is noticed, and it must end at 301 for all
    // eight threads.
    std::vector<int> next(kThreads, 1);
    for (const auto& payloads : contents) {
        for (const std::string& payload : payloads) {
            int thread = -1, line = -1;
            ASSERT_EQ(sscanf(payload.c_str(), "thread %d line %d", &thread, &line), 2) << payload;
            ASSERT_TRUE(thread >= 0 && thread < kThreads) << payload;
            // sscanf ignores whatever follows the second number. Building the whole text again
            // catches a piece of another thread's line stuck to the end.
            EXPECT_EQ(payload, "thread " + std::to_string(thread) + " line " + std::to_string(line));
            EXPECT_EQ(line, next[thread]) << "each thread's lines in order, none lost";
            next[thread] = line + 1;
        }
    }
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(next[t], kLines + 1) << "thread " << t;
}

// Under LANG=zh_CN.UTF-8 the C++ library's own "user default" locale throws; the file must
// still open, and both locales are "C" afterwards whatever was set before.
TEST_F(LogWriter, TheGlobalLocaleIsClassicAfterAFileIsOpened)
{
    ChildProcess child(helper_, "locale");
    const std::string before = child.ReadLine();
    const std::string runtime = child.ReadLine();
    const std::string cxx = child.ReadLine();
    ASSERT_EQ(child.Wait(30000), 0u);
    // The C++ library reports "*" for a locale without a name, so a locale other than "C" was in
    // force before the file was opened.
    EXPECT_EQ(before, "*");
    EXPECT_EQ(runtime, "C");
    EXPECT_EQ(cxx, "C");
    const auto files = LogFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Payloads(files.begin()->second), std::vector<std::string>{"opened"});
}

TEST_F(LogWriter, AProgramThatNeverLogsMakesNoLogFolder)
{
    ChildProcess child(helper_, "sleep");
    // STILL_ACTIVE shows that the helper is running when the folder is looked for, so its absence
    // doesn't come from a helper that failed early.
    EXPECT_EQ(child.Wait(500), STILL_ACTIVE);
    EXPECT_FALSE(DirExists(LogFolder()));
}

}  // namespace

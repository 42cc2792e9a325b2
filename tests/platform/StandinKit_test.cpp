#include <windows.h>

#include <locale.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ArgText.h"
#include "IniText.h"
#include "ScriptQueue.h"
#include "StandinCall.h"
#include "StandinState.h"
#include "ScopedWin.h"
#include "StateFiles.h"
#include "StateLock.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"

namespace {

std::wstring Wide(const std::string& text)
{
    return Utf8ToWideText(text);
}

// ---------------------------------------------------------------------------------------------
// IniText

struct IniCase {
    // Becomes the suffix of the test name, so it is limited to letters, digits and underscores.
    const char* name;
    const char* text;
    bool valid;
};

void PrintTo(const IniCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniParse : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniParse, AcceptsOnlyWellFormedText)
{
    IniText ini;
    EXPECT_EQ(IniText::Parse(GetParam().text, ini), GetParam().valid);
}

// Blank lines, both comment signs, a byte order mark and further equals signs in a value are all
// accepted. The three refused texts each have one fault: no equals sign, a blank key, or a section
// header without its closing bracket.
INSTANTIATE_TEST_SUITE_P(Cases, IniParse,
    ::testing::Values(
        IniCase{"empty", "", true},
        IniCase{"entries_and_comments", "; note\r\n[results]\r\n# more\r\nInit = 1, 2\r\n\r\n", true},
        IniCase{"bom", "\xEF\xBB\xBF[results]\nInit=1\n", true},
        IniCase{"value_with_equals", "[a]\nk=x=y\n", true},
        IniCase{"line_without_equals", "[results]\nInit\n", false},
        IniCase{"empty_key", "[results]\n = 1\n", false},
        IniCase{"open_section", "[results\nInit=1\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniText, RefusesNulBytesAndOversizedText)
{
    IniText ini;
    // The length of 8 is given because the literal holds a NUL. Without it the string would end at
    // "k=" and the text would be valid.
    EXPECT_FALSE(IniText::Parse(std::string("[r]\nk=\0\n", 8), ini));
    // A text of semicolons alone is one long comment, so its size is the only reason left to
    // refuse it.
    EXPECT_FALSE(IniText::Parse(std::string(IniText::kMaxBytes + 1, ';'), ini));
}

TEST(IniText, GetIgnoresCaseAndSetKeepsOtherLines)
{
    IniText ini;
    ASSERT_TRUE(IniText::Parse("; keep me\n[Results]\nInit = 1\n  Other=2  \n[device]\nstate=none\n", ini));
    std::string value;
    ASSERT_TRUE(ini.Get("results", "init", value));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(ini.GetOr("device", "missing", "x"), "x");

    // The existing line is replaced where it stands, not added a second time.
    ini.Set("results", "Init", "7");
    ini.Set("results", "New", "3");
    ini.Set("ports", "10087", "127.0.0.1:5000");
    // Only the line that was set is rewritten, from "Init = 1" to "Init=7", while "Other" keeps
    // its indent and trailing spaces. A new key goes to the end of its own section, before
    // [device], and a new section to the end of the text. Line ends become CRLF although the input
    // had LF.
    EXPECT_EQ(ini.Text(), "; keep me\r\n[Results]\r\nInit=7\r\n  Other=2  \r\nNew=3\r\n[device]\r\nstate=none\r\n"
                          "[ports]\r\n10087=127.0.0.1:5000\r\n");
    ini.Remove("RESULTS", "other");
    EXPECT_EQ(ini.Keys("results"), (std::vector<std::string>{"Init", "New"}));
}

// ---------------------------------------------------------------------------------------------
// Scripted results

TEST(ScriptQueue, EachCallTakesOneItemAndAnEmptyItemMeansRealBehaviour)
{
    StandinStateRoot root("kit_script");
    // Three items, the second blank. The calls leave " ,-3", then "-3", then nothing. The blank
    // one uses up a turn and gives None, so a script can let a single call in the middle behave
    // for real.
    root.WriteScript("kit", "[results]\nStartAPK=5, ,-3\nOther=9\n");
    const std::wstring folder = Wide(root.Folder("kit"));

    ScriptedResult first = TakeScriptedResult(folder, "StartAPK");
    int value = 0;
    ASSERT_TRUE(first.AsInt(value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(TakeScriptedResult(folder, "StartAPK").kind, ScriptedResult::Kind::None);
    ASSERT_TRUE(TakeScriptedResult(folder, "StartAPK").AsInt(value));
    EXPECT_EQ(value, -3);
    EXPECT_EQ(TakeScriptedResult(folder, "StartAPK").kind, ScriptedResult::Kind::None);
    EXPECT_EQ(TakeScriptedResult(folder, "Missing").kind, ScriptedResult::Kind::None);

    // The used-up key stays with an empty value and the other key is untouched. The file is
    // written back with CRLF line ends.
    EXPECT_EQ(ReadFileBytes(root.File("kit", "script.ini")), "[results]\r\nStartAPK=\r\nOther=9\r\n");
}

TEST(ScriptQueue, NoFileMeansRealBehaviourAndAMalformedFileIsLeftAlone)
{
    StandinStateRoot root("kit_script_bad");
    const std::wstring folder = Wide(root.Folder("kit"));
    EXPECT_EQ(TakeScriptedResult(folder, "Init").kind, ScriptedResult::Kind::None);

    root.WriteScript("kit", "[results]\nInit 1\n");
    EXPECT_EQ(TakeScriptedResult(folder, "Init").kind, ScriptedResult::Kind::Broken);
    // The bytes still have their LF line ends, which shows that the file was not parsed and
    // written back.
    EXPECT_EQ(ReadFileBytes(root.File("kit", "script.ini")), "[results]\nInit 1\n");
}

TEST(ScriptQueue, ItemsThatAreNotWholeNumbersGiveNoInt)
{
    // 2147483648 is one more than the largest int. "1x" and "1.5" begin with a valid number, so a
    // conversion that stops at the first odd character would accept them.
    for (const char* item : {"x", "1x", "2147483648", "1.5"}) {
        ScriptedResult r;
        r.kind = ScriptedResult::Kind::Value;
        r.value = item;
        int value = 0;
        EXPECT_FALSE(r.AsInt(value)) << item;
    }
}

// ---------------------------------------------------------------------------------------------
// Argument texts

TEST(ArgText, QuotesEscapesAndBounds)
{
    // A bare nullptr has no character type, so the casts pick the narrow and the wide overload.
    EXPECT_EQ(ArgText(static_cast<const char*>(nullptr)), "NULL");
    EXPECT_EQ(ArgText(static_cast<const wchar_t*>(nullptr)), "NULL");
    EXPECT_EQ(ArgText("C:\\ToVira\\tovira.exe"), "\"C:\\\\ToVira\\\\tovira.exe\"");
    EXPECT_EQ(ArgText("install -r \"a b\"\t\n"), "\"install -r \\\"a b\\\"\\t\\n\"");
    // Narrow bytes outside printable ASCII are shown as hex, since their code page is not known
    // from the text. Wide text, in the next check, is turned into UTF-8 instead: U+4E2D becomes E4
    // B8 AD.
    EXPECT_EQ(ArgText("\xD6\xD0\x01"), "\"\\xD6\\xD0\\x01\"");
    EXPECT_EQ(ArgText(L"forward tcp:10087 \x4E2D"), "L\"forward tcp:10087 \xE4\xB8\xAD\"");
    // Half of a surrogate pair has no UTF-8 form, so it is written as an escape and the text after
    // it is kept.
    EXPECT_EQ(ArgText(L"\xD800x"), "L\"\\uD800x\"");
    EXPECT_EQ(ArgText(-1), "-1");
    // A pointer to int is shown as "&" and the value it points to, so the log tells what was
    // passed in and not a bare address.
    int preset = -1;
    EXPECT_EQ(ArgText(&preset), "&-1");
    EXPECT_EQ(ArgBuffer(nullptr), "NULL");

    // The limit counts the characters of the argument, without the quotes. The dots stand after
    // the closing quote, so a cut text cannot be confused with one that really ends in dots.
    const std::string longText(kArgTextLimit + 50, 'a');
    EXPECT_EQ(ArgText(longText.c_str()), "\"" + std::string(kArgTextLimit, 'a') + "\"...");
    const std::wstring longWide(kArgTextLimit + 1, L'b');
    EXPECT_EQ(ArgText(longWide.c_str()), "L\"" + std::string(kArgTextLimit, 'b') + "\"...");
}

// ---------------------------------------------------------------------------------------------
// State folder and calls

TEST(StandinState, FolderFollowsTheVariableAndDefaultsBesideTheModule)
{
    {
        // The inner block ends the temporary root before the variable is saved below, so the
        // second half works on the setting the test run started with.
        StandinStateRoot root("kit_state");
        EXPECT_EQ(WideToUtf8Text(StandinStateFolder(L"quenby")), root.Path() + "\\quenby");
        EXPECT_TRUE(DirExists(root.Path() + "\\quenby"));
    }
    // An environment variable holds at most 32767 characters, so this buffer also has room for the
    // terminator.
    wchar_t saved[32768];
    const DWORD length = GetEnvironmentVariableW(kStateRootVariable, saved, 32768);
    SetEnvironmentVariableW(kStateRootVariable, nullptr);
    const std::wstring folder = StandinStateFolder(L"kitdefault");
    // Restored before the check, so that later tests see the old setting whatever the outcome. A
    // length of 0 means there was no value, and passing null removes the variable again.
    SetEnvironmentVariableW(kStateRootVariable, length ? saved : nullptr);

    EXPECT_EQ(WideToUtf8Text(folder), ProgramFolder() + "\\standin-state\\kitdefault");
    // The default folder lies beside the test program and not in a temporary root, so nothing else
    // in this test would remove it.
    RemoveDirectoryW(folder.c_str());
}

TEST(StandinCall, WritesOneLineOfFiveFieldsPerCall)
{
    StandinStateRoot root("kit_call");
    root.WriteScript("kit", "[results]\nStart=4\n");
    {
        StandinCall call(L"kit", "Start");
        // Arguments of different types go through the matching ArgText and are joined with a comma
        // and a space.
        call.Args("pkg", L"act", 3);
        ASSERT_TRUE(call.Ready());
        int scripted = 0;
        ASSERT_TRUE(call.ScriptedInt(scripted));
        // Finish hands its argument back, so an export can log and return its result in one
        // statement.
        EXPECT_EQ(call.Finish(scripted), 4);
    }
    {
        StandinCall call(L"kit", "Start");  // never finished: logged with "?"
        call.Args(static_cast<const char*>(nullptr));
    }
    const std::vector<CallLogEntry> calls = root.Calls("kit");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].exportName, "Start");
    EXPECT_EQ(calls[0].args, "\"pkg\", L\"act\", 3");
    EXPECT_EQ(calls[0].result, "4 (scripted)");
    EXPECT_EQ(calls[0].thread, std::to_string(GetCurrentThreadId()));
    EXPECT_EQ(calls[0].time.size(), 23u);  // yyyy-mm-dd hh:mm:ss.mmm
    EXPECT_EQ(calls[1].args, "NULL");
    EXPECT_EQ(calls[1].result, "?");
}

TEST(StandinCall, AMalformedScriptOrAWordWhereANumberBelongsFailsTheCall)
{
    StandinStateRoot root("kit_broken");
    root.WriteScript("kit", "[results]\nA=word\n");
    {
        StandinCall call(L"kit", "A");
        int value = 0;
        // ScriptedInt also returns false when nothing is scripted. ScriptBroken tells the two
        // apart, so a caller has to check it before going on with the real behaviour.
        EXPECT_FALSE(call.ScriptedInt(value));
        EXPECT_TRUE(call.ScriptBroken());
        call.Finish(-1);
    }
    root.WriteScript("kit", "garbage\n");
    {
        StandinCall call(L"kit", "A");
        // A malformed file is known without asking for an item first.
        EXPECT_TRUE(call.ScriptBroken());
        call.Finish(-1);
    }
    const std::vector<CallLogEntry> calls = root.Calls("kit");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].result, "-1 (script item \"word\" is no number)");
    EXPECT_EQ(calls[1].result, "-1 (script.ini malformed)");
}

TEST(StateLock, NameIgnoresCaseSlashesAndTrailingSeparators)
{
    // The name stands for the folder. If two spellings of one path gave two names, two callers
    // could change the same script.ini at once.
    EXPECT_EQ(StateLock::MutexName(L"C:\\State\\Quenby"), StateLock::MutexName(L"c:/state/quenby\\"));
    EXPECT_NE(StateLock::MutexName(L"C:\\State\\Quenby"), StateLock::MutexName(L"C:\\State\\Harlo"));
    // The "Local\" prefix puts the mutex into the namespace of the current session.
    EXPECT_EQ(StateLock::MutexName(L"C:\\x").rfind(L"Local\\DovrelerStandin-", 0), 0u);
}

// The name is the same whatever locale the C runtime was given (the main program switches it
// while it runs), and case is ignored beyond ASCII too.
TEST(StateLock, NameDoesNotFollowTheRuntimesLocale)
{
    const std::wstring lower = L"C:\\\u0441\u043e\u0441\u0442\u043e\u044f\u043d\u0438\u0435\\\u00e9t\u00e9";
    const std::wstring upper = L"C:\\\u0421\u041e\u0421\u0422\u041e\u042f\u041d\u0418\u0415\\\u00c9T\u00c9";
    std::vector<std::wstring> names;
    for (const char* locale : {"C", "", "Russian_Russia.1251", "C"}) {
        setlocale(LC_ALL, locale);
        names.push_back(StateLock::MutexName(lower));
        names.push_back(StateLock::MutexName(upper));
    }
    setlocale(LC_ALL, "C");
    for (const std::wstring& name : names)
        EXPECT_EQ(name, names[0]);
}

// A call whose wait for the lock timed out leaves the folder alone: no script item taken, no
// log line written while another holds the lock.
TEST(StateLock, CallThatCannotGetTheLockTouchesNothing)
{
    StandinStateRoot root("kit_timeout");
    root.WriteScript("kit", "[results]\nA=5\n");
    const std::wstring folder = Wide(root.Folder("kit"));
    ScopedHandle held(CreateMutexW(nullptr, FALSE, StateLock::MutexName(folder).c_str()));
    ASSERT_TRUE(held);
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        WaitForSingleObject(held.Get(), INFINITE);
        SetEvent(taken);
        WaitForSingleObject(release, INFINITE);
        ReleaseMutex(held.Get());
    });
    WaitForSingleObject(taken, INFINITE);
    {
        StandinCall call(L"kit", "A");
        EXPECT_FALSE(call.Ready());
        int value = 0;
        EXPECT_FALSE(call.ScriptedInt(value));
        call.Finish(-1);
    }
    SetEvent(release);
    holder.join();
    CloseHandle(taken);
    CloseHandle(release);
    EXPECT_TRUE(root.Calls("kit").empty());
    {
        StandinCall call(L"kit", "A");
        int value = 0;
        ASSERT_TRUE(call.ScriptedInt(value));
        EXPECT_EQ(value, 5);
        call.Finish(value);
    }
    EXPECT_EQ(root.Calls("kit").size(), 1u);
}

// Every scripted item is taken exactly once although many callers take them at once.
constexpr int kItemsPerTaker = 60;

// ItemList(3) gives "1,2,3". The numbers are all different, so a repeated or missing item can be
// named.
std::string ItemList(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? "," : "") + std::to_string(i + 1);
    return list;
}

// Items start at 1, so the -1 logged when no number could be taken is outside the expected range
// and makes the count below fail.
void TakeItems(int count)
{
    for (int i = 0; i < count; ++i) {
        StandinCall call(L"kit", "Take");
        int value = 0;
        call.Finish(call.ScriptedInt(value) ? value : -1);
    }
}

void ExpectEachItemTakenOnce(const StandinStateRoot& root, int total)
{
    // A multiset keeps duplicates, which a set would hide.
    std::multiset<std::string> results;
    for (const CallLogEntry& entry : root.Calls("kit")) {
        ASSERT_EQ(entry.exportName, "Take");
        // "17 (scripted)" is cut to "17". A result without a space is kept whole, because substr
        // then gets npos as its length.
        results.insert(entry.result.substr(0, entry.result.find(' ')));
    }
    // This check and the loop need each other: with the size equal to total and each of 1 to total
    // found once, there is no room for any other result.
    ASSERT_EQ(results.size(), static_cast<size_t>(total));
    for (int i = 1; i <= total; ++i)
        EXPECT_EQ(results.count(std::to_string(i)), 1u) << "item " << i;
}

TEST(StateLock, ThreadsTakeEachScriptedItemOnce)
{
    StandinStateRoot root("kit_threads");
    constexpr int kThreads = 6;
    // Six threads with 60 calls each meet exactly 360 items, so the script runs dry with the last
    // call.
    root.WriteScript("kit", "[results]\nTake=" + ItemList(kThreads * kItemsPerTaker) + "\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(TakeItems, kItemsPerTaker);
    // The log is complete only when the last thread has ended.
    for (std::thread& t : threads)
        t.join();
    ExpectEachItemTakenOnce(root, kThreads * kItemsPerTaker);
}

// Run by the test below in a second process that shares the state root.
TEST(StateLockChild, TakeItems)
{
    // In an ordinary run the variable is not set and the test skips itself. Otherwise its value is
    // the name of the start event.
    char go[64] = {};
    if (GetEnvironmentVariableA("DOVRELER_KIT_CHILD", go, sizeof go) == 0)
        GTEST_SKIP() << "runs only as the second process of ProcessesTakeEachScriptedItemOnce";
    // Each event is opened with just the right it needs: this side sets "ready" and waits for
    // "start".
    ScopedHandle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, (std::string(go) + "-ready").c_str()));
    ScopedHandle start(OpenEventA(SYNCHRONIZE, FALSE, go));
    ASSERT_TRUE(ready && start);
    SetEvent(ready.Get());
    // The time limit ends this process if the parent goes away without giving the signal.
    ASSERT_EQ(WaitForSingleObject(start.Get(), 60000), WAIT_OBJECT_0);
    TakeItems(kItemsPerTaker);
}

TEST(StateLock, ProcessesTakeEachScriptedItemOnce)
{
    StandinStateRoot root("kit_processes");
    root.WriteScript("kit", "[results]\nTake=" + ItemList(2 * kItemsPerTaker) + "\n");

    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The quotes keep a program path with spaces together as one argument. The filter limits the
    // second process to the child test.
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=StateLockChild.TakeItems";
    // Both processes start taking when the child is up, so that their calls overlap.
    const std::string goName = "DovrelerKitGo-" + std::to_string(GetCurrentProcessId());
    // Both events have to exist before the child starts, because it only opens them. They are
    // manual-reset, so a signal set before the other side waits is not lost. The process id in the
    // name keeps test runs at the same time apart.
    ScopedHandle go(CreateEventA(nullptr, TRUE, FALSE, goName.c_str()));
    ScopedHandle ready(CreateEventA(nullptr, TRUE, FALSE, (goName + "-ready").c_str()));
    ASSERT_TRUE(go && ready);
    // Set before the start because the child inherits this environment, and removed right after it
    // so that this process does not pass for a child later.
    SetEnvironmentVariableA("DOVRELER_KIT_CHILD", goName.c_str());
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION child = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                                        &child);
    SetEnvironmentVariableA("DOVRELER_KIT_CHILD", nullptr);
    ASSERT_TRUE(started);
    // The order decides the result: WAIT_OBJECT_0 means ready, while a child that ends early gives
    // WAIT_OBJECT_0 + 1 at once instead of using up the whole minute.
    const HANDLE childOrReady[] = {ready.Get(), child.hProcess};
    // An EXPECT, not an ASSERT: the function has to go on to release the child and close its
    // handles.
    EXPECT_EQ(WaitForMultipleObjects(2, childOrReady, FALSE, 60000), WAIT_OBJECT_0);
    SetEvent(go.Get());
    TakeItems(kItemsPerTaker);
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
    // Starts as a failure, so the check below also fails if the exit code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    EXPECT_EQ(code, 0u);
    ExpectEachItemTakenOnce(root, 2 * kItemsPerTaker);
}

}  // namespace

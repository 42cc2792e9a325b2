// The crash handler, in a helper program that crashes on purpose. Each test runs a copy of
// the helper in a folder of its own, where the dump appears beside it.
#include "ChildProcess.h"
#include "CrashHandler.h"
#include "HelperFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <regex>
#include <string>

namespace {

constexpr DWORD kAccessViolation = EXCEPTION_ACCESS_VIOLATION;
constexpr char kHelper[] = "crash_helper.exe";

class CrashHandler : public ::testing::Test {
protected:
    CrashHandler() : dir_("crash"), helper_(CopyHelper(kHelper, dir_.Path(), kHelper)) {}

    TempDir dir_;
    std::string helper_;
};

// Runs the helper in mode and checks that it ended with code and left exactly one valid dump
// named after the program and a second of its run.
void ExpectOneDump(const std::string& folder, const std::string& helper, const std::string& mode,
                   DWORD code = kAccessViolation, const char* name = kHelper)
{
    const long long before = NowSeconds();
    ChildProcess child(helper, mode);
    EXPECT_EQ(child.Wait(60000), code);
    const long long after = NowSeconds();

    const auto dumps = ReadFiles(folder, "*.dmp");
    ASSERT_EQ(dumps.size(), 1u);
    std::smatch match;
    const std::string& file = dumps.begin()->first;
    ASSERT_TRUE(std::regex_match(file, match, std::regex("^" + std::regex_replace(name, std::regex(R"(\.)"), R"(\.)") +
                                                         R"(\.(\d+)\.dmp$)")))
        << file;
    const long long seconds = std::stoll(match[1]);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_EQ(dumps.begin()->second.substr(0, 4), "MDMP");
}

struct CrashCase {
    const char* mode;
};

void PrintTo(const CrashCase& c, std::ostream* os)
{
    *os << c.mode;
}

class CrashOnAnyThread : public CrashHandler, public ::testing::WithParamInterface<CrashCase> {};

// No message box may stand in the way: the helper ends on its own.
TEST_P(CrashOnAnyThread, LeavesExactlyOneDumpAndEndsWithTheExceptionCode)
{
    ExpectOneDump(dir_.Path(), helper_, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashOnAnyThread,
                         ::testing::Values(CrashCase{"worker"}, CrashCase{"main"}, CrashCase{"two"}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.mode); });

struct FaultCase {
    const char* mode;
    DWORD code;
    bool window;  // the window-program build of the helper
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.mode << (c.window ? " (window program)" : "");
}

class FaultWithoutException : public CrashHandler, public ::testing::WithParamInterface<FaultCase> {};

// Faults that raise no structured exception end the same way: one dump, a non-zero code, no
// message box in front of it (also not abort's in a window program).
TEST_P(FaultWithoutException, LeavesExactlyOneDumpAndEndsWithItsCode)
{
    const FaultCase& c = GetParam();
    if (!c.window) {
        ExpectOneDump(dir_.Path(), helper_, c.mode, c.code);
        return;
    }
    const std::string helper = CopyHelper("crash_helper_gui.exe", dir_.Path(), "crash_helper_gui.exe");
    ExpectOneDump(dir_.Path(), helper, c.mode, c.code, "crash_helper_gui.exe");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultWithoutException,
                         ::testing::Values(FaultCase{"throw", kCrashTerminate, false},
                                           FaultCase{"throw_thread", kCrashTerminate, false},
                                           FaultCase{"throw_window", kCrashTerminate, false},
                                           FaultCase{"abort", kCrashAbort, false},
                                           FaultCase{"abort", kCrashAbort, true},
                                           FaultCase{"pure", kCrashPureCall, false},
                                           FaultCase{"invalid", kCrashInvalidParameter, false},
                                           FaultCase{"throw_window", kCrashTerminate, true}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.mode) + (info.param.window ? "_window_program" : "");
                         });

// A pure virtual call inside UiLib_u.dll, made in a process with the crash handler (as
// Dovreler.exe is) and in one without it.
TEST_F(CrashHandler, APureVirtualCallInsideTheUiLibraryEndsAsThePureCallItIs)
{
    ASSERT_TRUE(CopyFileA((TestProgramFolder() + "\\UiLib_u.dll").c_str(), dir_.File("UiLib_u.dll").c_str(), FALSE));
    const std::string handled = CopyHelper("pure_call_helper.exe", dir_.Path(), "pure_call_helper.exe");
    ExpectOneDump(dir_.Path(), handled, "", kCrashPureCall, "pure_call_helper.exe");

    // Without the handler: no dump, but no success either.
    TempDir plainDir("crash-plain");
    ASSERT_TRUE(
        CopyFileA((TestProgramFolder() + "\\UiLib_u.dll").c_str(), plainDir.File("UiLib_u.dll").c_str(), FALSE));
    const std::string plain = CopyHelper("pure_call_helper_plain.exe", plainDir.Path(), "pure_call_helper_plain.exe");
    ChildProcess child(plain, "");
    EXPECT_EQ(child.Wait(60000), kCrashPureCall);
    EXPECT_TRUE(ReadFiles(plainDir.Path(), "*.dmp").empty());
}

TEST_F(CrashHandler, AProgramThatDoesNotCrashLeavesNoDump)
{
    ChildProcess child(helper_, "wait");
    EXPECT_EQ(child.Wait(500), STILL_ACTIVE);
    TerminateProcess(child.Handle(), 0);
    EXPECT_EQ(child.Wait(10000), 0u);
    EXPECT_TRUE(ReadFiles(dir_.Path(), "*.dmp").empty());
}

struct BoxSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchMessageBox(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner == search->processId && wcscmp(className, L"#32770") == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The message box of the crashed process, or NULL.
HWND FindMessageBox(DWORD processId)
{
    BoxSearch search = {processId, nullptr};
    EnumWindows(MatchMessageBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for the crashed helper's message box, returns its text and presses its OK button.
std::wstring AnswerMessageBox(ChildProcess& child)
{
    for (int i = 0; i < 300; ++i) {
        if (const HWND box = FindMessageBox(child.Id())) {
            wchar_t text[1024] = {};
            GetDlgItemTextW(box, 0xFFFF, text, 1024);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return text;
        }
        if (child.Wait(100) != STILL_ACTIVE)
            return L"(ended without a message)";
    }
    return L"(no message box)";
}

// Wine prefers its own DbgHelp to a copy beside the program; this override, for one program
// name, makes it load the copy first as Windows does. Harmless on Windows.
class NativeDbgHelpFor {
public:
    explicit NativeDbgHelpFor(const std::wstring& exeName) : key_(L"Software\\Wine\\AppDefaults\\" + exeName)
    {
        HKEY overrides = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (key_ + L"\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &overrides, nullptr) == ERROR_SUCCESS) {
            const wchar_t order[] = L"native,builtin";
            RegSetValueExW(overrides, L"dbghelp", 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
            RegCloseKey(overrides);
        }
    }
    ~NativeDbgHelpFor() { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

private:
    std::wstring key_;
};

TEST_F(CrashHandler, ADbgHelpBesideTheProgramIsLoadedFirst)
{
    const NativeDbgHelpFor override(L"crash_dbghelp.exe");
    const std::string helper = CopyHelper(kHelper, dir_.Path(), "crash_dbghelp.exe");
    ASSERT_TRUE(CopyFileA((TestProgramFolder() + "\\fake_dbghelp.dll").c_str(), dir_.File("DBGHELP.DLL").c_str(),
                          FALSE));
    ChildProcess child(helper, "worker");
    EXPECT_EQ(AnswerMessageBox(child), L"Call to GetProcAddress failed to find MiniDumpWriteDump. The DBGHELP.DLL "
                                       L"is possibly outdated.");
    EXPECT_EQ(child.Wait(30000), kAccessViolation);
    EXPECT_TRUE(ReadFiles(dir_.Path(), "*.dmp").empty());
}

// A folder standing where the dump should go makes its creation fail.
TEST_F(CrashHandler, ADumpThatCannotBeCreatedIsReportedWithItsPathAndError)
{
    const long long now = NowSeconds();
    for (long long t = now - 1; t <= now + 30; ++t)
        ASSERT_TRUE(CreateDirectoryA(dir_.File("crash_helper.exe." + std::to_string(t) + ".dmp").c_str(), nullptr));

    ChildProcess child(helper_, "worker");
    const std::wstring text = AnswerMessageBox(child);
    EXPECT_EQ(child.Wait(30000), kAccessViolation);
    std::wsmatch match;
    ASSERT_TRUE(std::regex_match(text, match,
                                 std::wregex(LR"(^Failed to create the mini-dump file '(.*)' \(error (\d+)\)$)")))
        << std::string(text.begin(), text.end());
    const std::wstring folder(dir_.Path().begin(), dir_.Path().end());
    EXPECT_TRUE(std::regex_match(match[1].str(), std::wregex(std::regex_replace(folder, std::wregex(LR"([\\.])"),
                                                                                 LR"(\$&)") +
                                                              LR"(\\crash_helper\.exe\.\d+\.dmp)")))
        << std::string(text.begin(), text.end());
    EXPECT_EQ(match[2].str(), std::to_wstring(ERROR_ACCESS_DENIED));
}

}  // namespace

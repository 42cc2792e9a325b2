// Times the start of Dovreler.exe: from the process start to its main window shown and to
// "mainui_init_end" sent to the page library, and its working set once started. The program
// runs from bench-startup\ beside this program: Dovreler.exe, its libraries and skins,
// HarloMgr.dll, and a page library that sets an event when "mainui_init_end" arrives (the
// updater is left out). The web service must be reachable (bench/startup.sh starts one).
#include <windows.h>

#include <psapi.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const int kRuns = 7;
const wchar_t kEventName[] = L"DovrelerBenchStartupInitEnd";

// A value of -1 means "not measured". Measure needs both times to succeed, but a failed memory
// query leaves its two fields at -1 without failing the run.
struct Run {
    double shownMs = -1;
    double initEndMs = -1;
    double workingSetMb = -1;
    double peakWorkingSetMb = -1;
};

std::wstring ProgramFolder()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    path.resize(path.find_last_of(L'\\'));
    return path + L"\\bench-startup";
}

// The process id check keeps a copy of the program that was already running from being taken for
// the one just started. A window that exists but is still hidden counts as not there, so the
// caller goes on polling.
HWND MainWindowOf(DWORD processId)
{
    HWND window = FindWindowW(L"UIMainFrame", L"Dovreler");
    DWORD owner = 0;
    if (window != nullptr && GetWindowThreadProcessId(window, &owner) && owner == processId && IsWindowVisible(window))
        return window;
    return nullptr;
}

bool Measure(const std::wstring& folder, Run& run)
{
    // Manual reset and initially unset: once signalled it stays so, and the polling below cannot
    // miss it. It is created before the process starts so that it exists when the page library
    // looks for it.
    HANDLE initEnd = CreateEventW(nullptr, TRUE, FALSE, kEventName);
    // The child inherits this variable because CreateProcessW gets a null environment block.
    SetEnvironmentVariableW(L"DOVRELER_TEST_PAGE_EVENT", kEventName);
    // The quotes keep a folder with spaces in one piece. CreateProcessW may write into its command
    // line, so it needs this modifiable string.
    std::wstring line = L"\"" + folder + L"\\Dovreler.exe\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process)) {
        fprintf(stderr, "cannot start Dovreler.exe (error %lu)\n", GetLastError());
        CloseHandle(initEnd);
        return false;
    }
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    HWND window = nullptr;
    while (run.shownMs < 0 || run.initEndMs < 0) {
        if (run.shownMs < 0 && (window = MainWindowOf(process.dwProcessId)) != nullptr)
            run.shownMs = since();
        if (run.initEndMs < 0 && WaitForSingleObject(initEnd, 0) == WAIT_OBJECT_0)
            run.initEndMs = since();
        // The 1 ms wait on the process both paces the loop and notices an early exit; after 60
        // seconds the run is given up.
        if (since() > 60000 || WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0)
            break;
    }
    Sleep(1000);  // the first page and the check settle
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
        run.workingSetMb = memory.WorkingSetSize / 1048576.0;
        run.peakWorkingSetMb = memory.PeakWorkingSetSize / 1048576.0;
    }
    // WM_CLOSE lets the program shut down by itself. It is killed only if it is still running 20
    // seconds later, so that it does not disturb the next run.
    if (window != nullptr)
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(initEnd);
    return run.shownMs >= 0 && run.initEndMs >= 0;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with 7 runs the
// result is element 3, the fourth smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    const std::wstring folder = ProgramFolder();
    std::vector<Run> runs;
    for (int i = 0; i < kRuns; ++i) {
        Run run;
        // One failed run ends the whole program, so the table and medians below always cover kRuns
        // complete runs.
        if (!Measure(folder, run)) {
            fprintf(stderr, "run %d: the window or mainui_init_end did not come\n", i + 1);
            return 1;
        }
        runs.push_back(run);
    }
    printf("Dovreler.exe start, %d runs (the first in a fresh Wine prefix):\n", kRuns);
    printf("  run   window shown   mainui_init_end   working set   peak\n");
    std::vector<double> shown, initEnd, workingSet;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        printf("  %3zu   %9.0f ms   %12.0f ms   %8.1f MB   %5.1f MB\n", i + 1, r.shownMs, r.initEndMs, r.workingSetMb,
               r.peakWorkingSetMb);
        shown.push_back(r.shownMs);
        initEnd.push_back(r.initEndMs);
        workingSet.push_back(r.workingSetMb);
    }
    printf("  median %7.0f ms   %12.0f ms   %8.1f MB   (aims: under 1000 ms and 60 MB)\n", Median(shown),
           Median(initEnd), Median(workingSet));
    return 0;
}

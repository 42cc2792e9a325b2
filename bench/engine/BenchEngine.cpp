// Times the main window's answer to a sent message (WM_NULL through SendMessageTimeout) while
// Dovreler.exe downloads the emulator installer and runs the environment check again and
// again. The program runs from bench-engine\ beside this program; bench/engine.sh starts the
// web service that announces a version (so the install starts by itself) and serves the
// installer slowly, and writes the folder's settings.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr DWORD kMeasureMs = 20000;
constexpr DWORD kCheckEveryMs = 2500;
constexpr POINT kBtnSet = {920, 15};
constexpr POINT kMenuSys = {60, 4 + 28 + 14};

std::wstring ProgramFolder()
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe);
    path.resize(path.find_last_of(L'\\'));
    return path + L"\\bench-engine";
}

HWND MainWindowOf(DWORD processId)
{
    HWND window = FindWindowW(L"UIMainFrame", L"Dovreler");
    DWORD owner = 0;
    if (window != nullptr && GetWindowThreadProcessId(window, &owner) && owner == processId && IsWindowVisible(window))
        return window;
    return nullptr;
}

void PostClick(HWND window, POINT client)
{
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

// The settings menu's "MenuSys": the emulator tab and a new environment check.
void StartCheck(HWND window)
{
    PostClick(window, kBtnSet);
    for (int i = 0; i < 40; ++i) {
        Sleep(25);
        if (HWND menu = FindWindowW(L"UiLibMenuWnd", nullptr)) {
            Sleep(100);
            PostClick(menu, kMenuSys);
            return;
        }
    }
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

}  // namespace

int main()
{
    const std::wstring folder = ProgramFolder();
    std::wstring line = L"\"" + folder + L"\\Dovreler.exe\"";
    // The program's diagnostic lines (the download figures) go to a file, not between the figures.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW((folder + L"\\stdout.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &process)) {
        fprintf(stderr, "cannot start Dovreler.exe (error %lu)\n", GetLastError());
        return 1;
    }
    HWND window = nullptr;
    for (int i = 0; i < 600 && window == nullptr; ++i) {
        Sleep(100);
        window = MainWindowOf(process.dwProcessId);
    }
    if (window == nullptr) {
        fprintf(stderr, "the main window did not come\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    Sleep(1500);  // the start-up worker has announced the version: the download runs

    std::vector<double> answers;
    int timeouts = 0, checks = 0;
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    double nextCheck = 0;
    while (since() < kMeasureMs) {
        if (since() >= nextCheck) {
            StartCheck(window);
            ++checks;
            nextCheck += kCheckEveryMs;
        }
        const auto sent = std::chrono::steady_clock::now();
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result))
            ++timeouts;
        answers.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
        Sleep(10);
    }
    const bool alive = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(output);
    if (answers.empty() || !alive) {
        fprintf(stderr, "the program ended during the measurement\n");
        return 1;
    }
    printf("Main window answer time during an emulator download and %d environment checks, %zu messages:\n", checks,
           answers.size());
    printf("  median %.2f ms   99th percentile %.2f ms   max %.2f ms   timeouts %d   (aim: p99 under 50 ms)\n",
           Percentile(answers, 0.5), Percentile(answers, 0.99), Percentile(answers, 1.0), timeouts);
    return 0;
}

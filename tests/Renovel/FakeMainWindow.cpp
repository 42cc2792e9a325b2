// A stand-in main program for the updater's process tests: a visible window of class
// "UIMainFrame", title "Dovreler", that appends "RENOVEL_return" to its log for each such message.
//
//   renovel_fake_main.exe [--ignore-quit] [--log <file>]
//
// It ends on WM_QUIT (as the main program's loop does) unless --ignore-quit is given, and writes
// "started <pid>" to the log when its window stands.
#include "WindowMessages.h"

#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <wchar.h>

namespace {

wchar_t g_log[MAX_PATH] = L"";

void Log(const char* line)
{
    if (!g_log[0])
        return;
    FILE* file = _wfopen(g_log, L"ab");
    if (!file)
        return;
    fprintf(file, "%s\n", line);
    fclose(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == RENOVEL_return) {
        Log("RENOVEL_return");
        return 0;
    }
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    bool ignoreQuit = false;
    for (int i = 1; i < count; ++i) {
        if (wcscmp(args[i], L"--ignore-quit") == 0)
            ignoreQuit = true;
        else if (wcscmp(args[i], L"--log") == 0 && i + 1 < count)
            wcsncpy(g_log, args[++i], MAX_PATH - 1);
    }
    // One instance, as the main program: a second one shows the first window and ends.
    CreateMutexW(nullptr, TRUE, L"DVQMR20150707DOVRELER");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (HWND running = FindWindowW(kMainWindowClass, kMainWindowTitle))
            ShowWindow(running, SW_SHOWNORMAL);
        return 0;
    }
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainWindowClass;
    RegisterClassW(&wc);
    HWND window = CreateWindowW(kMainWindowClass, kMainWindowTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 1040, 767,
                                nullptr, nullptr, instance, nullptr);
    if (!window)
        return 2;
    char line[64];
    snprintf(line, sizeof line, "started %lu", GetCurrentProcessId());
    Log(line);
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            return 3;
        if (got == 0) {
            if (ignoreQuit)
                continue;
            return 0;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

#include "TrayNotifier.h"

#include "Trace.h"
#include "WindowMessages.h"

#include <stdio.h>
#include <wchar.h>

NOTIFYICONDATAW g_trayIcon = {};
std::atomic<bool> g_trayStop{false};

namespace {

constexpr wchar_t kTrayName[] = L"托盘程序";
constexpr UINT kTrayTimer = 3;
constexpr UINT kFirstTickMs = 2400;
constexpr UINT kTickMs = 400;
constexpr UINT kExitCommand = 40002;

HICON g_icons[3] = {};
HMENU g_menu = nullptr;
int g_ticks = 0;
std::atomic<HWND> g_trayWindow{nullptr};

void SetTrayTimer(HWND window, UINT ms)
{
    SetTimer(window, kTrayTimer, ms, nullptr);
    char text[64];
    snprintf(text, sizeof text, " ##Renovel: tray timer %u ", ms);
    Trace(text);
}

void NotifyIcon(DWORD what, const char* name)
{
    const BOOL done = Shell_NotifyIconW(what, &g_trayIcon);
    Trace(std::string(" ##Renovel: tray ") + name + (done ? " 1 " : " 0 "));
}

}  // namespace

int TrayIconForTick(int tick)
{
    return 101 + tick % 3;
}

void InitTray(HINSTANCE instance, HWND window)
{
    Trace(" ##Renovel: InitTray ");
    for (int i = 0; i < 3; ++i)
        g_icons[i] = LoadIconW(instance, MAKEINTRESOURCEW(101 + i));
    g_trayIcon = {};
    g_trayIcon.cbSize = NOTIFYICONDATAW_V3_SIZE;  // 952 bytes, the record the shell expects here
    g_trayIcon.hWnd = window;
    g_trayIcon.uID = 101;
    g_trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
    g_trayIcon.uCallbackMessage = WM_TRAY_NOTIFY;
    g_trayIcon.hIcon = g_icons[0];
    wcscpy(g_trayIcon.szTip, kTrayName);
    g_menu = CreatePopupMenu();
    AppendMenuW(g_menu, MF_STRING, kExitCommand, L"退出");
    NotifyIcon(NIM_ADD, "NIM_ADD");
}

void ShowBalloon(const wchar_t* text)
{
    wcscpy(g_trayIcon.szInfoTitle, kTrayName);
    wcsncpy(g_trayIcon.szInfo, text, 255);
    g_trayIcon.uTimeout = 2400;
    NotifyIcon(NIM_MODIFY, "balloon");
}

LRESULT CALLBACK TrayWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    switch (msg) {
    case WM_DESTROY:
        NotifyIcon(NIM_DELETE, "NIM_DELETE");
        ExitProcess(0);
    case WM_TIMER: {
        KillTimer(window, wParam);
        ++g_ticks;
        g_trayIcon.hIcon = g_icons[TrayIconForTick(g_ticks) - 101];
        g_trayIcon.szInfo[0] = L'\0';
        NotifyIcon(NIM_MODIFY, "icon");
        SetTrayTimer(window, kTickMs);
        break;
    }
    case WM_TRAY_NOTIFY:
        if (lParam == WM_LBUTTONDOWN) {
            ShowBalloon(L"检查更新版本...！");
            SetTrayTimer(window, kFirstTickMs);
        } else if (lParam == WM_RBUTTONUP) {
            SetForegroundWindow(window);
            POINT at = {};
            GetCursorPos(&at);
            const UINT chosen = TrackPopupMenu(g_menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                                               window, nullptr);
            if (chosen == kExitCommand)
                PostMessageW(window, WM_DESTROY, 0, 0);
        }
        break;
    default:
        break;
    }
    if (msg == taskbarCreated)
        NotifyIcon(NIM_ADD, "NIM_ADD");
    return DefWindowProcW(window, msg, wParam, lParam);
}

int TrayThread(HINSTANCE instance, int showCommand)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TrayWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kTrayName;
    if (!RegisterClassExW(&wc))
        return 0;
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayName, kTrayName, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 0;
    g_trayWindow = window;
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    InitTray(instance, window);
    SetTrayTimer(window, kFirstTickMs);
    MSG msg;
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            return got == 0 ? static_cast<int>(msg.wParam) : 0;
        if (g_trayStop) {
            Trace(" tray GetMessage OVER. ");
            // The launcher may have deleted the icon before it was added.
            Shell_NotifyIconW(NIM_DELETE, &g_trayIcon);
            return 0;
        }
        Trace(" tray GetMessage ");
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

unsigned __stdcall TrayThreadProc(void* param)
{
    return static_cast<unsigned>(TrayThread(static_cast<traythread_param*>(param)->instance, SW_SHOWDEFAULT));
}

void StopTray(traythread_param& param)
{
    if (g_trayIcon.hWnd)
        NotifyIcon(NIM_DELETE, "NIM_DELETE");
    g_trayStop = true;
    Sleep(200);
    if (!param.thread)
        return;
    // The loop looks at the flag after each message: one more wakes it at once.
    for (int waited = 0; waited < 5000; waited += 100) {
        if (HWND window = g_trayWindow)
            PostMessageW(window, WM_NULL, 0, 0);
        if (WaitForSingleObject(param.thread, 100) == WAIT_OBJECT_0)
            break;
    }
    CloseHandle(param.thread);
    param.thread = nullptr;
}

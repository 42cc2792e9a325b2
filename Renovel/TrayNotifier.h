// The tray notifier of the check mode: an animated icon in the notification area while the
// package downloads, a balloon on a left click and a one-item menu ("退出" ends the updater) on
// a right click. It runs on a thread of its own with a hidden window.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>

struct traythread_param {
    HINSTANCE instance;
    HANDLE thread;
};

// The icon record shared with the launcher, which deletes the icon with it.
extern NOTIFYICONDATAW g_trayIcon;
// Set by the launcher; the tray loop ends at its next message.
extern std::atomic<bool> g_trayStop;

// The thread body: window, icon, timer and loop; the last message's wParam or 0.
int TrayThread(HINSTANCE instance, int showCommand);
unsigned __stdcall TrayThreadProc(void* param);  // takes a traythread_param

void InitTray(HINSTANCE instance, HWND window);
void ShowBalloon(const wchar_t* text);
LRESULT CALLBACK TrayWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// The icon resource shown at tick n (n >= 1 after the first change): 102, 103, 101, 102 ...
int TrayIconForTick(int tick);

// Deletes the icon, sets the stop flag, wakes the loop and waits for the thread to end (a
// bounded wait: the thread is never killed, so it cannot be left holding a lock).
void StopTray(traythread_param& param);

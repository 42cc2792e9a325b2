// Window messages between the three deliverables and the main program's threads, and the
// lookup of the main window. The numbers are plain WM_USER + n values, never registered, so
// a sender in another module or process and the receiver agree only through this header.
//
// Ownership rule: a text or record passed with SendMessage is borrowed for the call, and the
// receiver copies what it keeps; a heap buffer passed with PostMessage belongs to the
// receiver, which frees it after handling. The two exceptions are noted at their messages.
// "S" below means SendMessage, "P" PostMessage. Texts are UTF-16 unless marked narrow (ANSI
// code page). Heap buffers travel with new[] and are freed with delete[].
#pragma once

#include <windows.h>

// The main window, found by every other component each time it needs it.
constexpr wchar_t kMainWindowClass[] = L"UIMainFrame";
constexpr wchar_t kMainWindowTitle[] = L"Dovreler";

// NULL when the main program is not running (or its window does not exist yet).
inline HWND FindMainWindow()
{
    return FindWindowW(kMainWindowClass, kMainWindowTitle);
}

// ---- Updater's tray window (not the main window) -------------------------------------------

// Shell -> tray window: the tray icon's callback. wParam: icon id; lParam: the mouse message
// (WM_LBUTTONDOWN, WM_RBUTTONUP).
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 100;

// ---- Main window ---------------------------------------------------------------------------

// S by UiLib's CMenuWnd of the settings menu when an item is chosen. wParam: UiLib string* with
// the item's name, valid during the call; lParam: unused. Reaches HandleCustomMessage.
constexpr UINT WM_MENU_CLICK = WM_USER + 121;

// P by the emulator download thread, every second. wParam: EngineDownloadTask*, which stays
// the thread's and is still written by it (exception to the rule: never freed here);
// lParam: 0.
constexpr UINT WM_CURL_PROC_PROGRESS = WM_USER + 150;

// P by the emulator download or upgrade thread when it ends. wParam: EngineDownloadTask*,
// handed over: the receiver deletes it; lParam: 1 installed, 0 failed.
constexpr UINT WM_ENGINE_INSTALL_DONE = WM_USER + 151;

// P by the web view's jsCallBackPc. wParam: wchar_t[] heap copy of the first JavaScript
// argument; lParam: wchar_t[] heap copy of the second; the receiver frees both.
constexpr UINT WM_JS_CALLBACK = WM_USER + 291;

// No sender in the system. wParam 0, lParam 0: starts the fly animation.
constexpr UINT WM_START_FLY_ANIMATION = WM_USER + 292;

// P by the login, version and boss-key dialogs when they close. wParam 1, lParam 0.
constexpr UINT WM_DIALOG_CLOSED = WM_USER + 294;

// S by the start-up worker. wParam 0, lParam 0: start connecting to a phone.
constexpr UINT WM_CONNECT_PHONE_INIT = WM_USER + 295;

// P by the phone-connect thread. wParam: wchar_t[260] heap text, brand and Android version;
// the receiver frees it; lParam: 0.
constexpr UINT WM_PHONE_CONNECTED = WM_USER + 296;

// P by the phone-connect thread. wParam 0, lParam 0.
constexpr UINT WM_PHONE_NOT_FOUND = WM_USER + 297;

// P by the phone-connect thread. wParam 0, lParam 0.
constexpr UINT WM_PHONE_CONNECT_ERROR = WM_USER + 298;

// S by the start-up worker. wParam: 1 offer an upgrade, 0 force it; lParam: const char*, the
// server's emulator version (narrow), borrowed: the receiver copies it.
constexpr UINT WM_ENGINE_VERSION = WM_USER + 299;

// No sender in the system. wParam 0, lParam 0: resets the first emulator list item's button.
constexpr UINT WM_ENGINE_ITEM_RESET = WM_USER + 300;

// No sender in the system. wParam 0, lParam 0: opens the registration page in the browser.
constexpr UINT WM_OPEN_REGISTER_PAGE = WM_USER + 320;

// P by the login dialog and the automatic login. wParam: wchar_t[260] heap user name;
// lParam: wchar_t[260] heap password, or 0; the receiver frees both.
constexpr UINT WM_LOGIN_DONE = WM_USER + 321;

// P by the automatic login's worker once the web service accepted the stored login. wParam:
// wchar_t[260] heap user name; lParam: wchar_t[260] heap password; the receiver frees both.
// Applied as WM_LOGIN_DONE only when nobody logged in or out since the automatic login asked.
constexpr UINT WM_AUTO_LOGIN_ACCEPTED = WM_USER + 322;

// P at start-up and by the boss-key dialog. wParam: virtual-key code, also the hot key's id;
// lParam: 0.
constexpr UINT WM_SET_BOSS_KEY = WM_USER + 350;

// P by the boss-key dialog. wParam: hot-key id (the virtual-key code); lParam: 0.
constexpr UINT WM_CLEAR_BOSS_KEY = WM_USER + 351;

// P by the connectivity check thread. wParam 0, lParam 0.
constexpr UINT WM_NET_ONLINE = WM_USER + 352;
constexpr UINT WM_NET_OFFLINE = WM_USER + 353;

// S by the phone link's threads. wParam: const char*, one text from the phone (narrow),
// borrowed; lParam: 0. The handler must not wait for the sending thread.
constexpr UINT WM_ANDROID_MSG = WM_USER + 360;

// S by the icon pull thread and by the WM_ANDROID_MSG handler. wParam: const wchar_t*, the
// app's name; lParam: const wchar_t*, the icon file name; both borrowed.
constexpr UINT WM_ANDROID_PNG_UPDATE = WM_USER + 361;

// S by the phone-connect thread. wParam 0, lParam 0: (re)starts the phone link; the sender
// waits until it has restarted.
constexpr UINT WM_START_PHONE_CLIENT = WM_USER + 362;

// S by the environment check thread, once per check. wParam: one of the ENGINE_CHECK_ ids
// below; lParam: that check's value, borrowed (the thread's storage).
constexpr UINT WM_ENGINE_CHECK_RESULT = WM_USER + 400;
constexpr WPARAM ENGINE_CHECK_MEMORY = 1425;       // lParam: const MEMORYSTATUSEX*
constexpr WPARAM ENGINE_CHECK_COLOR_DEPTH = 1426;  // lParam: bits per pixel
constexpr WPARAM ENGINE_CHECK_OPENGL = 1427;       // lParam: const char*, OpenGL version (narrow)
constexpr WPARAM ENGINE_CHECK_DOTNET = 1428;       // lParam: 1 present, 0 absent; the last check

// ---- App page (VellAppUI.dll) -> main window; wParam 0 and lParam 0 unless noted ------------

// S by the app page: "AddMoreApp" clicked; shows the game-download tab.
constexpr UINT WM_APPUI_ADD_MORE_APP = WM_USER + 700;

// S by the app page: "SimulatorsSetting" clicked; shows the emulator tab.
constexpr UINT WM_APPUI_SIMULATOR_SETTING = WM_USER + 701;

// S by the search page. wParam: const wchar_t*, the keyword, borrowed.
constexpr UINT WM_APPUI_SEARCH = WM_USER + 702;

// P by the app tiles when the first download starts, and by the app page at "mainui_init_end"
// while downloads already run.
constexpr UINT WM_APPUI_DOWNLOADING = WM_USER + 703;

// P by the app tiles when the last running download ends.
constexpr UINT WM_APPUI_DOWNLOADS_DONE = WM_USER + 704;

// S by the app page: "AdDetail" clicked. wParam: const wchar_t*, the detail URL, borrowed.
constexpr UINT WM_APPUI_OPEN_DETAIL = WM_USER + 705;

// P by the app tiles when an install on the phone failed.
constexpr UINT WM_APPUI_PHONE_INSTALL_FAILED = WM_USER + 706;

// P by the app tiles for every tile added, also for each stored tile loaded at start.
constexpr UINT WM_APPUI_TILE_ADDED = WM_USER + 707;

// P by the emulator bridge, from a worker thread, when no emulator is installed.
constexpr UINT VELLAPPUI_AndroidvmCheck = WM_USER + 708;

// ---- Updater (Renovel.exe, another process) -> main window -----------------------------------

// P by the updater's first mode when it failed to download the update package. wParam 0,
// lParam 0. (The updater's copy ends the main program with a posted WM_QUIT.)
constexpr UINT RENOVEL_return = WM_USER + 800;

// ---- Updater's install worker -> updater window (inside the updater's copy) -----------------

// S by the install worker for each third of the progress bar. wParam: the third (0, 1, 2);
// lParam: 0 asks whether the bar is below the third's mark (result 1) or not (0), 1 moves the
// bar up to the mark.
constexpr UINT WM_UPDATER_PROGRESS = WM_USER + 810;
// S by the install worker once the unpacking has ended. wParam: 1 installed, 0 nothing changed
// (rolled back or never started); lParam unused. The window shows its done page.
constexpr UINT WM_UPDATER_DONE = WM_USER + 811;

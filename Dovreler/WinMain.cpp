// The entry of Dovreler.exe: one instance at a time, the process-wide libraries, the main
// window and its message loop.
#include "BackgroundWorkers.h"
#include "Trace.h"
#include "VellMain.h"
#include "WindowMessages.h"

#include <curl/curl.h>
#include <objbase.h>
#include <wke.h>
#include <windows.h>

#include <gdiplus.h>

#include <new>
#include <string>

namespace {

// Exists exactly as long as the first instance runs: taken, never released or closed.
HANDLE singleInstanceMutex = nullptr;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    Trace(L"Dovreler  _tWinMain");
    singleInstanceMutex = CreateMutexW(nullptr, TRUE, L"DVQMR20150707DOVRELER");
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Shows the running window in its normal size and place, also after the boss key hid it.
        if (HWND running = FindMainWindow())
            ShowWindow(running, SW_SHOWNORMAL);
        return 1;
    }

    curl_global_init(CURL_GLOBAL_ALL);
    UiLib::CPaintManagerUI::SetInstance(instance);
    if (FAILED(CoInitialize(nullptr)))
        return 0;
    wkeInit();

    Trace(L"Dovreler  GdiplusStartupInput");
    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

    Trace(L"Dovreler  new VellMain");
    // Left to process end, like the mutex.
    VellMain* main = new (std::nothrow) VellMain;
    if (main == nullptr)
        return 0;
    if (main->Create(nullptr, kMainWindowTitle, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 1040, 767) == nullptr) {
        // Without its skin there is no window, and a message loop without one would never end.
        const std::wstring text = L"Dovreler 无法打开主窗口：界面文件无法读取。\n" + std::wstring(main->GetSkinError().GetData());
        MessageBoxW(nullptr, text.c_str(), kMainWindowTitle, MB_OK | MB_ICONERROR);
        return 0;
    }
    main->CenterWindow();
    ShowWindow(main->GetHWND(), SW_SHOW);

    UiLib::CPaintManagerUI::MessageLoop();
    // The window is gone; the workers it started end before the libraries they use shut down.
    WaitForBackgroundWorkers(kBackgroundWorkersExitWaitMs);

    wkeShutdown();
    curl_global_cleanup();
    CoUninitialize();
    Gdiplus::GdiplusShutdown(gdiplusToken);
    return 1;
}

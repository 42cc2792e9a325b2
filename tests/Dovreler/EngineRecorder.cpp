#include "EngineRecorder.h"

#include "EngineInstall.h"
#include "WindowMessages.h"

EngineRecorder::EngineRecorder()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"EngineRecorder";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

EngineRecorder::~EngineRecorder()
{
    DestroyWindow(window_);
}

bool EngineRecorder::WaitForEnd(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (ends.empty()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

LRESULT CALLBACK EngineRecorder::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    EngineRecorder* self = reinterpret_cast<EngineRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_ENGINE_VERSION:
        self->versions.emplace_back(wParam, reinterpret_cast<const char*>(lParam));
        return 0;
    case WM_CONNECT_PHONE_INIT:
        ++self->phoneInits;
        return 0;
    case WM_CURL_PROC_PROGRESS: {
        const EngineDownloadTask* task = reinterpret_cast<const EngineDownloadTask*>(wParam);
        self->progress.push_back({task->done, task->total, task->speed});
        return 0;
    }
    case WM_ENGINE_INSTALL_DONE:
        delete reinterpret_cast<EngineDownloadTask*>(wParam);
        self->ends.push_back(lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

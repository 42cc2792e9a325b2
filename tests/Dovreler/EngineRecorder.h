// A message-only window on the test's thread that stands in for the main window towards the
// emulator workers: it keeps what WM_ENGINE_VERSION, WM_CONNECT_PHONE_INIT, WM_CURL_PROC_PROGRESS
// and WM_ENGINE_INSTALL_DONE told it, and deletes the task the last one hands over.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct EngineProgress {
    double done, total;
    int speed;
};

class EngineRecorder {
public:
    EngineRecorder();
    ~EngineRecorder();
    EngineRecorder(const EngineRecorder&) = delete;
    EngineRecorder& operator=(const EngineRecorder&) = delete;

    HWND Handle() const { return window_; }

    std::vector<std::pair<WPARAM, std::string>> versions;  // (1 offer / 0 force, version)
    int phoneInits = 0;
    std::vector<EngineProgress> progress;
    std::vector<LPARAM> ends;  // 1 installed, 0 failed

    // Handles this thread's messages until an end came; false after timeoutMs.
    bool WaitForEnd(DWORD timeoutMs = 20000);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

// A message-only window on the creating thread that stands in for the main window as the phone
// link's owner: it keeps every WM_ANDROID_MSG text, and pumps this thread's messages on request.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class OwnerWindow {
public:
    OwnerWindow();
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND Handle() const { return window_; }
    const std::vector<std::string>& Texts() const { return texts_; }

    // Runs inside the WM_ANDROID_MSG handler, after the text was kept.
    std::function<void(const std::string&)> onText;

    // Handles this thread's messages until done() holds; false when timeoutMs passed first.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);
    bool WaitForTexts(size_t count, int timeoutMs = 10000);
    // Handles this thread's messages for ms milliseconds.
    void PumpFor(int ms);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::vector<std::string> texts_;
};

// True once another thread waits in SendMessage for this thread; false after timeoutMs. Looks
// at the queue without handling anything.
bool WaitForPendingSentMessage(int timeoutMs = 10000);

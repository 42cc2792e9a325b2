/*
 * Receives the phone link's texts through a hidden message-only window and lets a test wait for
 * them. The window procedure finds its object through the window's user data, stores each text and
 * then calls onText. Nothing arrives by itself: the creating thread has to run one of the pumping
 * methods, which all go through PumpUntil.
 */
#include "OwnerWindow.h"

#include "WindowMessages.h"

#include <stdexcept>

namespace {

constexpr wchar_t kClassName[] = L"DovrelerTestPhoneLinkOwner";

}  // namespace

OwnerWindow::OwnerWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);  // fails harmlessly when a previous owner registered it
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    if (!window_)
        throw std::runtime_error("no message-only window (error " + std::to_string(GetLastError()) + ")");
    // Set only after creation, so messages sent during CreateWindowExW find a null pointer and
    // take the default path.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

OwnerWindow::~OwnerWindow()
{
    DestroyWindow(window_);
}

LRESULT CALLBACK OwnerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_ANDROID_MSG) {
        // wParam must point to a null-terminated string. It is copied at once, so the sender's
        // buffer is needed only during the call.
        const std::string text(reinterpret_cast<const char*>(wParam));
        self->texts_.push_back(text);
        if (self->onText)
            self->onText(text);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool OwnerWindow::PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        // Unsigned subtraction stays right when the tick count wraps around to 0.
        const DWORD spent = GetTickCount() - start;
        if (spent >= static_cast<DWORD>(timeoutMs))
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(timeoutMs) - spent, QS_ALLINPUT);
    }
}

bool OwnerWindow::WaitForTexts(size_t count, int timeoutMs)
{
    return PumpUntil([&] { return texts_.size() >= count; }, timeoutMs);
}

void OwnerWindow::PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

bool WaitForPendingSentMessage(int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        // The high word tells what is in the queue now, the low word what was added since the last
        // look.
        if (LOWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE)
            return true;
        Sleep(10);
    }
    return false;
}

// The main window's background workers and the wait for them at the program's end.
#include "BackgroundWorkers.h"
#include "ScopedWin.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace {

TEST(BackgroundWorkers, TheWaitEndsOnlyOnceEveryWorkerHasEnded)
{
    std::atomic<int> ended{0};
    for (int ms : {300, 50, 150})
        ASSERT_TRUE(StartBackgroundWorker([ms, &ended] {
            Sleep(ms);
            ++ended;
        }));
    EXPECT_TRUE(WaitForBackgroundWorkers(10000));
    EXPECT_EQ(ended.load(), 3);
    EXPECT_TRUE(WaitForBackgroundWorkers(0)) << "nothing left to wait for";
}

TEST(BackgroundWorkers, AWorkerThatStillRunsMakesTheWaitFailAtItsBound)
{
    const ScopedHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE event = release.Get();
    ASSERT_TRUE(StartBackgroundWorker([event] { WaitForSingleObject(event, 30000); }));
    const DWORD start = GetTickCount();
    EXPECT_FALSE(WaitForBackgroundWorkers(200));
    EXPECT_GE(GetTickCount() - start, 150u);
    SetEvent(event);
    EXPECT_TRUE(WaitForBackgroundWorkers(10000));
}

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Workers report to the main window with SendMessage; a wait on the window's thread that did
// not handle them would never end.
TEST(BackgroundWorkers, MessagesSentToTheWaitingThreadAreHandledMeanwhile)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BackgroundWorkersTest";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    int handled = 0;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&handled));

    std::atomic<int> answers{0};
    ASSERT_TRUE(StartBackgroundWorker([window, &answers] {
        for (int i = 0; i < 3; ++i)
            answers += static_cast<int>(SendMessageW(window, WM_APP, 0, 0));
    }));
    EXPECT_TRUE(WaitForBackgroundWorkers(10000));
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(answers.load(), 3);
    DestroyWindow(window);
}

}  // namespace

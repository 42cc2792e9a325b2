// CUiDispatcher: how the page library's worker threads reach the UI thread. It is a
// message-only window made on the UI thread (the first page constructor starts the page's one
// instance, PageDispatcher()); a closure posted from any thread runs there, inside the UI
// thread's message loop (UiLib's, or a modal loop), in the order posted.
//
// Rules for callers:
// - Post never blocks and never runs the closure on the calling thread. A closure that touches
//   an object which may be gone by then captures that object's liveness token (a weak_ptr of a
//   shared_ptr the object owns) and uses the Post overload that checks it on the UI thread.
// - Send runs the closure on the UI thread and waits for it; use it only where the UI thread
//   never waits for the calling worker. On the UI thread itself it runs the closure at once.
// - Stop (UI thread) destroys the window; closures still queued are dropped unrun, later posts
//   return false. Nothing a closure throws leaves the window procedure.
#pragma once

#include <UiLib/WindowWnd.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>

class CUiDispatcher : private UiLib::CWindowWnd {
public:
    using Closure = std::function<void()>;

    CUiDispatcher() = default;
    ~CUiDispatcher() override;

    // On the UI thread: makes the window (once; later calls on the same thread are no-ops).
    // False when the window cannot be made.
    bool Start();
    // On the UI thread that started it.
    void Stop();
    bool Running() const;
    bool OnUiThread() const;

    // From any thread: queue the closure for the UI thread. False (closure dropped) when the
    // dispatcher is not running.
    bool Post(Closure closure);
    // The same, run only if `alive` has not expired by the time the UI thread gets to it.
    bool Post(std::weak_ptr<void> alive, Closure closure);
    // Runs the closure on the UI thread and returns once it ran (true), or false when the
    // dispatcher is not running or stopped before the closure could run.
    bool Send(const Closure& closure);

private:
    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    static void Run(const Closure& closure);
    void DropQueued(HWND hwnd);

    mutable std::mutex lock_;
    HWND hwnd_ = nullptr;  // under lock_: the window while running
    DWORD uiThread_ = 0;
};

// The page library's dispatcher (one per process).
CUiDispatcher& PageDispatcher();

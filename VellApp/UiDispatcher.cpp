#include "UiDispatcher.h"

namespace {

constexpr UINT kRunPosted = WM_APP + 1;  // lParam: a heap Closure, owned by the receiver
constexpr UINT kRunSent = WM_APP + 2;    // lParam: the sender's Closure, borrowed

void Trace(const wchar_t* text) { OutputDebugStringW(text); }

}  // namespace

CUiDispatcher::~CUiDispatcher() { Stop(); }

bool CUiDispatcher::Start()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (hwnd_ != nullptr)
        return uiThread_ == GetCurrentThreadId();
    if (Create(HWND_MESSAGE, L"VellAppUI dispatcher", 0, 0, 0, 0, 0, 0) == nullptr) {
        Trace(L"VellAppUI  CUiDispatcher::Start___CreateWindow failed");
        return false;
    }
    hwnd_ = GetHWND();
    uiThread_ = GetCurrentThreadId();
    return true;
}

void CUiDispatcher::Stop()
{
    HWND hwnd;
    {
        std::lock_guard<std::mutex> hold(lock_);
        hwnd = hwnd_;
        hwnd_ = nullptr;
    }
    if (hwnd == nullptr)
        return;
    DropQueued(hwnd);
    DestroyWindow(hwnd);
}

bool CUiDispatcher::Running() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return hwnd_ != nullptr;
}

bool CUiDispatcher::OnUiThread() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return hwnd_ != nullptr && uiThread_ == GetCurrentThreadId();
}

bool CUiDispatcher::Post(Closure closure)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (hwnd_ == nullptr || !closure)
        return false;
    Closure* queued = new Closure(std::move(closure));
    if (!::PostMessageW(hwnd_, kRunPosted, 0, reinterpret_cast<LPARAM>(queued))) {
        delete queued;
        return false;
    }
    return true;
}

bool CUiDispatcher::Post(std::weak_ptr<void> alive, Closure closure)
{
    if (!closure)
        return false;
    return Post([alive = std::move(alive), closure = std::move(closure)] {
        if (!alive.expired())
            closure();
    });
}

bool CUiDispatcher::Send(const Closure& closure)
{
    HWND hwnd;
    {
        std::lock_guard<std::mutex> hold(lock_);
        hwnd = hwnd_;
        if (hwnd == nullptr || !closure)
            return false;
        if (uiThread_ == GetCurrentThreadId())
            hwnd = nullptr;  // run below, outside the lock
    }
    if (hwnd == nullptr) {
        Run(closure);
        return true;
    }
    // 0 when the window went away before it handled the message.
    return ::SendMessageW(hwnd, kRunSent, 0, reinterpret_cast<LPARAM>(&closure)) == 1;
}

LPCTSTR CUiDispatcher::GetWindowClassName() const { return L"VellAppUIDispatcher"; }

LRESULT CUiDispatcher::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kRunPosted) {
        std::unique_ptr<Closure> closure(reinterpret_cast<Closure*>(lParam));
        Run(*closure);
        return 1;
    }
    if (uMsg == kRunSent) {
        Run(*reinterpret_cast<const Closure*>(lParam));
        return 1;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CUiDispatcher::Run(const Closure& closure)
{
    try {
        closure();
    } catch (...) {
        Trace(L"VellAppUI  CUiDispatcher::Run___a closure threw; dropped");
    }
}

void CUiDispatcher::DropQueued(HWND hwnd)
{
    MSG msg;
    while (PeekMessageW(&msg, hwnd, kRunPosted, kRunPosted, PM_REMOVE))
        delete reinterpret_cast<Closure*>(msg.lParam);
}

CUiDispatcher& PageDispatcher()
{
    // Never destroyed: at process end its window goes with the UI thread, and a destructor run
    // from the loader's lock on another thread could not destroy it anyway.
    static CUiDispatcher* dispatcher = new CUiDispatcher;
    return *dispatcher;
}

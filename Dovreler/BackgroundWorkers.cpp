#include "BackgroundWorkers.h"

#include "ScopedWin.h"

#include <process.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

// Never destroyed: a worker may still register or end while the exit-time handlers run.
std::mutex& WorkersLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<HANDLE>& Workers()
{
    static std::vector<HANDLE>* workers = new std::vector<HANDLE>;
    return *workers;
}

unsigned __stdcall RunWorker(void* param)
{
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(param));
    (*work)();
    return 0;
}

// Closes the handles of the workers that have ended. Called with the lock held.
void ForgetEndedWorkers(std::vector<HANDLE>& workers)
{
    for (auto it = workers.begin(); it != workers.end();) {
        if (WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
            CloseHandle(*it);
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

bool StartBackgroundWorker(std::function<void()> work)
{
    auto* param = new std::function<void()>(std::move(work));
    std::lock_guard<std::mutex> hold(WorkersLock());
    const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, RunWorker, param, 0, nullptr));
    if (thread == nullptr) {
        delete param;
        return false;
    }
    ForgetEndedWorkers(Workers());
    Workers().push_back(thread);
    return true;
}

bool WaitForBackgroundWorkers(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // A copy of the handle: a start on another thread may close the listed one meanwhile.
        HANDLE next = nullptr;
        {
            std::lock_guard<std::mutex> hold(WorkersLock());
            ForgetEndedWorkers(Workers());
            if (Workers().empty())
                return true;
            if (!DuplicateHandle(GetCurrentProcess(), Workers().front(), GetCurrentProcess(), &next, SYNCHRONIZE,
                                 FALSE, 0))
                return false;
        }
        const ScopedHandle waited(next);
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        if (MsgWaitForMultipleObjects(1, &next, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

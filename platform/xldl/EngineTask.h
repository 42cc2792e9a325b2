// One download of the engine stand-in: a URL fetched over HTTP into <target>.part by a worker
// thread of its own, resumed from the .part's length at each start, and renamed to the target
// once it has the announced length. While it runs no other task writes that .part. Its figures are read as snapshots while the worker runs.
//
// A task lives as long as the process (its handle stays valid to the end), so its worker may
// always touch it.
#pragma once

#include "EngineTaskInfo.h"
#include "ScopedWin.h"

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>

// States besides the ones the callers read (1 failed, 2 pending, 4 complete).
enum : int32_t {
    kEngineTaskCreated = 0,      // never started
    kEngineTaskDownloading = 3,  // bytes are coming in
    kEngineTaskStopped = 5,      // stopped by XL_StopTask or XL_UnInit; a start resumes it
};

class EngineTask {
public:
    EngineTask(std::string url, std::wstring target);
    EngineTask(const EngineTask&) = delete;
    EngineTask& operator=(const EngineTask&) = delete;

    // Starts a worker unless the task is complete or running; false when no worker could be
    // started. The state is pending when this returns true for a task that was not running.
    bool Start();
    // Asks the worker to stop and waits for it; the transfer notices within about a second.
    void Stop();
    // Copies the figures into the record's named fields; the reserved bytes stay as they are.
    void Query(EngineTaskInfo& info) const;

private:
    friend struct TransferContext;

    static unsigned __stdcall WorkerMain(void* self);
    void Run();
    // One HTTP transfer into the .part file, from its length or from zero; libcurl's result as
    // HttpTransferAnswer judges it, and the answer's status.
    int Transfer(bool fromZero, long& status);
    void Complete();
    void End(int32_t state);

    const std::string url_;  // UTF-8
    const std::wstring target_;
    const std::wstring part_;
    std::atomic<bool> stop_{false};

    std::mutex control_;     // serialises Start and Stop
    ScopedHandle worker_;

    mutable std::mutex mutex_;  // guards everything below
    bool fresh_ = true;         // the first start drops an old .part
    bool running_ = false;
    int32_t state_ = kEngineTaskCreated;
    int64_t total_ = 0;         // 0 while unknown
    int64_t done_ = 0;
    int32_t speed_ = 0;
};

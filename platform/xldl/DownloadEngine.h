// The engine stand-in's process-wide state: the XL_Init count and the table of tasks. It is
// never destroyed, so task handles stay valid and worker threads never outlive what they use.
#pragma once

#include "EngineTask.h"

#include <windows.h>

#include <stdint.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

class DownloadEngine {
public:
    static DownloadEngine& Instance();

    // The first XL_Init pins the library in the process, so that a FreeLibrary by a caller
    // that never calls XL_UnInit cannot unmap code that task threads still run.
    bool Init();
    // False when the engine was not initialised; the last one stops every task.
    bool UnInit();
    bool Ready() const;

    HANDLE Add(std::string url, std::wstring target);
    EngineTask* Find(HANDLE task) const;  // NULL for a handle the engine never gave

private:
    DownloadEngine() = default;

    mutable std::mutex mutex_;
    int initCount_ = 0;
    bool started_ = false;  // libcurl started and the library pinned, once per process
    uintptr_t nextId_ = 1;
    std::map<uintptr_t, std::unique_ptr<EngineTask>> tasks_;
};

/*
 * Hands out numbered handles for download tasks and counts the callers that started the engine.
 * The last UnInit stops the tasks but keeps them in the table, so a handle still finds its task
 * afterwards. mutex_ guards the count and the table, while each task looks after its own state.
 */
#include "DownloadEngine.h"

#include <curl/curl.h>

#include <vector>

DownloadEngine& DownloadEngine::Instance()
{
    static DownloadEngine* engine = new DownloadEngine;  // lives as long as the process
    return *engine;
}

bool DownloadEngine::Init()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
        HMODULE self = nullptr;
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                reinterpret_cast<LPCWSTR>(&DownloadEngine::Instance), &self))
            return false;
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return false;
        started_ = true;
    }
    // Counted only after success, so a failed Init needs no UnInit.
    ++initCount_;
    return true;
}

bool DownloadEngine::UnInit()
{
    std::vector<EngineTask*> running;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (initCount_ == 0)
            return false;
        if (--initCount_ > 0)
            return true;
        for (const auto& entry : tasks_)
            running.push_back(entry.second.get());
    }
    // Stop can wait for seconds, so it runs without the lock; the pointers stay valid because
    // tasks are never removed.
    for (EngineTask* task : running)
        task->Stop();
    return true;
}

bool DownloadEngine::Ready() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return initCount_ > 0;
}

HANDLE DownloadEngine::Add(std::string url, std::wstring target)
{
    auto task = std::make_unique<EngineTask>(std::move(url), std::move(target));
    std::lock_guard<std::mutex> lock(mutex_);
    // Ids start at 1, so the first handle is not NULL.
    const uintptr_t id = nextId_++;
    tasks_[id] = std::move(task);
    return reinterpret_cast<HANDLE>(id);
}

EngineTask* DownloadEngine::Find(HANDLE task) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = tasks_.find(reinterpret_cast<uintptr_t>(task));
    return it == tasks_.end() ? nullptr : it->second.get();
}

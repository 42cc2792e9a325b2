// What an app item tells its tile container. Called on whichever thread makes the change (the
// UI thread or one of the item's workers); the container guards its own state.
#pragma once

#include <memory>
#include <mutex>

class CApkItem;

class IApkItemSuperviser {
public:
    // A change to downloading starts a new download worker.
    virtual void OnDownloadStart() = 0;
    // A download worker ends, whatever its outcome, before its final state change.
    virtual void OnDownloadEnd() = 0;
    // The device helper reported a failed phone install.
    virtual void OnPhoneInstallFailed() = 0;
    // The state changed and the change was not silent.
    virtual void OnItemStateChanged(CApkItem* item) = 0;

protected:
    ~IApkItemSuperviser() = default;
};

// How items reach their owner: one link per container, shared by its items, so that workers
// that outlive the container (their tiles deleted, or the page gone) find no owner instead of
// a destroyed one. Clear waits for calls in progress.
class SuperviserLink {
public:
    explicit SuperviserLink(IApkItemSuperviser* owner) : owner_(owner) {}

    template <typename Call>
    void With(Call call)
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (owner_ != nullptr)
            call(*owner_);
    }
    void Clear()
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        owner_ = nullptr;
    }

private:
    std::recursive_mutex lock_;
    IApkItemSuperviser* owner_;
};

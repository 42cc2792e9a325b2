// What an app item tells its tile container. Called on whichever thread makes the change (the
// UI thread or one of the item's workers); the container guards its own state.
#pragma once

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

// CApkItem: one app tile of the my-apps area (skin class "ApkItem", template
// skin\VellApp\ApkItem.xml with "ApkName", "ApkIcon" and "ApkButton"). It carries the app
// through its states (ApkItemState.h) and runs its long actions on workers of its own: the
// download (download engine or libcurl with resume), the start in the emulator and the install
// on the phone, at most one of each kind at a time.
//
// Threads:
// - Everything that touches controls runs on the UI thread. The workers' look changes
//   (progress, the look of a new state) reach it through PageDispatcher() and are dropped when
//   the item is gone by then.
// - SetState, GetState, UpdateProgress, OnProgress and the Get/Set of name, icon, source and
//   size may be called from any thread. The state is atomic; -7 (deleted) is final: no later
//   change, a worker's included, ever leaves it.
// - The owner (IApkItemSuperviser), the bridge and the download engine are called on the
//   thread that makes the change. The owner is reached through the container's SuperviserLink,
//   which the container clears when it goes; the bridge and the engine outlive every worker
//   (the bridge is shared, the container never frees the engine).
//
// Lifetime: the item's container (its layout) holds one reference and each running worker
// one. A container that takes the item out of its layout calls Detach instead of deleting it;
// the item is then deleted on the UI thread when its last reference goes, so it is never
// destroyed while one of its workers runs.
#pragma once

#include "ApkItemState.h"
#include "IApkItemSuperviser.h"
#include "ICurlCallbackProgress.h"

#include <UiLib/UiLib.h>

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CAndroidVM;
class CApkIcon;
class DownWrapper;

class CApkItem : public UiLib::CVerticalLayoutUI, public ICurlCallbackProgress {
public:
    CApkItem();
    ~CApkItem() override;

    LPCTSTR GetClass() const override { return L"ApkItemUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    void DoEvent(UiLib::TEventUI& event) override;
    int OnProgress(double dltotal, double dlnow, double ultotal, double ulnow) override;

    // Right after the build: binds the children, state -6, everything else cleared.
    void InitControls();

    void SetApkName(const wchar_t* name);
    UiLib::CDuiString GetApkName() const;
    void SetIconImage(const wchar_t* image);
    UiLib::CDuiString GetIconImage() const;
    // The download URL until a download completes, then the local APK path.
    void SetApkSource(const wchar_t* source);
    UiLib::CDuiString GetApkSource() const;
    // Borrowed from the container: its download folder, ending in a backslash.
    void SetDownloadFolder(const wchar_t* folder) { downloadFolder_ = folder; }
    const wchar_t* GetDownloadFolder() const { return downloadFolder_; }
    void SetSuperviser(IApkItemSuperviser* owner);  // NULL: none
    void SetSuperviser(std::shared_ptr<SuperviserLink> link) { link_ = std::move(link); }
    void SetAndroidVM(std::shared_ptr<CAndroidVM> bridge) { bridge_ = std::move(bridge); }
    void SetDownWrapper(DownWrapper* engine) { engine_ = engine; }  // NULL: libcurl
    void SetInstallToPhone(bool toPhone) { installToPhone_ = toPhone; }

    // Expected size = mb × 1 MiB − 512 KiB (32-bit arithmetic); Get gives back mb.
    void SetTotalSizeMB(int mb);
    int GetTotalSizeMB() const;
    double GetExpectedSize() const;

    int GetState() const { return state_.load(); }
    bool IsHot() const { return hot_; }
    bool IsMouseOver() const { return mouseOver_; }
    void SetHot(bool hot);
    void SetHoverLock(bool locked) { hoverLock_ = locked; }
    bool HoverLock() const { return hoverLock_; }

    // A click on the icon: the click table, when the tile is highlighted.
    void OnButtonClick();
    void SetState(int newState, bool silent);
    // The ring at `degrees` while downloading (see the percent rule below); -1 when not
    // downloading (a libcurl transfer then stops). Negative degrees ask for the remote size.
    int UpdateProgress(int degrees);

    // The workers' bodies (their thread procedures call them).
    void DoDownload();
    void DoBoot();
    void DoPhoneInstall();

    // The container took the item out of its layout (see Lifetime).
    void Detach();
    bool WorkerRunning() const { return workers_.load() > 0; }
    // Expires when the item is destroyed (for work that may outlive it, checked on the UI thread).
    std::weak_ptr<void> Alive() const { return alive_; }

    CApkIcon* Icon() const { return icon_; }
    UiLib::CControlUI* Button() const { return button_; }

    // The percent text for a sweep in whole degrees: "%d%%" of degrees × 10 / 36.
    static std::wstring PercentText(int degrees);

private:
    enum class Worker { Download, Boot, PhoneInstall };

    void ChangeState(int newState, bool silent, bool downloadWorkerResult);
    void RefreshLook();  // ApplyLook on the UI thread, from any thread
    void ApplyLook();    // UI thread
    void ShowProgress(int degrees);  // UI thread
    bool StartWorker(Worker kind);
    void EndWorker(Worker kind);  // the worker's last step with the item
    std::atomic<HANDLE>& Slot(Worker kind);
    void Release();               // drops one reference
    std::string SourceAnsi() const;
    int Download(const std::string& url, const std::string& localPath);
    template <typename Call>
    void WithOwner(Call call)
    {
        if (std::shared_ptr<SuperviserLink> link = link_)
            link->With(call);
    }

    friend DWORD WINAPI ApkItemThreadProc(LPVOID parameter);

    bool hoverLock_ = false;
    UiLib::CControlUI* name_ = nullptr;
    CApkIcon* icon_ = nullptr;
    UiLib::CControlUI* button_ = nullptr;
    char localApkPath_[260] = {};
    std::atomic<int> state_{kNotDownloaded};
    bool hot_ = false;
    bool mouseOver_ = false;
    std::map<int, int> clickTable_;
    std::atomic<HANDLE> downloadWorker_{nullptr};
    std::atomic<HANDLE> bootWorker_{nullptr};
    std::atomic<HANDLE> phoneWorker_{nullptr};
    const wchar_t* downloadFolder_ = nullptr;
    std::shared_ptr<CAndroidVM> bridge_;
    std::atomic<bool> installToPhone_{false};
    DownWrapper* engine_ = nullptr;
    HANDLE engineTask_ = nullptr;  // kept for resuming, never deleted

    mutable std::mutex dataLock_;  // the copies below, read by workers
    std::wstring nameText_;
    std::wstring iconText_;
    std::wstring sourceText_;
    double expectedSize_ = 0.0;

    std::shared_ptr<SuperviserLink> link_;  // set on the UI thread before any worker runs

    std::atomic<int> refs_{1};           // the layout's and the running workers'
    std::atomic<int> workers_{0};
    std::atomic<int> shownDegrees_{-1};  // the last progress handed to the UI thread
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

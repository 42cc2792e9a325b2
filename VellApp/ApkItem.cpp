#include "ApkItem.h"

#include "AndroidVM.h"
#include "ApkIcon.h"
#include "AppFileName.h"
#include "DownWrapper.h"
#include "HttpTransfer.h"
#include "PageLog.h"
#include "TextHelpers.h"
#include "UiDispatcher.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdint.h>

using namespace UiLib;

namespace {

constexpr wchar_t kHighlight[] = L"file='.\\VellApp\\Images\\UI_highlight.png' fade='160'";
constexpr wchar_t kDownloadingImage[] = L"file='.\\VellApp\\Images\\Download_ing.png' fade='160'";
constexpr DWORD kHotColour = 0xFFE7E9EB;
// The icon's text: white on the dark downloading shade, the error red for a failed download,
// the body text colour over the icon otherwise, so that it stays legible on a light icon.
constexpr DWORD kTextOnShade = 0xFFFFFFFF;
constexpr DWORD kTextError = 0xFFE5484D;
constexpr DWORD kTextOnIcon = 0xFF2B333D;
constexpr DWORD kNormalColour = 0xFFFFFFFF;
constexpr DWORD kEnginePollMs = 500;
// A worker slot taken while its thread is being made.
const HANDLE kStartingWorker = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-2));

struct WorkerStart {
    CApkItem* item;
    int kind;
};

void Trace(const wchar_t* text) { OutputDebugStringW(text); }

std::wstring WideOf(const char* ansi)
{
    wchar_t wide[260];
    return AnsiToWide(ansi, wide) ? std::wstring(wide) : std::wstring();
}

std::string AnsiOf(const std::wstring& wide)
{
    char ansi[260];
    return WideToAnsi(wide.c_str(), ansi) ? std::string(ansi) : std::string();
}

}  // namespace

DWORD WINAPI ApkItemThreadProc(LPVOID parameter)
{
    WorkerStart start = *static_cast<WorkerStart*>(parameter);
    delete static_cast<WorkerStart*>(parameter);
    const auto kind = static_cast<CApkItem::Worker>(start.kind);
    if (kind == CApkItem::Worker::Download)
        start.item->DoDownload();
    else if (kind == CApkItem::Worker::Boot)
        start.item->DoBoot();
    else
        start.item->DoPhoneInstall();
    start.item->workers_.fetch_sub(1);
    start.item->Release();
    return 0;
}

CApkItem::CApkItem() = default;

CApkItem::~CApkItem() { alive_.reset(); }

LPVOID CApkItem::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"ApkItem") == 0)
        return this;
    return CVerticalLayoutUI::GetInterface(name);
}

void CApkItem::InitControls()
{
    name_ = FindSubControl(L"ApkName");
    icon_ = static_cast<CApkIcon*>(FindSubControl(L"ApkIcon") != nullptr
                                       ? FindSubControl(L"ApkIcon")->GetInterface(L"ApkIcon")
                                       : nullptr);
    button_ = FindSubControl(L"ApkButton");
    hot_ = false;
    mouseOver_ = false;
    hoverLock_ = false;
    clickTable_ = {{kNotDownloaded, kDownloading}, {kDownloading, kPaused}, {kDownloadError, kPaused},
                   {kPaused, kDownloading},        {kDownloaded, kStarting}, {kStarting, kStarting},
                   {kInstallingToPhone, kInstallingToPhone}};
    state_ = kNotDownloaded;
    downloadFolder_ = nullptr;
    SetSuperviser(nullptr);
    bridge_.reset();
    engine_ = nullptr;
    engineTask_ = nullptr;
    installToPhone_ = false;
    std::lock_guard<std::mutex> hold(dataLock_);
    expectedSize_ = 0.0;
}

void CApkItem::SetApkName(const wchar_t* name)
{
    {
        std::lock_guard<std::mutex> hold(dataLock_);
        nameText_ = name != nullptr ? name : L"";
    }
    if (name_ != nullptr) {
        name_->SetText(name);
        name_->Invalidate();
    }
    if (button_ != nullptr)
        button_->SetToolTip(name);
}

CDuiString CApkItem::GetApkName() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    return CDuiString(nameText_.c_str());
}

void CApkItem::SetIconImage(const wchar_t* image)
{
    {
        std::lock_guard<std::mutex> hold(dataLock_);
        iconText_ = image != nullptr ? image : L"";
    }
    if (icon_ != nullptr) {
        icon_->SetBkImage(image != nullptr ? image : L"");
        icon_->Invalidate();
    }
}

CDuiString CApkItem::GetIconImage() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    return CDuiString(iconText_.c_str());
}

void CApkItem::SetApkSource(const wchar_t* source)
{
    std::lock_guard<std::mutex> hold(dataLock_);
    sourceText_ = source != nullptr ? source : L"";
}

CDuiString CApkItem::GetApkSource() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    return CDuiString(sourceText_.c_str());
}

void CApkItem::SetSuperviser(IApkItemSuperviser* owner)
{
    link_ = owner != nullptr ? std::make_shared<SuperviserLink>(owner) : nullptr;
}

void CApkItem::SetTotalSizeMB(int mb)
{
    // The product in 32-bit signed arithmetic, as stored sizes have always been read.
    const int32_t bytes = static_cast<int32_t>(static_cast<uint32_t>(mb) * 1048576u - 524288u);
    std::lock_guard<std::mutex> hold(dataLock_);
    expectedSize_ = bytes;
}

int CApkItem::GetTotalSizeMB() const
{
    return static_cast<int>((GetExpectedSize() + 524288.0) / 1048576.0);
}

double CApkItem::GetExpectedSize() const
{
    std::lock_guard<std::mutex> hold(dataLock_);
    return expectedSize_;
}

void CApkItem::DoEvent(TEventUI& event)
{
    CVerticalLayoutUI::DoEvent(event);
    if (event.Type == UIEVENT_MOUSEENTER) {
        mouseOver_ = true;
        if (!hoverLock_)
            SetHot(true);
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        mouseOver_ = false;
        if (!hoverLock_)
            SetHot(false);
    }
}

void CApkItem::SetHot(bool hot)
{
    hot_ = hot;
    SetBkColor(hot ? kHotColour : kNormalColour);
    if (button_ != nullptr)
        button_->SetVisible(hot);
    SetState(state_.load(), false);  // the same state: only the look is refreshed
    Invalidate();
}

void CApkItem::OnButtonClick()
{
    const int state = state_.load();
    if (!hot_ || state < kNotDownloaded || state > kInstallingToPhone)
        return;
    const auto next = clickTable_.find(state);
    if (next != clickTable_.end())
        SetState(next->second, false);
}

void CApkItem::SetState(int newState, bool silent) { ChangeState(newState, silent, false); }

void CApkItem::ChangeState(int newState, bool silent, bool downloadWorkerResult)
{
    int current = state_.load();
    bool changed = false;
    for (;;) {
        if (current == kDeleted)
            return;  // final
        // Starting and the phone install only begin from a downloaded tile; the download
        // worker's own change to the phone install is let through.
        if ((newState == kStarting || newState == kInstallingToPhone) && current != kDownloaded &&
            !downloadWorkerResult)
            return;
        if (current == newState)
            break;
        if (state_.compare_exchange_weak(current, newState)) {
            changed = true;
            break;
        }
    }
    if (changed && !silent)
        WithOwner([this](IApkItemSuperviser& owner) { owner.OnItemStateChanged(this); });
    RefreshLook();
    if (!changed)
        return;
    if (newState == kDownloading && Slot(Worker::Download).load() == nullptr) {
        WithOwner([](IApkItemSuperviser& owner) { owner.OnDownloadStart(); });
        if (!StartWorker(Worker::Download)) {
            WithOwner([](IApkItemSuperviser& owner) { owner.OnDownloadEnd(); });
            ChangeState(kDownloadError, false, false);
        }
    } else if (newState == kStarting) {
        if (!StartWorker(Worker::Boot))
            SetState(kDownloaded, false);
    } else if (newState == kInstallingToPhone) {
        if (!StartWorker(Worker::PhoneInstall))
            SetState(kDownloaded, false);
    }
}

std::atomic<HANDLE>& CApkItem::Slot(Worker kind)
{
    return kind == Worker::Download ? downloadWorker_ : kind == Worker::Boot ? bootWorker_ : phoneWorker_;
}

bool CApkItem::StartWorker(Worker kind)
{
    std::atomic<HANDLE>& slot = Slot(kind);
    HANDLE none = nullptr;
    if (!slot.compare_exchange_strong(none, kStartingWorker))
        return true;  // one of this kind runs already
    refs_.fetch_add(1);
    workers_.fetch_add(1);
    WorkerStart* start = new WorkerStart{this, static_cast<int>(kind)};
    HANDLE thread = CreateThread(nullptr, 0, ApkItemThreadProc, start, CREATE_SUSPENDED, nullptr);
    if (thread == nullptr) {
        Trace(L"VellAppUI  CApkItem::StartWorker___CreateThread failed");
        delete start;
        slot = nullptr;
        workers_.fetch_sub(1);
        refs_.fetch_sub(1);  // the caller still holds one
        return false;
    }
    slot = thread;  // in place before the worker can reach its end
    ResumeThread(thread);
    return true;
}

void CApkItem::EndWorker(Worker kind)
{
    if (HANDLE thread = Slot(kind).exchange(nullptr))
        CloseHandle(thread);
}

void CApkItem::Release()
{
    if (refs_.fetch_sub(1) != 1)
        return;
    // The last reference was a worker's: the item is out of its layout; delete it where UiLib
    // controls are deleted. Without a dispatcher (the process is ending) it is left alone.
    if (PageDispatcher().OnUiThread())
        delete this;
    else
        PageDispatcher().Post([this] { delete this; });
}

void CApkItem::Detach()
{
    SetManager(nullptr, nullptr, false);
    Release();
}

void CApkItem::RefreshLook()
{
    if (PageDispatcher().OnUiThread()) {
        ApplyLook();
        return;
    }
    PageDispatcher().Post(alive_, [this] { ApplyLook(); });
}

void CApkItem::ApplyLook()
{
    shownDegrees_ = -1;
    if (icon_ == nullptr)
        return;
    const int state = state_.load();
    icon_->SetText(L"");
    icon_->SetForeImage(L"");
    icon_->SetPauseGlyph(false);
    icon_->SetResumeGlyph(false);
    icon_->SetStartGlyph(false);
    icon_->SetSweep(0.0f);
    icon_->SetMouseEnabled(false);
    if (hot_) {
        icon_->SetForeImage(kHighlight);
        icon_->SetMouseEnabled(true);
    }
    const wchar_t* text = L"";
    switch (state) {
    case kDownloading:
        icon_->SetForeImage(kDownloadingImage);
        icon_->SetPauseGlyph(hot_);
        break;
    case kDownloadError:
        icon_->SetForeImage(kHighlight);
        text = L"下载异常";
        break;
    case kPaused:
        icon_->SetForeImage(kHighlight);
        icon_->SetResumeGlyph(hot_);
        text = L"已暂停";
        break;
    case kDownloaded:
        icon_->SetStartGlyph(hot_);
        break;
    case kStarting:
        icon_->SetForeImage(kHighlight);
        text = L"正在启动";
        break;
    case kInstallingToPhone:
        icon_->SetForeImage(kHighlight);
        text = L"正在安装到手机";
        break;
    default:  // -7, -6: the highlight only when hot
        break;
    }
    icon_->SetTextColor(state == kDownloading ? kTextOnShade : state == kDownloadError ? kTextError : kTextOnIcon);
    icon_->SetText(text);
    icon_->Invalidate();
}

std::wstring CApkItem::PercentText(int degrees)
{
    char text[16];
    snprintf(text, sizeof text, "%d%%", degrees * 10 / 36);
    return WideOf(text);
}

void CApkItem::ShowProgress(int degrees)
{
    if (icon_ == nullptr || state_.load() != kDownloading)
        return;
    icon_->SetSweep(static_cast<float>(degrees));
    if (degrees >= 0 && degrees <= 360)
        icon_->SetText(PercentText(degrees).c_str());
}

int CApkItem::UpdateProgress(int degrees)
{
    if (state_.load() != kDownloading)
        return -1;
    if (PageDispatcher().OnUiThread()) {
        ShowProgress(degrees);
    } else if (shownDegrees_.exchange(degrees) != degrees) {
        // Every report while the value changes; a libcurl transfer reports far more often.
        PageDispatcher().Post(alive_, [this, degrees] { ShowProgress(degrees); });
    }
    if (degrees < 0) {
        const double size = GetRemoteFileSize(SourceAnsi().c_str());
        SetTotalSizeMB(static_cast<int>(size / 1048576.0));
    }
    return 0;
}

int CApkItem::OnProgress(double, double dlnow, double, double)
{
    if (dlnow == 0.0)
        return state_.load() == kDownloading ? 0 : -1;  // a pause also ends a wait for the first byte
    const double quotient = (resumeOffset + dlnow) / GetExpectedSize() * 360.0;
    int degrees = INT_MIN;  // size unknown
    if (isfinite(quotient) && quotient > double(INT_MIN) && quotient < double(INT_MAX))
        degrees = static_cast<int>(quotient);
    return UpdateProgress(degrees);
}

std::string CApkItem::SourceAnsi() const { return AnsiOf(GetApkSource().GetData()); }

void CApkItem::DoDownload()
{
    const std::string url = SourceAnsi();
    int result = kDownloadError;
    std::string fileName;
    char localPath[260] = {};
    const std::string folder = downloadFolder_ != nullptr ? AnsiOf(downloadFolder_) : std::string();
    if (!url.empty() && !folder.empty() && AppFileNameAnsi(GetApkName().GetData(), &fileName) &&
        snprintf(localPath, sizeof localPath, "%s%s.apk", folder.c_str(), fileName.c_str()) < int(sizeof localPath)) {
        memcpy(localApkPath_, localPath, sizeof localPath);
        result = Download(url, localPath);
    } else {
        Trace(L"VellAppUI  CApkItem::DoDownload___no usable source, name or folder");
    }
    if (result == kDownloaded || result == kInstallingToPhone) {
        if (!bridge_ || bridge_->StartApk(localPath, true) != 0) {
            result = kDownloadError;
            PageLog(PageLogLevel::Info, "Download_error " + url);
        }
    }
    if (result == kDownloaded || result == kInstallingToPhone)
        SetApkSource(WideOf(localPath).c_str());
    EndWorker(Worker::Download);
    WithOwner([](IApkItemSuperviser& owner) { owner.OnDownloadEnd(); });
    ChangeState(result, false, true);
}

int CApkItem::Download(const std::string& url, const std::string& localPath)
{
    const double expected = GetExpectedSize();
    resumeOffset = 0;
    if (FILE* existing = fopen(localPath.c_str(), "rb")) {
        fseek(existing, 0, SEEK_END);
        resumeOffset = static_cast<int>(ftell(existing));
        fclose(existing);
        UpdateProgress(expected > 0 ? static_cast<int>(resumeOffset / expected * 360.0) : 0);
    }
    const int done = installToPhone_ ? kInstallingToPhone : kDownloaded;

    if (engine_ == nullptr) {
        const CURLcode code = DownloadToFile(url.c_str(), localPath.c_str(), false, this);
        if (code == CURLE_OK)
            return done;
        const int state = state_.load();
        return state != kDownloading ? state : kDownloadError;
    }

    const std::wstring wideUrl = WideOf(url.c_str());
    const std::wstring wideFile = WideOf(localPath.substr(localPath.rfind('\\') + 1).c_str());
    if (engineTask_ == nullptr) {
        DeleteFileA(localPath.c_str());
        // The container's own folder, not ".\apkdownloads\": the current directory may have moved.
        engineTask_ = engine_->CreateTaskByURL(wideUrl.c_str(), downloadFolder_, wideFile.c_str(), TRUE);
    }
    if (!engine_->TaskStart(engineTask_))
        return kDownloadError;
    EngineTaskInfo info;
    for (;;) {
        const int state = state_.load();
        if (state != kDownloading) {
            engine_->TaskStop(engineTask_);
            return state;
        }
        engine_->TaskQueryEx(engineTask_, &info);
        UpdateProgress(static_cast<int>(info.fraction * 360.0f));
        Sleep(kEnginePollMs);
        if (info.state == kEngineTaskComplete)
            return done;
        if (info.state == kEngineTaskFailed)
            return kDownloadError;
    }
}

void CApkItem::DoBoot()
{
    if (state_.load() >= kDownloaded) {
        const std::string path = SourceAnsi();
        PageLog(PageLogLevel::Debug, "ApkItem::DoBoot " + path);
        if (bridge_)
            bridge_->StartApk(path.c_str(), false);  // the bridge reports its own failures
        EndWorker(Worker::Boot);
        SetState(kDownloaded, false);
        return;
    }
    EndWorker(Worker::Boot);
}

void CApkItem::DoPhoneInstall()
{
    if (state_.load() >= kDownloaded) {
        const std::string path = SourceAnsi();
        if (!bridge_ || bridge_->InstallAndroidApp(path.c_str()) == 0)
            WithOwner([](IApkItemSuperviser& owner) { owner.OnPhoneInstallFailed(); });
        EndWorker(Worker::PhoneInstall);
        SetState(kDownloaded, false);
        return;
    }
    EndWorker(Worker::PhoneInstall);
}

#include "EngineInstall.h"

#include "DownWrapper.h"
#include "ProgramHelpers.h"
#include "QuenbyBinding.h"
#include "ServiceAddress.h"
#include "SignatureCheck.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "WindowMessages.h"

#include <process.h>
#include <shlwapi.h>
#include <stdio.h>

#include <memory>
#include <string>

namespace {

// The engine's library and the task it runs, ended in the order the engine expects: the task
// stopped when it did not finish, XL_UnInit once it was initialised, then the library freed.
class EngineSession {
public:
    explicit EngineSession(const std::wstring& path)
    {
        try {
            wrapper_.reset(new DownWrapper(path.c_str()));
        } catch (const wchar_t* text) {
            Trace((std::wstring(L"Dovreler  EngineDownloadThread___") + text).c_str());
        }
    }
    ~EngineSession() { End(); }
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    bool Init()
    {
        initialised_ = wrapper_ && wrapper_->InitEngine();
        return initialised_;
    }
    bool Start(const std::wstring& url, const std::wstring& folder, const std::wstring& fileName)
    {
        task_ = wrapper_->CreateTaskByURL(url.c_str(), folder.c_str(), fileName.c_str(), TRUE);
        return task_ != nullptr && wrapper_->TaskStart(task_);
    }
    void Query(EngineTaskInfo& info) const { wrapper_->TaskQueryEx(task_, &info); }
    void Finished() { finished_ = true; }
    void End()
    {
        if (!wrapper_)
            return;
        if (task_ && !finished_)
            wrapper_->TaskStop(task_);
        if (initialised_ && wrapper_->xlUnInit)
            wrapper_->xlUnInit();
        wrapper_.reset();
    }

private:
    std::unique_ptr<DownWrapper> wrapper_;
    HANDLE task_ = nullptr;
    bool initialised_ = false;
    bool finished_ = false;
};

// Hands the task to the window with the end of the install; when the window is gone the task
// goes with the thread.
void PostEnd(EngineDownloadTask* task, bool installed)
{
    if (!PostMessageW(task->setup.window, WM_ENGINE_INSTALL_DONE, reinterpret_cast<WPARAM>(task), installed ? 1 : 0))
        delete task;
}

void PrintFigures(const EngineTaskInfo& info)
{
    // "下载速度: ", "文件大小: ", "已经下载: " in GBK
    printf("\xCF\xC2\xD4\xD8\xCB\xD9\xB6\xC8: %.2f KB/s\n", info.speed / 1024.0);
    printf("\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1: %.2f MB\n", info.totalSize / 1048576.0);
    printf("\xD2\xD1\xBE\xAD\xCF\xC2\xD4\xD8: %.2f MB\n", info.downloadedSize / 1048576.0);
    fflush(stdout);
}

int EmulatorState(const QuenbyBinding& quenby, int preset)
{
    int state = preset;
    quenby.CheckSimulatorState(&state);
    return state;
}

}  // namespace

EngineInstallSetup DefaultEngineInstallSetup(HWND window)
{
    EngineInstallSetup setup;
    wchar_t path[MAX_PATH] = {};
    PathCombineW(path, GetExeDirW().c_str(), L"xldl.dll");
    setup.enginePath = path;
    setup.expectedSigner = ExpectedThumbprint(kTrustEmulatorInstaller);
    setup.window = window;
    return setup;
}

std::string EngineInstallerUrl()
{
    return GetServiceAddress(ServiceRole::DownloadHost).base + "/upload/tovira.exe";
}

int DownloadProgressCallback(EngineDownloadTask* task, double dltotal, double dlnow, double, double)
{
    if (task == nullptr)
        return 0;
    task->total = dltotal;
    task->done = dlnow;
    PostMessageW(task->setup.window, WM_CURL_PROC_PROGRESS, reinterpret_cast<WPARAM>(task), 0);
    return 0;
}

bool IsEmulatorInstalled()
{
    QuenbyBinding quenby;
    quenby.KeepLoaded();
    quenby.Init();
    const int state = EmulatorState(quenby, -1);
    return state != kQuenbyNotInstalled && state != -1;
}

bool InstallCheckedInstaller(const std::wstring& path, const std::string& expectedSigner, bool upgrade)
{
    ScopedFile held = OpenFileForCheck(path.c_str());
    const SignatureVerdict verdict = CheckSignature(held.Get(), path.c_str(), expectedSigner);
    if (verdict != SignatureVerdict::Trusted) {
        Trace((std::wstring(L"Dovreler  EngineDownloadThread___installer refused: ") + SignatureVerdictText(verdict))
                  .c_str());
        held.Reset();
        DeleteFileW(path.c_str());
        return false;
    }
    char ansiPath[MAX_PATH];
    if (!WideToAnsi(path.c_str(), ansiPath))
        return false;

    QuenbyBinding quenby;
    quenby.KeepLoaded();
    Trace(quenby.Init() == 0 ? L"Dovreler  EngineDownloadThread___Init" : L"Dovreler  EngineDownloadThread___Init failed");
    if (upgrade)
        quenby.UninstallSimulator();
    if (EmulatorState(quenby, 0) != kQuenbyNotInstalled || !quenby.installSimulator)
        return false;
    quenby.InstallSimulator(ansiPath);
    return EmulatorState(quenby, kQuenbyNotInstalled) != kQuenbyNotInstalled;
}

unsigned __stdcall EngineUpgradeThread(void* param)
{
    EngineDownloadTask* task = static_cast<EngineDownloadTask*>(param);
    QuenbyBinding quenby;
    quenby.KeepLoaded();
    if (!quenby.init || !quenby.uninstallSimulator || quenby.Init() != 0) {
        Trace(L"Dovreler  EngineUpgradeThread___Init failed");
        PostEnd(task, false);
        return 0;
    }
    task->upgrade = true;
    const HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EngineDownloadThread, task, 0, nullptr));
    if (!thread) {
        PostEnd(task, false);
        return 0;
    }
    CloseHandle(thread);
    return 1;
}

unsigned __stdcall EngineDownloadThread(void* param)
{
    EngineDownloadTask* task = static_cast<EngineDownloadTask*>(param);
    const EngineInstallSetup& setup = task->setup;
    const std::wstring installer = setup.folder + setup.fileName;
    CreateDirectoryW(setup.folder.c_str(), nullptr);
    DeleteFileW(installer.c_str());

    EngineSession engine(setup.enginePath);
    if (!engine.Init()) {
        Trace(L"引擎初始化失败");
        engine.End();
        PostEnd(task, false);
        return 1;
    }
    wchar_t url[sizeof task->url];
    if (!AnsiToWide(task->url, url) || !engine.Start(url, setup.folder, setup.fileName)) {
        engine.End();
        PostEnd(task, false);
        return 2;
    }

    EngineTaskInfo info;
    EngineTaskInfo last;
    DWORD sinceChange = GetTickCount();
    for (;;) {
        engine.Query(info);
        PrintFigures(info);
        Sleep(setup.pollMs);
        task->done = static_cast<double>(info.downloadedSize);
        task->total = static_cast<double>(info.totalSize);
        task->speed = info.speed;
        PostMessageW(setup.window, WM_CURL_PROC_PROGRESS, reinterpret_cast<WPARAM>(task), 0);

        if (info.state == kEngineTaskComplete) {
            engine.Finished();
            engine.End();
            PostEnd(task, InstallCheckedInstaller(installer, setup.expectedSigner, task->upgrade));
            return 1;
        }
        if (info.state == kEngineTaskFailed) {
            engine.Finished();
            engine.End();
            PostEnd(task, false);
            return 0;
        }
        if (info.downloadedSize != last.downloadedSize || info.state != last.state) {
            last = info;
            sinceChange = GetTickCount();
        } else if (GetTickCount() - sinceChange >= setup.stallMs) {
            Trace(L"Dovreler  EngineDownloadThread___stalled");
            engine.End();
            DeleteFileW(installer.c_str());
            PostEnd(task, false);
            return 0;
        }
    }
}

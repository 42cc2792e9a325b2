// The emulator's install and upgrade: the installer's download through the download engine,
// its signature check, and the install through the emulator control library Quenby.dll.
//
// A task is made by the emulator item's click and handed to EngineUpgradeThread or
// EngineDownloadThread, which own it while they run: every second they post
// WM_CURL_PROC_PROGRESS with it, and the end WM_ENGINE_INSTALL_DONE (task, 1 installed /
// 0 failed) hands it to the window, which deletes it.
//
// The installer runs only when it is signed by the expected publisher (data\VellConfig.ini
// [Trust] EmulatorInstaller); it is held open without write or delete sharing from the check
// until the install returns. On an upgrade the old emulator is removed only once a checked
// installer is in place. The end reports 1 only when the install was made and the emulator no
// longer reads as not installed afterwards.
#pragma once

#include <windows.h>

#include <string>

namespace UiLib {
class CControlUI;
}

// Where an install downloads to and whom it tells; the program's defaults come from
// DefaultEngineInstallSetup, tests give their own.
struct EngineInstallSetup {
    std::wstring enginePath;                 // the download engine library
    std::wstring folder = L"C:\\ToVira\\";  // ends in a backslash
    std::wstring fileName = L"tovira.exe";
    std::string expectedSigner;              // the installer's signer thumbprint
    HWND window = nullptr;                   // gets the progress and the end
    unsigned pollMs = 1000;
    // A download whose figures do not move for this long has stalled: it ends as failed.
    unsigned stallMs = 120000;
};

// The program folder's xldl.dll, the fixed installer place, the expected signer from the
// settings and MainWindowHandle's window.
EngineInstallSetup DefaultEngineInstallSetup(HWND window);

struct EngineDownloadTask {
    char url[260] = {};                     // the installer's URL (ANSI)
    UiLib::CControlUI* item = nullptr;      // the emulator list item clicked
    double done = 0;                        // bytes downloaded
    double total = 0;                       // bytes of the whole file
    int speed = 0;                          // bytes per second
    bool upgrade = false;                   // remove the old emulator before installing
    EngineInstallSetup setup;
};

// The installer's URL: the download host's "/upload/tovira.exe".
std::string EngineInstallerUrl();

// Thread entries (param: the EngineDownloadTask*). EngineUpgradeThread checks that the
// emulator library is ready and starts EngineDownloadThread with the task marked as an
// upgrade; 1 when it did, else it ends the install as failed (0).
unsigned __stdcall EngineUpgradeThread(void* task);
// 1 installed or ended after XL_Init failed, 2 task creation or start failed, 0 failed.
unsigned __stdcall EngineDownloadThread(void* task);

// A libcurl progress callback for a transfer that reports to an emulator item: the figures are
// stored in the task and WM_CURL_PROC_PROGRESS is posted to its window. Without a task (the
// companion app's download) it does nothing. Always 0: the transfer goes on.
int DownloadProgressCallback(EngineDownloadTask* task, double dltotal, double dlnow, double ultotal, double ulnow);

// The emulator counts as installed unless Quenby.dll's state reads 5 (not installed) or the
// library or its entry points are missing.
bool IsEmulatorInstalled();

// The checked install of a downloaded installer (the end of EngineDownloadThread): the
// signature check on the held file, then for an upgrade the removal of the old emulator, then
// the install when the emulator reads as not installed. A file that fails the check is deleted.
// True when the emulator reads as installed after an install that was made.
bool InstallCheckedInstaller(const std::wstring& path, const std::string& expectedSigner, bool upgrade);

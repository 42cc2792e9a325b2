#include "Launcher.h"

#include "CommandLine.h"
#include "MachineTexts.h"
#include "PackageCheck.h"
#include "PackageInstall.h"
#include "ProcessControl.h"
#include "ScopedWin.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "TrayNotifier.h"
#include "UpdateCheck.h"
#include "UpdaterFrame.h"
#include "WindowMessages.h"
#include "ZipArchive.h"

#include <process.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kCheckMutex[] = L"{BB3FBD20-96BF-4dac-B567-689F0B74C3F1}";
constexpr wchar_t kWindowMutex[] = L"353D5CCE-1C14-496b-9D1D-0DB40EBA0CD0";
const char* const kCopyFiles[] = {"Renovel.exe", "UiLib_u.dll", "libcurl.dll"};

std::string PackagePath(const char* folder)
{
    return std::string(folder) + "\\autoupdate\\Update.zip";
}

// With no updater window open, nothing installs: what a killed install left is put back before
// the installed version is compared.
void RecoverWhenIdle(const char* folder)
{
    ScopedHandle window(OpenMutexW(SYNCHRONIZE, FALSE, kWindowMutex));
    wchar_t wide[kTextBytes];
    if (!window && AnsiToWide(folder, wide))
        RecoverUnfinishedInstalls(wide);
}

void AnnounceFailedDownload()
{
    Trace(" PostMessage RENOVEL_return--> ");
    if (HWND main = FindMainWindow())
        PostMessageW(main, RENOVEL_return, 0, 0);
    Trace(" PostMessage RENOVEL_return END, then return 0, OVER. ");
}

}  // namespace

bool OwnProgramFolder(char (&folder)[260])
{
    char own[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, own, MAX_PATH);
    char* slash = length > 0 && length < MAX_PATH ? strrchr(own, '\\') : nullptr;
    if (!slash)
        return false;
    slash[1] = '\0';
    memcpy(folder, own, strlen(own) + 1);
    return true;
}

int unzip_temp(HINSTANCE instance)
{
    // Held until the process ends.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kCheckMutex);
    if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS)
        return 1;
    char maindir[260];
    if (!OwnProgramFolder(maindir))
        return 0;
    const std::string zip = PackagePath(maindir);
    Trace(" #Renovel: unzip_temp ");
    RecoverWhenIdle(maindir);
    const std::string checkUrl = UpdateCheckUrl();
    char ver[kTextBytes] = "";
    if (CheckForUpdate(checkUrl.c_str(), zip.c_str(), ver) < 0)
        return 0;

    traythread_param tray = {instance, nullptr};
    tray.thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, TrayThreadProc, &tray, 0, nullptr));
    const int result = check_download_Tovira(checkUrl.c_str(), zip.c_str(), ver, maindir);
    StopTray(tray);
    if (result == -1) {
        AnnounceFailedDownload();
        return 0;
    }

    const std::string copyFolder = std::string(maindir) + "\\autoupdate\\temp\\" + ver + "\\";
    std::vector<std::wstring> copy;
    for (const char* name : kCopyFiles) {
        ExtractZipEntryAnsi(zip.c_str(), name, (copyFolder + name).c_str());
        wchar_t wide[kTextBytes];
        if (AnsiToWide((copyFolder + name).c_str(), wide))
            copy.push_back(wide);
    }
    // What is started is checked right before: each file stays open for reading only, so it
    // cannot change between its check and the start.
    std::vector<ScopedFile> held;
    for (const std::wstring& path : copy)
        held.push_back(ScopedFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                              nullptr)));
    if (copy.size() != 3 || !FilesAreTrusted(copy, maindir)) {
        Trace(" ##Updater: the updater copy is not signed by the publisher; the package is deleted ");
        held.clear();
        DeleteFileA(zip.c_str());
        AnnounceFailedDownload();
        return 0;
    }

    const MachineTexts machine = ReadMachineTexts();
    wchar_t folderW[kTextBytes], verW[kTextBytes], macW[kTextBytes], osW[kTextBytes];
    if (!AnsiToWide(maindir, folderW) || !AnsiToWide(ver, verW) || !AnsiToWide(machine.mac, macW) ||
        !AnsiToWide(machine.os.c_str(), osW))
        return 0;
    wchar_t runname[260];
    wchar_t cmdline[260];
    const int nameLength = swprintf(runname, 260, L"%ls\\autoupdate\\temp\\%ls\\Renovel.exe", folderW, verW);
    const int lineLength = swprintf(cmdline, 260, L"\"%ls\" %ls %ls %ls", runname, folderW, macW, osW);
    if (nameLength < 0 || lineLength < 0) {
        Trace(" ##Updater: the copy's command line does not fit ");
        return 0;
    }
    StartProcess(nullptr, cmdline);
    Trace(" unzip_temp return ");
    return 0;
}

int unzip_update(const char* arguments)
{
    InstallArguments args;
    if (!ReadInstallArguments(arguments, args))
        return 0;
    Trace(" #Renovel: unzip_update ");
    Trace(args.folder);
    const std::string zip = PackagePath(args.folder);
    char ver[kTextBytes] = "";
    const int result = check_download_Tovira(UpdateCheckUrl().c_str(), zip.c_str(), ver, args.folder);
    if (result == -1)
        return 0;
    char dir_backup[kTextBytes];
    if (snprintf(dir_backup, sizeof dir_backup, "%s\\autoupdate\\localold\\-%s\\", args.folder, ver) >=
        static_cast<int>(sizeof dir_backup))
        return 0;
    RunUpdaterWindow(zip.c_str(), args.folder, dir_backup, result == 1, ver, args.mac, args.os);
    return 0;
}

#include "InstallWorker.h"

#include "JsonFile.h"
#include "PackageCheck.h"
#include "PackageInstall.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "UpdateCheck.h"
#include "UpdaterFrame.h"
#include "WindowMessages.h"

#include <windows.h>

namespace {

// The unpacked programs are checked again before they replace anything: the files swapped in
// are then the files that were checked.
bool UnpackedProgramsTrusted(const std::vector<std::wstring>& programs, void* folder)
{
    return FilesAreTrusted(programs, static_cast<const char*>(folder));
}

}  // namespace

unsigned __stdcall InstallWorkerThread(void* frame)
{
    InstallWorker(static_cast<CUpdaterFrame*>(frame));
    return 0;
}

void InstallWorker(CUpdaterFrame* frame)
{
    const HWND window = frame->GetHWND();
    MakeDirs(frame->folder);
    MakeDirs(frame->backup);
    const UpdateFiles files = FilesBesidePackage(frame->package);
    // curjson stays in place until the package's own replaces it; oldjson gets the old record
    // only once the install is complete.
    const std::string oldRecord = files.oldjson + ".part";
    CopyFileA(files.curjson.c_str(), oldRecord.c_str(), FALSE);

    wchar_t package[kTextBytes], folder[kTextBytes], backup[kTextBytes];
    UnzipOutcome outcome = UnzipOutcome::NotOpened;
    if (AnsiToWide(frame->package, package) && AnsiToWide(frame->folder, folder) && AnsiToWide(frame->backup, backup))
        outcome = UnzipAll(package, folder, backup, UnpackedProgramsTrusted, const_cast<char*>(frame->folder));
    const bool installed = outcome == UnzipOutcome::Done;
    if (installed)
        MoveFileExA(oldRecord.c_str(), files.oldjson.c_str(), MOVEFILE_REPLACE_EXISTING);
    else
        DeleteFileA(oldRecord.c_str());

    for (int third = 0; third < 3; ++third) {
        if (SendMessageW(window, WM_UPDATER_PROGRESS, third, 0) != 0) {
            Sleep(1000);
            SendMessageW(window, WM_UPDATER_PROGRESS, third, 1);
        }
    }
    SendMessageW(window, WM_UPDATER_DONE, installed ? 1 : 0, 0);
    if (!installed) {
        Trace(" ##Updater: the install did not complete; the old version stays and nothing is reported ");
        return;
    }
    const std::string oldVersion = JsonFile(files.oldjson.c_str()).GetStringOrNull("versionName");
    const std::string newVersion = JsonFile(files.curjson.c_str()).GetStringOrNull("versionName");
    ReportInstall(oldVersion.c_str(), newVersion.c_str(), frame->mac, frame->os);
}

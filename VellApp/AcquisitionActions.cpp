#include "AcquisitionActions.h"

#include "AdvertiseRow.h"
#include "AndroidVM.h"
#include "AppJson.h"
#include "AppTileUI.h"
#include "ApkItem.h"
#include "ApkItemState.h"
#include "ApkParseErrorDialog.h"
#include "BallonTip.h"
#include "Guid.h"
#include "HttpTransfer.h"
#include "IconTarget.h"
#include "PageProcess.h"
#include "TextHelpers.h"
#include "UiDispatcher.h"
#include "ZipArchive.h"

#include <commdlg.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

using namespace UiLib;

namespace {

constexpr wchar_t kAlreadyDownloadedTip[] = L"下载过了，点击“我的应用”查看";
constexpr UINT kTipIntervalMs = 1500;

void Trace(const wchar_t* step)
{
    std::wstring text = std::wstring(L"VellAppUI  ") + step + L"\n";
    OutputDebugStringW(text.c_str());
}

void ShowAlreadyDownloadedTip()
{
    POINT pointer;
    if (!MarkerFilePresent("flagbaloontip") || !GetCursorPos(&pointer))
        return;
    CBallonTip::Show(kAlreadyDownloadedTip, kTipIntervalMs);
}

// Makes the new tile downloading (or downloaded), shows the tiles and stores it.
void StartTile(CApkItem* item, int state, CAppTileUI* tiles, CTabLayoutUI* innerTab)
{
    item->SetState(state, false);
    if (innerTab != nullptr)
        innerTab->SelectItem(1);
    tiles->SaveItem(item);
}

std::string Ansi(const std::wstring& text)
{
    char ansi[MAX_PATH] = "";
    return WideToAnsi(text.c_str(), ansi) ? std::string(ansi) : std::string();
}

// The icon folder without its trailing backslash, in the ANSI code page.
std::string IconFolderAnsi(CAppTileUI* tiles)
{
    std::string folder = Ansi(tiles->IconFolder());
    while (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

}  // namespace

bool IsDownloadUrl(const wchar_t* url)
{
    return url != nullptr && (_wcsnicmp(url, L"http://", 7) == 0 || _wcsnicmp(url, L"https://", 8) == 0);
}

int AdvertSizeMB(const wchar_t* size)
{
    int mb = 0;
    return size != nullptr && swscanf(size, L"%dMB", &mb) >= 1 && mb > 0 ? mb : 0;
}

int WebSizeMB(const wchar_t* size)
{
    float mb = 0;
    if (size == nullptr || swscanf(size, L"%fM", &mb) < 1 || !(mb > 0) || mb > 2147483647.0f)
        return 0;
    return static_cast<int>(mb);
}

void InstallFromAdvert(CControlUI* sender, CAppTileUI* tiles, CTabLayoutUI* innerTab)
{
    if (sender == nullptr || tiles == nullptr)
        return;
    CDuiString name = sender->GetToolTip();
    AdInstallParts parts = SplitInstallText(sender->GetUserData());
    if (CApkItem* existing = tiles->FindItemByName(name)) {
        ShowAlreadyDownloadedTip();
        existing->SetHot(true);
        return;
    }
    if (!IsDownloadUrl(parts.url)) {
        Trace(L"InstallFromAdvert___not a download address");
        return;
    }
    CApkItem* item = tiles->AddItem(name, parts.icon, CAppTileUI::kIconCopy, parts.url, AdvertSizeMB(parts.size));
    if (item != nullptr)
        StartTile(item, kDownloading, tiles, innerTab);
}

void InstallFromWebRequest(const char* appJson, CAppTileUI* tiles, CTabLayoutUI* innerTab, bool toPhone)
{
    if (appJson == nullptr || tiles == nullptr)
        return;
    rapidjson::Document doc;
    AppFields app;
    if (!ReadJsonText(appJson, strlen(appJson), doc) || !doc.IsObject() || !ReadAppFields(doc, app)) {
        Trace(L"InstallFromWebRequest___no app object");
        return;
    }
    if (CApkItem* existing = tiles->FindItemByName(app.name.c_str())) {
        existing->SetHot(true);
        ShowAlreadyDownloadedTip();
        return;
    }
    if (!IsDownloadUrl(app.download.c_str())) {
        Trace(L"InstallFromWebRequest___not a download address");
        return;
    }
    CApkItem* item = tiles->AddItem(app.name.c_str(), app.icon.c_str(), CAppTileUI::kIconAsIs, app.download.c_str(),
                                    WebSizeMB(app.size.c_str()));
    if (item == nullptr)
        return;
    item->SetInstallToPhone(toPhone);
    StartTile(item, kDownloading, tiles, innerTab);

    auto task = std::make_unique<LogoTask>();
    task->url = Ansi(app.icon);
    if (!IsDownloadUrl(app.icon.c_str()) || task->url.empty() ||
        !MakeIconTarget(IconFolderAnsi(tiles), task->url, task->target))
        return;
    task->item = item;
    task->tiles = tiles;
    task->itemAlive = item->Alive();
    task->tilesAlive = tiles->Alive();
    HANDLE thread = CreateThread(nullptr, 0, DownloadLogoThreadProc, task.get(), 0, nullptr);
    if (thread != nullptr) {
        task.release();
        CloseHandle(thread);
    }
}

DWORD WINAPI DownloadLogoThreadProc(LPVOID parameter)
{
    std::shared_ptr<LogoTask> task(static_cast<LogoTask*>(parameter));
    if (DownloadToFile(task->url.c_str(), task->target.c_str(), true, nullptr) != CURLE_OK) {
        DeleteFileA(task->target.c_str());
        return 0;
    }
    bool posted = PageDispatcher().Post([task] {
        if (task->itemAlive.expired() || task->tilesAlive.expired() || task->item->GetState() == kDeleted) {
            DeleteFileA(task->target.c_str());
            return;
        }
        wchar_t wide[MAX_PATH] = L"";
        AnsiToWide(task->target.c_str(), wide);
        task->item->SetIconImage(wide);
        task->tiles->SaveItem(task->item);
    });
    if (!posted)
        DeleteFileA(task->target.c_str());
    return 0;
}

void AddLocalApk(HWND owner, CAppTileUI* tiles, CTabLayoutUI* innerTab)
{
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = "Apk Files (*.apk)\0*.apk\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // The dialog moves the current directory to the chosen file's folder; downloads rely on it.
    wchar_t current[MAX_PATH] = L"";
    DWORD kept = GetCurrentDirectoryW(MAX_PATH, current);
    BOOL picked = GetOpenFileNameA(&ofn);
    if (kept > 0 && kept < MAX_PATH)
        SetCurrentDirectoryW(current);
    if (!picked)
        return;
    wchar_t wide[MAX_PATH] = L"";
    if (!AnsiToWide(file, wide))
        return;
    AddLocalApkFile(wide, tiles, innerTab);
}

void AddLocalApkFile(const std::wstring& path, CAppTileUI* tiles, CTabLayoutUI* innerTab)
{
    if (tiles == nullptr)
        return;
    std::string ansiPath = Ansi(path);
    std::unique_ptr<ApkInfo> info(new ApkInfo());
    if (!ansiPath.empty() && tiles->Bridge() != nullptr)
        tiles->Bridge()->GetDumpApkInfo(ansiPath.c_str(), info.get());
    info->iconEntry[kApkInfoField - 1] = '\0';
    info->label[kApkInfoField - 1] = '\0';

    std::string target = IconFolderAnsi(tiles) + "\\" + GuidText(NewGuid()) + ".png";
    wchar_t wideTarget[MAX_PATH] = L"";
    wchar_t wideEntry[MAX_PATH] = L"";
    bool extracted = !ansiPath.empty() && target.size() < MAX_PATH && AnsiToWide(target.c_str(), wideTarget) &&
                     info->iconEntry[0] != '\0' && AnsiToWide(info->iconEntry, wideEntry) &&
                     ExtractZipEntry(path.c_str(), wideEntry, wideTarget);
    if (!extracted) {
        CApkParseErrorDialog::Show();
        return;
    }
    wchar_t name[MAX_PATH] = L"";
    AnsiToWide(info->label, name);
    if (CApkItem* existing = tiles->FindItemByName(name)) {
        existing->SetHot(true);
        DeleteFileW(wideTarget);
        return;
    }
    if (innerTab != nullptr && innerTab->GetCurSel() != 1)
        innerTab->SelectItem(1);
    CApkItem* item = tiles->AddItem(name, wideTarget, CAppTileUI::kIconExtracted, path.c_str(), 0);
    if (item == nullptr) {
        DeleteFileW(wideTarget);
        return;
    }
    StartTile(item, kDownloaded, tiles, innerTab);
}

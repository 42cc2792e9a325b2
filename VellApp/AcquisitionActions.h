// The three ways an app reaches the my-apps area as a tile: from a recommended row ("AdInstall"),
// from the game page (an app's JSON text handed over by the main window) and from an APK file
// on the PC ("AddLocalApp"). Each adds a tile, gives it its first state and stores it; a name
// that is a tile already only highlights that tile (for the first two, with the
// already-downloaded tip when the marker file "flagbaloontip" lies beside the program).
// UI thread; only the logo download of a web request runs on a thread of its own.
#pragma once

#include <UiLib/UiLib.h>

#include <windows.h>

#include <memory>
#include <string>

class CAppTileUI;
class CApkItem;

// The sender is the clicked "AdInstall" button, whose tooltip is the app's name and whose user
// data is the row's install text.
void InstallFromAdvert(UiLib::CControlUI* sender, CAppTileUI* tiles, UiLib::CTabLayoutUI* innerTab);
// appJson: one app object in the ANSI code page ("name", "logo", "size", "download", ...).
void InstallFromWebRequest(const char* appJson, CAppTileUI* tiles, UiLib::CTabLayoutUI* innerTab, bool toPhone);
// Asks for an APK file (owned by owner) and adds it; the current directory is the same
// afterwards.
void AddLocalApk(HWND owner, CAppTileUI* tiles, UiLib::CTabLayoutUI* innerTab);
// The part after the file dialog: adds the APK at path as a downloaded tile named by its label,
// or shows the parse-error dialog when its icon cannot be taken out of it.
void AddLocalApkFile(const std::wstring& path, CAppTileUI* tiles, UiLib::CTabLayoutUI* innerTab);

// Download URLs the page accepts from outside: http:// and https:// only.
bool IsDownloadUrl(const wchar_t* url);
// The whole MiB of a size text: "%dMB" for adverts (12.5MB gives 12), "%fM" cut toward zero
// for web requests (12.7M gives 12); 0 without a leading number, for a negative one, and for
// one beyond an int.
int AdvertSizeMB(const wchar_t* size);
int WebSizeMB(const wchar_t* size);

// What the logo thread receives and owns.
struct LogoTask {
    std::string url;     // ANSI
    std::string target;  // ANSI
    CApkItem* item = nullptr;
    CAppTileUI* tiles = nullptr;
    std::weak_ptr<void> itemAlive;
    std::weak_ptr<void> tilesAlive;
};
// Downloads the logo; on success the tile shows the file and is stored again, on the UI
// thread and only while the tile and its container still exist. Frees its task; ends with 0.
DWORD WINAPI DownloadLogoThreadProc(LPVOID task);

// CAppTileUI: the my-apps area (skin class "AppTile"), a tile layout of one CApkItem per app
// the user added, each kept as a row of table ApkItem in VellApp.db:
//   CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR,
//                         Status INT, ApkSizeDesc INT)
// Texts are stored as UTF-8 made through the ANSI code page; every value is bound.
//
// It owns what its items share: the emulator bridge (shared with their workers), the download
// engine (kept for the life of the process, since download workers and the engine's own
// threads may still run when the container goes), the icon folder "apkicons\" and the download
// folder "apkdownloads\" of its folder, and the tile menu (RunApk, DeleteApk,
// InstallToSmartphone).
//
// To the main window (FindMainWindow) it posts, with wParam and lParam 0:
//   WM_APPUI_DOWNLOADING     the first running download starts (once ready)
//   WM_APPUI_DOWNLOADS_DONE  the last running download ends (once ready)
//   WM_APPUI_PHONE_INSTALL_FAILED  an install on the phone failed
//   WM_APPUI_TILE_ADDED      a tile was added (also each stored tile LoadItems makes)
//
// Threads: the UI thread makes it and runs AddItem, LoadItems, the menu, the finders and the
// highlight. SaveItem and the IApkItemSuperviser calls also come from item workers; one lock
// guards the database connection for each whole save and for LoadItems, and the download
// counter changes atomically.
//
// A damaged database (not a database, or a table ApkItem with other columns) is set aside,
// traced, and replaced by a fresh one, so the area starts empty and later saves work: the
// file is renamed to VellApp.db.damaged, the table to ApkItem_unreadable.
#pragma once

#include "ApkItem.h"
#include "IApkItemSuperviser.h"

#include "CppSQLite3.h"

#include <UiLib/UiLib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class CAndroidVM;
class CMenuWndEx;
class DownWrapper;

// Where a container keeps its files and what it uses; the page's container uses the defaults.
struct AppTileSetup {
    std::wstring folder;                 // ends in a backslash; empty: the program's folder
    std::shared_ptr<CAndroidVM> bridge;  // NULL: a CAndroidVM of its own, bound by LoadEngine
    bool downloadEngine = true;          // false: items download with libcurl
};

class CAppTileUI : public UiLib::CTileLayoutUI, public IApkItemSuperviser {
public:
    CAppTileUI();
    explicit CAppTileUI(const AppTileSetup& setup);
    ~CAppTileUI() override;

    LPCTSTR GetClass() const override { return L"AppTileUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    void DoEvent(UiLib::TEventUI& event) override;

    // Icon modes of AddItem.
    enum IconMode { kIconStored = 0, kIconCopy = 1, kIconAsIs = 2, kIconExtracted = 3 };
    // Makes, wires and adds a tile (state -6, not stored); NULL for an empty name or source, or
    // when the template builds nothing.
    CApkItem* AddItem(const wchar_t* name, const wchar_t* icon, int iconMode, const wchar_t* apkSource, int sizeMB);
    CApkItem* FindItemByName(UiLib::CDuiString name);
    CApkItem* FindHotItem();
    CApkItem* FindMouseOverItem();
    bool RemoveHotItem();
    void SetItemsHoverLock(bool locked);
    void RefreshHot();
    void CloseApkMenu();
    // Tiles from the stored rows; the number of tiles.
    int LoadItems();
    // Writes the tile's row; deletes it for a deleted tile (-7), whichever thread asks last.
    void SaveItem(CApkItem* item);

    void OnDownloadStart() override;
    void OnDownloadEnd() override;
    void OnPhoneInstallFailed() override;
    void OnItemStateChanged(CApkItem* item) override;

    void SetReady(bool ready) { ready_ = ready; }
    bool IsReady() const { return ready_; }
    int RunningDownloads() const { return downloads_.load(); }
    // The page's floating "AddMoreApp" button, placed after each new tile and kept hidden.
    void SetAddMoreButton(UiLib::CControlUI* button) { addMore_ = button; }
    UiLib::CControlUI* AddMoreButton() const { return addMore_; }
    CMenuWndEx* OpenMenu() const { return menu_; }
    const std::shared_ptr<CAndroidVM>& Bridge() const { return bridge_; }
    DownWrapper* Engine() const { return engine_; }
    const std::wstring& IconFolder() const { return iconFolder_; }
    const std::wstring& DownloadFolder() const { return downloadFolder_; }
    // Expires when the container is destroyed (for work that may outlive it, checked on the UI thread).
    std::weak_ptr<void> Alive() const { return alive_; }

    // The menu window ended (CMenuWndEx tells its owner).
    void OnApkMenuEnded(CMenuWndEx* menu);

private:
    class BuilderCallback : public UiLib::IDialogBuilderCallback {
    public:
        UiLib::CControlUI* CreateControl(LPCTSTR className) override;
    };

    void OpenDatabase(const std::wstring& path);
    void RepairDatabase();  // with dbLock_ held
    void RunMenuCommandOn(CApkItem* tile, const UiLib::CDuiString& command);
    void DeleteTile(CApkItem* item);
    void DetachItem(CApkItem* item);
    static void PostToMain(UINT message);

    UiLib::CDialogBuilder template_;
    BuilderCallback callback_;
    std::wstring folder_;
    std::wstring iconFolder_;
    std::wstring downloadFolder_;
    std::string dbPathUtf8_;
    std::mutex dbLock_;
    CppSQLite3DB db_;
    bool dbOpen_ = false;
    CMenuWndEx* menu_ = nullptr;
    std::atomic<int> downloads_{0};
    std::atomic<bool> ready_{false};
    std::shared_ptr<CAndroidVM> bridge_;
    DownWrapper* engine_ = nullptr;  // never freed (see above)
    UiLib::CControlUI* addMore_ = nullptr;
    std::shared_ptr<SuperviserLink> link_ = std::make_shared<SuperviserLink>(this);
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

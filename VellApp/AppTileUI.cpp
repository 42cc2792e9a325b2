#include "AppTileUI.h"

#include "AndroidVM.h"
#include "ApkIcon.h"
#include "ApkMenu.h"
#include "DownWrapper.h"
#include "TextHelpers.h"
#include "UiDispatcher.h"
#include "WindowMessages.h"

#include <io.h>
#include <stdio.h>

#include <vector>

using namespace UiLib;

namespace {

constexpr char kCreateTable[] =
    "CREATE TABLE ApkItem (Name VARCHAR PRIMARY KEY NOT NULL, Icon VARCHAR, Apk VARCHAR, Status INT, "
    "ApkSizeDesc INT)";
const char* const kColumns[] = {"Name", "Icon", "Apk", "Status", "ApkSizeDesc"};
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

void Trace(const char* text) { OutputDebugStringA((std::string("VellAppUI  CAppTileUI::") + text).c_str()); }

void TraceError(const char* step, const CppSQLite3Exception& e)
{
    OutputDebugStringA((std::string("VellAppUI  CAppTileUI::") + step + "___" + e.ErrorText()).c_str());
}

// Wide text as the UTF-8 of its ANSI form, as the table holds it; false when it does not fit.
bool StoredText(const wchar_t* text, std::string& out)
{
    char ansi[260];
    char utf8[1024];
    if (!WideToAnsi(text != nullptr ? text : L"", ansi) || !AnsiToUtf8(ansi, utf8))
        return false;
    out = utf8;
    return true;
}

std::wstring LoadedText(const char* utf8)
{
    char ansi[1024];
    wchar_t wide[260];
    if (!Utf8ToAnsi(utf8, ansi) || !AnsiToWide(ansi, wide))
        return std::wstring();
    return wide;
}

std::string AnsiText(const wchar_t* text)
{
    char ansi[260];
    return WideToAnsi(text, ansi) ? std::string(ansi) : std::string();
}

bool FileExistsW(const wchar_t* path) { return path != nullptr && *path != 0 && _waccess(path, 0) == 0; }

// The text from its last backslash on, without the backslash; empty when it has none.
std::wstring FileNamePart(const wchar_t* text)
{
    const wchar_t* slash = wcsrchr(text, L'\\');
    return slash != nullptr ? std::wstring(slash + 1) : std::wstring();
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return L".\\";
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash != nullptr)
        slash[1] = 0;
    return path;
}

CApkItem* AsItem(CControlUI* control)
{
    return control != nullptr ? static_cast<CApkItem*>(control->GetInterface(L"ApkItem")) : nullptr;
}

struct UninstallTask {
    std::shared_ptr<CAndroidVM> bridge;
    char apkPath[260];
};

DWORD WINAPI UninstallThreadProc(LPVOID parameter)
{
    std::unique_ptr<UninstallTask> task(static_cast<UninstallTask*>(parameter));
    task->bridge->UninstallApkByPath(task->apkPath);
    return 0;
}

}  // namespace

CControlUI* CAppTileUI::BuilderCallback::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"ApkItem") == 0)
        return new CApkItem;
    if (_wcsicmp(className, L"ApkIcon") == 0)
        return new CApkIcon;
    return nullptr;
}

CAppTileUI::CAppTileUI() : CAppTileUI(AppTileSetup()) {}

CAppTileUI::CAppTileUI(const AppTileSetup& setup)
{
    PageDispatcher().Start();
    // The template is parsed once; each tile is built from the parsed markup.
    delete template_.Create(L".\\VellApp\\ApkItem.xml", nullptr, &callback_, nullptr, nullptr);

    folder_ = setup.folder.empty() ? ProgramFolder() : setup.folder;
    iconFolder_ = folder_ + L"apkicons\\";
    downloadFolder_ = folder_ + L"apkdownloads\\";
    MakeDirs(AnsiText(iconFolder_.c_str()).c_str());
    MakeDirs(AnsiText(downloadFolder_.c_str()).c_str());
    OpenDatabase(folder_ + L"VellApp.db");

    bridge_ = setup.bridge;
    if (!bridge_) {
        bridge_ = std::make_shared<CAndroidVM>();
        bridge_->LoadEngine();
    }
    if (setup.downloadEngine) {
        DownWrapper* engine = CreateDownWrapper();
        if (engine != nullptr && engine->InitEngine())
            engine_ = engine;
        else
            delete engine;  // not started: nothing uses it
    }
}

CAppTileUI::~CAppTileUI()
{
    link_->Clear();  // workers that outlive the container find no owner
    if (menu_ != nullptr) {
        menu_->SetOwner(nullptr);
        menu_->Close();
        menu_ = nullptr;
    }
    // Tiles whose workers still run outlive the container (their workers delete them).
    std::vector<CApkItem*> tiles;
    for (CControlUI* control : items_) {
        if (CApkItem* item = AsItem(control))
            tiles.push_back(item);
    }
    for (CApkItem* item : tiles)
        DetachItem(item);
}

LPVOID CAppTileUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"AppTile") == 0)
        return this;
    return CTileLayoutUI::GetInterface(name);
}

void CAppTileUI::OpenDatabase(const std::wstring& path)
{
    std::lock_guard<std::mutex> hold(dbLock_);
    if (!StoredText(path.c_str(), dbPathUtf8_)) {
        Trace("OpenDatabase___the path does not fit");
        return;
    }
    try {
        db_.OpenDatabase(dbPathUtf8_.c_str());
        db_.ApplyBusyTimeout(5000);
        dbOpen_ = true;
    } catch (const CppSQLite3Exception& e) {
        TraceError("OpenDatabase", e);
    }
}

void CAppTileUI::RepairDatabase()
{
    if (!dbOpen_)
        return;
    int damage = 0;
    try {
        db_.RunStatement(kCreateTable);
    } catch (const CppSQLite3Exception& e) {
        TraceError("LoadItems___CREATE", e);  // the table exists already: the usual case
        damage = e.ErrorCode();
    }
    std::vector<std::string> columns;
    if (damage != kSqliteNotADatabase && damage != kSqliteCorrupt) {
        try {
            CppSQLite3Query info = db_.RunQuery("PRAGMA table_info(ApkItem)");
            for (; !info.AtEnd(); info.Advance())
                columns.push_back(info.TextByName("name"));
            db_.QueryInt("SELECT count(*) FROM ApkItem");
        } catch (const CppSQLite3Exception& e) {
            TraceError("LoadItems___check", e);
            damage = e.ErrorCode();
        }
    }
    if (damage == kSqliteNotADatabase || damage == kSqliteCorrupt) {
        // Kept for whoever wants to look at it; the tiles start afresh in an empty file.
        const std::wstring path = LoadedText(dbPathUtf8_.c_str());
        Trace("LoadItems___VellApp.db is damaged; kept as VellApp.db.damaged, starting with no tiles");
        try {
            db_.CloseDatabase();
        } catch (const CppSQLite3Exception& e) {
            TraceError("LoadItems___close", e);
        }
        dbOpen_ = false;
        CopyFileW(path.c_str(), (path + L".damaged").c_str(), FALSE);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            SetEndOfFile(file);
            CloseHandle(file);
        }
        try {
            db_.OpenDatabase(dbPathUtf8_.c_str());
            db_.ApplyBusyTimeout(5000);
            dbOpen_ = true;
            db_.RunStatement(kCreateTable);
        } catch (const CppSQLite3Exception& e) {
            TraceError("LoadItems___afresh", e);
        }
        return;
    }
    bool expected = columns.size() == 5;
    for (size_t i = 0; expected && i < 5; ++i)
        expected = _stricmp(columns[i].c_str(), kColumns[i]) == 0;
    if (expected)
        return;
    Trace("LoadItems___table ApkItem has other columns; kept as ApkItem_unreadable, starting with no tiles");
    try {
        for (int n = 0;; ++n) {
            const std::string name = n == 0 ? "ApkItem_unreadable" : "ApkItem_unreadable" + std::to_string(n);
            if (!db_.HasTable(name.c_str())) {
                db_.RunStatement(("ALTER TABLE ApkItem RENAME TO " + name).c_str());
                break;
            }
        }
        db_.RunStatement(kCreateTable);
    } catch (const CppSQLite3Exception& e) {
        TraceError("LoadItems___set aside", e);
    }
}

int CAppTileUI::LoadItems()
{
    std::lock_guard<std::mutex> hold(dbLock_);
    RepairDatabase();
    try {
        CppSQLite3Query rows = db_.RunQuery("SELECT Name, Icon, Apk, Status, ApkSizeDesc FROM ApkItem");
        for (; !rows.AtEnd(); rows.Advance()) {
            const std::wstring name = LoadedText(rows.TextAt(0));
            const std::wstring icon = LoadedText(rows.TextAt(1));
            const std::wstring apk = LoadedText(rows.TextAt(2));
            int status = rows.IntAt(3);
            const int size = rows.IntAt(4);
            if (status == kStarting || status == kInstallingToPhone)
                status = kDownloaded;
            CApkItem* item = AddItem(name.c_str(), icon.c_str(), kIconStored, apk.c_str(), size);
            if (item != nullptr)
                item->SetState(status, true);
        }
    } catch (const CppSQLite3Exception& e) {
        TraceError("LoadItems___SELECT", e);
    }
    return GetCount();
}

CApkItem* CAppTileUI::AddItem(const wchar_t* name, const wchar_t* icon, int iconMode, const wchar_t* apkSource,
                              int sizeMB)
{
    if (name == nullptr || *name == 0 || apkSource == nullptr || *apkSource == 0)
        return nullptr;
    CApkItem* item = AsItem(template_.Create(&callback_, GetManager(), nullptr));
    if (item == nullptr) {
        Trace("AddItem___the tile template builds nothing");
        return nullptr;
    }
    item->InitControls();
    item->SetApkName(name);

    const wchar_t* iconText = icon != nullptr ? icon : L"";
    std::wstring image;
    if (iconMode == kIconCopy) {
        image = iconFolder_ + FileNamePart(iconText);
        CopyFileW(iconText, image.c_str(), FALSE);
    } else if (iconMode == kIconAsIs || FileExistsW(iconText) || FileNamePart(iconText).empty()) {
        image = iconText;  // an address, or a text without a file name part, stays as it is
    } else {
        image = iconFolder_ + FileNamePart(iconText);
    }
    item->SetIconImage(image.c_str());

    const std::wstring source = apkSource;
    if (FileExistsW(apkSource) || source.find(L"http://") != std::wstring::npos ||
        source.find(L"ftp://") != std::wstring::npos)
        item->SetApkSource(apkSource);
    else if (!FileNamePart(apkSource).empty())
        item->SetApkSource((downloadFolder_ + FileNamePart(apkSource)).c_str());
    else
        item->SetApkSource((downloadFolder_ + source).c_str());

    item->SetDownloadFolder(downloadFolder_.c_str());
    item->SetTotalSizeMB(sizeMB);
    item->SetSuperviser(link_);
    item->SetAndroidVM(bridge_);
    item->SetDownWrapper(engine_);
    Add(item);

    if (addMore_ != nullptr) {
        const RECT tile = item->GetPos();
        RECT place;
        place.left = tile.left + 118;
        place.top = tile.top + (GetCount() % 6 == 0 ? 88 : 0);
        place.right = place.left + addMore_->GetFixedWidth();
        place.bottom = place.top + addMore_->GetFixedHeight();
        addMore_->SetPos(place);
        addMore_->SetVisible(false);
    }
    PostToMain(WM_APPUI_TILE_ADDED);
    return item;
}

CApkItem* CAppTileUI::FindItemByName(CDuiString name)
{
    for (int i = 0; i < GetCount(); ++i) {
        CApkItem* item = AsItem(GetItemAt(i));
        if (item != nullptr && item->GetApkName() == name)
            return item;
    }
    return nullptr;
}

CApkItem* CAppTileUI::FindHotItem()
{
    for (int i = 0; i < GetCount(); ++i) {
        CApkItem* item = AsItem(GetItemAt(i));
        if (item != nullptr && item->IsHot())
            return item;
    }
    return nullptr;
}

CApkItem* CAppTileUI::FindMouseOverItem()
{
    for (int i = 0; i < GetCount(); ++i) {
        CApkItem* item = AsItem(GetItemAt(i));
        if (item != nullptr && item->IsMouseOver())
            return item;
    }
    return nullptr;
}

bool CAppTileUI::RemoveHotItem()
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        CApkItem* item = AsItem(GetItemAt(i));
        if (item != nullptr && item->IsHot()) {
            DetachItem(item);
            return true;
        }
    }
    return false;
}

void CAppTileUI::SetItemsHoverLock(bool locked)
{
    for (int i = 0; i < GetCount(); ++i) {
        if (CApkItem* item = AsItem(GetItemAt(i)))
            item->SetHoverLock(locked);
    }
}

void CAppTileUI::RefreshHot()
{
    if (CApkItem* hot = FindHotItem())
        hot->SetHot(false);
    if (CApkItem* over = FindMouseOverItem())
        over->SetHot(true);
}

void CAppTileUI::CloseApkMenu()
{
    if (menu_ != nullptr) {
        CMenuWndEx* menu = menu_;
        menu_ = nullptr;
        menu->SetOwner(nullptr);
        menu->Close();
    }
    SetItemsHoverLock(false);
    RefreshHot();
}

void CAppTileUI::OnApkMenuEnded(CMenuWndEx* menu)
{
    if (menu_ == menu)
        menu_ = nullptr;
}

void CAppTileUI::DoEvent(TEventUI& event)
{
    CControlUI* sender = event.pSender;
    const bool fromMenu = sender != nullptr && sender->GetInterface(L"MenuElementEx") != nullptr;
    if (fromMenu) {
        // A press on a menu element, handed over by the element: the tile under the menu is the
        // highlighted one. A key press runs no command.
        if (event.Type == UIEVENT_BUTTONDOWN && menu_ != nullptr && FindHotItem() != nullptr) {
            const CDuiString command = sender->GetName();
            CApkItem* tile = FindHotItem();
            CloseApkMenu();
            // The close may move the highlight; the command is for the tile of the menu.
            RunMenuCommandOn(tile, command);
        }
        return;
    }
    CTileLayoutUI::DoEvent(event);
    if (event.Type == UIEVENT_RBUTTONDOWN && FindHotItem() != nullptr) {
        SetItemsHoverLock(true);
        RefreshHot();
        if (FindHotItem() != nullptr) {
            if (menu_ != nullptr) {
                CMenuWndEx* old = menu_;
                menu_ = nullptr;
                old->SetOwner(nullptr);
                old->Close();
            }
            menu_ = ShowApkMenu(GetManager(), this);
        } else {
            CloseApkMenu();
        }
    }
}

void CAppTileUI::RunMenuCommandOn(CApkItem* tile, const CDuiString& command)
{
    const int state = tile->GetState();
    if (command.CompareNoCase(L"RunApk") == 0) {
        if (state >= kDownloaded)
            tile->SetState(kStarting, false);
    } else if (command.CompareNoCase(L"InstallToSmartphone") == 0) {
        if (state >= kDownloaded)
            tile->SetState(kInstallingToPhone, false);
    } else if (command.CompareNoCase(L"DeleteApk") == 0) {
        DeleteTile(tile);
    }
    // "InstallToOtherSimulator", "ExportApk", "ViewApk" and any other name: nothing.
}

void CAppTileUI::DeleteTile(CApkItem* item)
{
    item->SetVisible(false);
    const int state = item->GetState();
    if (state == kDownloading) {
        item->SetState(kPaused, false);  // its worker ends at its next look at the state
    } else if (state >= kDownloaded && bridge_) {
        UninstallTask* task = new UninstallTask{bridge_, {}};
        const std::string path = AnsiText(item->GetApkSource());
        snprintf(task->apkPath, sizeof task->apkPath, "%s", path.c_str());
        HANDLE thread = CreateThread(nullptr, 0, UninstallThreadProc, task, 0, nullptr);
        if (thread != nullptr)
            CloseHandle(thread);
        else
            delete task;
    }
    item->SetState(kDeleted, false);  // saves: the row goes
    SaveItem(item);
    DetachItem(item);
    if (GetCount() == 0) {
        for (CControlUI* up = GetParent(); up != nullptr; up = up->GetParent()) {
            if (auto* tab = static_cast<CTabLayoutUI*>(up->GetInterface(L"TabLayout"))) {
                tab->SelectItem(0);
                break;
            }
        }
    }
}

void CAppTileUI::DetachItem(CApkItem* item)
{
    const int index = GetItemIndex(item);
    if (index < 0)
        return;
    items_.erase(items_.begin() + index);
    NeedUpdate();
    Invalidate();
    item->Detach();
}

void CAppTileUI::SaveItem(CApkItem* item)
{
    if (item == nullptr)
        return;
    std::lock_guard<std::mutex> hold(dbLock_);
    // The state is read under the lock: whichever save runs last sees a deletion.
    int state = item->GetState();
    if (state == kStarting)
        state = kDownloaded;
    std::string name;
    if (!StoredText(item->GetApkName(), name)) {
        Trace("SaveItem___the name does not fit");
        return;
    }
    try {
        if (state == kDeleted) {
            CppSQLite3Statement remove = db_.CompileStatement("DELETE FROM ApkItem WHERE Name = ?");
            remove.BindText(1, name.c_str());
            remove.ExecuteUpdate();
            return;
        }
        std::string icon;
        std::string source;
        if (!StoredText(item->GetIconImage(), icon) || !StoredText(item->GetApkSource(), source)) {
            Trace("SaveItem___the icon or the source does not fit");
            return;
        }
        const int size = item->GetTotalSizeMB();
        CppSQLite3Statement lookup = db_.CompileStatement("SELECT Name FROM ApkItem WHERE Name = ?");
        lookup.BindText(1, name.c_str());
        const bool exists = !lookup.ExecuteQuery().AtEnd();
        if (!exists) {
            CppSQLite3Statement insert = db_.CompileStatement("INSERT INTO ApkItem VALUES (?, ?, ?, ?, ?)");
            insert.BindText(1, name.c_str());
            insert.BindText(2, icon.c_str());
            insert.BindText(3, source.c_str());
            insert.BindInt(4, state);
            insert.BindInt(5, size);
            insert.ExecuteUpdate();
        } else {
            CppSQLite3Statement update =
                db_.CompileStatement("UPDATE ApkItem SET Icon = ?, Apk = ?, Status = ?, ApkSizeDesc = ? WHERE Name = ?");
            update.BindText(1, icon.c_str());
            update.BindText(2, source.c_str());
            update.BindInt(3, state);
            update.BindInt(4, size);
            update.BindText(5, name.c_str());
            update.ExecuteUpdate();
        }
    } catch (const CppSQLite3Exception& e) {
        TraceError("SaveItem", e);
    }
}

void CAppTileUI::OnDownloadStart()
{
    if (downloads_.fetch_add(1) == 0 && ready_)
        PostToMain(WM_APPUI_DOWNLOADING);
}

void CAppTileUI::OnDownloadEnd()
{
    if (downloads_.fetch_sub(1) == 1 && ready_)
        PostToMain(WM_APPUI_DOWNLOADS_DONE);
}

void CAppTileUI::OnPhoneInstallFailed() { PostToMain(WM_APPUI_PHONE_INSTALL_FAILED); }

void CAppTileUI::OnItemStateChanged(CApkItem* item) { SaveItem(item); }

void CAppTileUI::PostToMain(UINT message)
{
    if (HWND main = FindMainWindow())
        PostMessageW(main, message, 0, 0);
}

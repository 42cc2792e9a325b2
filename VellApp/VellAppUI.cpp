#include "VellAppUI.h"

#include "AcquisitionActions.h"
#include "AdPageRegistry.h"
#include "AdvertiseListUI.h"
#include "AdvertiseRow.h"
#include "AppFileName.h"
#include "AppJson.h"
#include "AppTileUI.h"
#include "ApkItem.h"
#include "ApkItemState.h"
#include "ApkQrcodeInstallDialog.h"
#include "DialogBuilderCallback.h"
#include "FetchLists.h"
#include "Guid.h"
#include "PageProcess.h"
#include "TextHelpers.h"
#include "UiDispatcher.h"
#include "WindowMessages.h"

#include <objidl.h>

#include <gdiplus.h>
#include <string.h>
#include <wchar.h>

#include <memory>
#include <string>

using namespace UiLib;

namespace {

constexpr size_t kAppTextBytes = 2048;
constexpr size_t kKindBytes = 260;

void StartGdiplusOnce()
{
    static ULONG_PTR token = 0;
    if (token == 0) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
}

template <typename T> T* FindAs(CControlUI* control, LPCTSTR interfaceName)
{
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

CApkItem* TileOf(CControlUI* control)
{
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (CApkItem* item = FindAs<CApkItem>(c, L"ApkItem"))
            return item;
    return nullptr;
}

void SendToMain(UINT message, WPARAM wParam = 0)
{
    if (HWND main = FindMainWindow())
        SendMessageW(main, message, wParam, 0);
}

}  // namespace

CVellAppUI::CVellAppUI(CPaintManagerUI& manager) : manager_(manager)
{
    EnterProgramFolder();
    StartGdiplusOnce();
    CDialogBuilderCallback callback;
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(L".\\VellApp\\VellApp.xml", nullptr, &callback, &manager, nullptr))
        Add(root);
    manager.AddNotifier(this);
}

CVellAppUI::~CVellAppUI() = default;

void CVellAppUI::Notify(TNotifyUI& msg)
{
    const CDuiString& type = msg.sType;
    if (type == L"mainui_init_end") {
        if (tiles_ != nullptr) {
            tiles_->SetReady(true);
            if (tiles_->RunningDownloads() > 0)
                if (HWND main = FindMainWindow())
                    PostMessageW(main, WM_APPUI_DOWNLOADING, 0, 0);
        }
        StartFetch();
    } else if (type == L"return") {
        if (msg.pSender != nullptr && msg.pSender->GetName() == L"Keysearch")
            SearchKeyword(msg.pSender);
    } else if (type == L"VellAppUI_Phone_Connect") {
        phoneConnected_ = 1;
    } else if (type == L"VellAppUI_Phone_Disconnect") {
        phoneConnected_ = 0;
    } else if (type == L"tarnwick_update_downloader") {
        OnAppRequest(reinterpret_cast<const wchar_t*>(msg.wParam), reinterpret_cast<const wchar_t*>(msg.lParam));
    } else if (type == L"windowinit") {
        BindAtWindowInit();
    } else if (type == L"click") {
        DispatchClick(msg.pSender);
    }
}

void CVellAppUI::BindAtWindowInit()
{
    innerTab_ = FindAs<CTabLayoutUI>(manager_.FindControl(L"InnerTab"), L"TabLayout");
    tiles_ = FindAs<CAppTileUI>(manager_.FindControl(L"AppTile"), L"AppTile");
    todayRow_ = FindSubControl(L"AdItem");
    adList_ = FindAs<CAdvertiseListUI>(FindSubControl(L"AdList"), L"AdvertiseList");
    AppendAdPage(MakeAdPageRecord(todayRow_, adList_));

    if (tiles_ != nullptr) {
        if (CScrollBarUI* bar = tiles_->GetVerticalScrollBar()) {
            bar->SetShowButton1(false);
            bar->SetShowButton2(false);
            bar->SetFixedWidth(10);
            bar->SetBkNormalImage(L"Index\\scrolbkN.png");
            bar->SetRailNormalImage(L"file='Index\\scrolbk.png' source='0,0,11,10'");
            bar->SetThumbNormalImage(L"file='Index\\scrolbk.png' source='0,0,11,10' mask='#FF42BF37' ");
            bar->SetAttribute(L"endellipsis", L"true");
        }
        if (tiles_->LoadItems() > 0 && innerTab_ != nullptr)
            innerTab_->SelectItem(1);
    }
    if (adList_ != nullptr && adList_->LoadAdvertiseItems() > 0)
        CopyAdRow(todayRow_, adList_->GetItemAt(adList_->GetCount() - 1));
    if (tiles_ != nullptr && tiles_->AddMoreButton() != nullptr && tiles_->AddMoreButton()->GetParent() == nullptr)
        Add(tiles_->AddMoreButton());
}

void CVellAppUI::StartFetch()
{
    if (todayRow_ == nullptr || adList_ == nullptr)
        return;
    auto task = std::make_unique<FetchListsTask>();
    task->page = MakeAdPageRecord(todayRow_, adList_);
    task->iconFolder = adList_->IconCacheFolder();
    task->pages = AdPages();  // copied here, on the UI thread that appends to it
    task->ui = [](const std::function<void()>& f) { return PageDispatcher().Send(f); };
    HANDLE thread = CreateThread(nullptr, 0, FetchListsThreadProc, task.get(), 0, nullptr);
    if (thread != nullptr) {
        task.release();
        CloseHandle(thread);
    }
}

void CVellAppUI::DispatchClick(CControlUI* sender)
{
    if (tiles_ != nullptr)
        tiles_->CloseApkMenu();
    if (sender == nullptr)
        return;
    sender->SetEnabled(false);
    CDuiString name = sender->GetName();
    if (name.CompareNoCase(L"AdInstall") == 0) {
        InstallFromAdvert(sender, tiles_, innerTab_);
    } else if (name.CompareNoCase(L"AdDetail") == 0) {
        CDuiString link = sender->GetToolTip();
        SendToMain(WM_APPUI_OPEN_DETAIL, reinterpret_cast<WPARAM>(link.GetData()));
    } else if (name.CompareNoCase(L"btnSearch") == 0) {
        auto* parent = FindAs<CContainerUI>(sender->GetParent(), L"Container");
        if (parent != nullptr)
            SearchKeyword(parent->FindSubControl(L"Keysearch"));
    } else if (name.CompareNoCase(L"AddLocalApp") == 0) {
        AddLocalApk(manager_.GetPaintWindow(), tiles_, innerTab_);
    } else if (name.CompareNoCase(L"AddMoreApp") == 0) {
        SendToMain(WM_APPUI_ADD_MORE_APP);
    } else if (name.CompareNoCase(L"SimulatorsSetting") == 0) {
        SendToMain(WM_APPUI_SIMULATOR_SETTING);
    } else if (name.CompareNoCase(L"ApkIcon") == 0) {
        OnApkIconClick(sender, tiles_);
    } else if (name.CompareNoCase(L"ApkButton") == 0) {
        OnApkButtonClick(sender);
    }
    sender->SetEnabled(true);
}

void CVellAppUI::OnAppRequest(const wchar_t* appJson, const wchar_t* kind)
{
    char app[kAppTextBytes] = "";
    char kindText[kKindBytes] = "";
    if (appJson == nullptr || kind == nullptr || !WideToAnsi(appJson, app) || !WideToAnsi(kind, kindText)) {
        OutputDebugStringW(L"VellAppUI  CVellAppUI::Notify___an app request that does not fit is ignored\n");
        return;
    }
    if (strcmp(kindText, "app") != 0)
        InstallFromWebRequest(app, tiles_, innerTab_, false);
    else if (phoneConnected_ == 1)
        InstallFromWebRequest(app, tiles_, innerTab_, true);
    else
        ShowQrCode(app);
}

void CVellAppUI::ShowQrCode(const char* appJson)
{
    rapidjson::Document doc;
    AppFields app;
    if (!ReadJsonText(appJson, strlen(appJson), doc) || !doc.IsObject() || !ReadAppFields(doc, app)) {
        OutputDebugStringW(L"VellAppUI  CVellAppUI::Notify___no app object for the QR code\n");
        return;
    }
    char link[MAX_PATH] = "";
    if (!IsDownloadUrl(app.download.c_str()) || !WideToAnsi(app.download.c_str(), link))
        return;
    std::wstring folder = RunningProgramFolder() + L"apkIcons\\qrcode\\";
    char folderAnsi[MAX_PATH] = "";
    if (!WideToAnsi(folder.c_str(), folderAnsi))
        return;
    MakeDirs(folderAnsi);
    // The name comes from the web page: only the file-name rule makes a file of it.
    std::string file;
    if (!AppFileNameAnsi(app.name, &file))
        file = GuidText(NewGuid());
    std::string bitmap = std::string(folderAnsi) + file + ".bmp";
    wchar_t bitmapWide[MAX_PATH] = L"";
    if (bitmap.size() >= MAX_PATH || !AnsiToWide(bitmap.c_str(), bitmapWide))
        return;
    WriteQrBitmap(link, bitmap.c_str());
    CApkQrcodeInstallDialog::Show(app.name.c_str(), bitmapWide);
}

void SearchKeyword(CControlUI* edit)
{
    if (edit == nullptr)
        return;
    CDuiString keyword = edit->GetText();
    SendToMain(WM_APPUI_SEARCH, reinterpret_cast<WPARAM>(keyword.GetData()));
}

void OnApkIconClick(CControlUI* sender, CAppTileUI* tiles)
{
    CApkItem* tile = TileOf(sender);
    if (tile == nullptr)
        return;
    tile->OnButtonClick();
    if (tiles != nullptr)
        tiles->SaveItem(tile);
}

void OnApkButtonClick(CControlUI* sender)
{
    if (CApkItem* tile = TileOf(sender))
        tile->SetState(kInstallingToPhone, false);
}

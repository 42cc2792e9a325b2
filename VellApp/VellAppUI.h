// CVellAppUI: the app page (skin .\VellApp\VellApp.xml) and the hub of the page library. It is
// a notifier of the main window's paint manager, registered while the main window's skin is
// built and therefore called before the main window's own handler for every notification:
//   "windowinit"         binds the page's controls, shows the stored tiles and cached adverts
//   "mainui_init_end"    the tiles become ready; the recommended-list fetch starts
//   "VellAppUI_Phone_Connect" / "_Disconnect"  the phone-connected flag
//   "tarnwick_update_downloader"  an app from the game page (wParam its JSON text, lParam the
//                        kind, both UTF-16): a downloading tile, or the QR-code dialog when
//                        the app is meant for a phone and none is connected
//   "return" from "Keysearch", and every "click" (the search page's too)
// The main window speaks to the page only through these; the page answers with the requests
// WM_APPUI_* of WindowMessages.h. UI thread only.
#pragma once

#include <UiLib/UiLib.h>

class CAdvertiseListUI;
class CAppTileUI;

class CVellAppUI : public UiLib::CContainerUI, public UiLib::INotifyUI {
public:
    explicit CVellAppUI(UiLib::CPaintManagerUI& manager);
    ~CVellAppUI() override;

    void Notify(UiLib::TNotifyUI& msg) override;

    bool PhoneConnected() const { return phoneConnected_ == 1; }

private:
    void BindAtWindowInit();
    void DispatchClick(UiLib::CControlUI* sender);
    void OnAppRequest(const wchar_t* appJson, const wchar_t* kind);
    void ShowQrCode(const char* appJson);
    void StartFetch();

    UiLib::CPaintManagerUI& manager_;
    UiLib::CTabLayoutUI* innerTab_ = nullptr;
    CAppTileUI* tiles_ = nullptr;
    UiLib::CControlUI* todayRow_ = nullptr;
    CAdvertiseListUI* adList_ = nullptr;
    int phoneConnected_ = 0;
};

// Sends the edit's text to the main window as a search request.
void SearchKeyword(UiLib::CControlUI* edit);
// A click on a tile's icon: the tile applies it and is stored.
void OnApkIconClick(UiLib::CControlUI* sender, CAppTileUI* tiles);
// A click on a tile's phone button: the tile asks for the install on the phone.
void OnApkButtonClick(UiLib::CControlUI* sender);

// VellMain: the main window of Dovreler.exe, class "UIMainFrame", title "Dovreler", skin
// skin\DovrelerMain.xml. It makes the skin's custom controls (the web view and the two pages of
// the page library), prepares itself on "windowinit" (OnPrepare), handles its buttons, tab
// options and settings menu (VellMainNotify.cpp) and every window message sent to it
// (VellMainMessages.cpp; the numbers and their contracts are in WindowMessages.h).
//
// Tabs of SliderTabMain: 0 game download (OpGameDown, WebGameDown), 1 emulator (OpEngineMgr;
// views VerEnginecheck and listEngineDown), 2 my apps (OpMyApp, the app page), 3 phone
// (OpConnectPhone). UI thread only, except where noted.
#pragma once

#include "BossKey.h"
#include "Client.h"
#include "LoginMain.h"

#include <UiLib/UiLib.h>

#include <windows.h>

#include <map>
#include <string>

class CWkeWebkitUI;

// The controls the main window and its features find by name in the skin; NULL when the skin
// lacks one (every user checks).
struct MainControls {
    UiLib::CControlUI* hoLayConnect = nullptr;
    UiLib::CControlUI* hoLayContent = nullptr;
    UiLib::CTabLayoutUI* sliderTabMain = nullptr;
    UiLib::CControlUI* laActivPng = nullptr;
    UiLib::CControlUI* btnLoginMain = nullptr;
    UiLib::CControlUI* laAccountName = nullptr;
    UiLib::CControlUI* opDownLoadMark = nullptr;
    UiLib::CControlUI* laMasking = nullptr;
    CWkeWebkitUI* webGameDown = nullptr;
    UiLib::CControlUI* laTotalApp = nullptr;
    UiLib::CControlUI* laconnectUSB = nullptr;
    UiLib::CControlUI* laconnectAndroid = nullptr;
    UiLib::CControlUI* laconnectInstall = nullptr;
    UiLib::CControlUI* laconnectUSBColor = nullptr;
    UiLib::CControlUI* laconnectImage = nullptr;
    UiLib::CControlUI* laconnectConing = nullptr;
    UiLib::CControlUI* labPhoneName = nullptr;
    UiLib::CControlUI* btnConnectDirect = nullptr;
    UiLib::CListUI* listApp = nullptr;
    UiLib::CListUI* lsEngineCheck = nullptr;
    UiLib::CControlUI* verEnginecheck = nullptr;
    UiLib::CListUI* listEngineDown = nullptr;
};

class VellMain : public UiLib::WindowImplBase {
public:
    VellMain();
    ~VellMain() override;

    LPCTSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void InitWindow() override;
    UiLib::CDuiString GetSkinFolder() override;
    UiLib::CDuiString GetSkinFile() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;

    // The preparation on the skin's "windowinit", once.
    void OnPrepare();

    // SelectItem(index) on SliderTabMain, then selects the option (which sends "selectchanged"
    // when it was not selected yet).
    void SelectTab(int index, LPCTSTR option);
    // Shows or hides LaMasking, the layer over the window while a modal dialog runs.
    void ShowMasking(bool show);
    // The fly animation of LaActivPng towards (317, 44): 40 steps of 25 ms.
    void StartFlyAnimation();

    const MainControls& Controls() const { return controls_; }
    UiLib::CPaintManagerUI& PaintManager() { return m_PaintManager; }
    int IsPhoneConnected() const { return phoneConnected_; }
    void SetPhoneConnected(int connected) { phoneConnected_ = connected; }
    int IsOnline() const { return online_; }
    // The emulator version the web service announced last (WM_ENGINE_VERSION).
    const std::string& EngineVersion() const { return engineVersion_; }
    void SetEngineVersion(const std::string& version) { engineVersion_ = version; }
    // The phone link to the companion app; stopped when the window is destroyed.
    CClient& Client() { return client_; }

    // Emulator management, called by OnPrepare and the settings menu.
    void InitEngineList();
    void StartEnvironmentCheck();
    // The delegate of BtnConnectDirect's "click" (param: the TNotifyUI*).
    bool OnConnectDirectClick(void* param);

private:
    void FindControls();
    void StyleAppListScrollBar();
    void OnClick(UiLib::TNotifyUI& msg);
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void OpenSettingsMenu(UiLib::CControlUI* button);
    void OnMenuClick(const UiLib::CDuiString& item);
    void OnFlyTimer(UiLib::TDuiTimer<VellMain>* timer);
    void LoadGamePage(const std::wstring& url);
    UiLib::CControlUI* Find(LPCTSTR name) const;
    UiLib::COptionUI* FindOption(LPCTSTR name) const;
    // The controls the login changes, and the game web view as the page it loads.
    LoginControls LoginView();

    // Message cases (VellMainMessages.cpp).
    void OnJsCallBack(wchar_t* first, wchar_t* second);
    void OnNetOnline();
    void OnNetOffline();
    void OnAppPageSearch(const wchar_t* keyword);
    void OnOpenDetail(const wchar_t* url);
    void OnEngineItemReset();
    void OnAndroidvmCheck();

    HMODULE pageLibrary_ = nullptr;  // VellAppUI.dll, never freed once a page was made
    int phoneConnected_ = 0;
    int online_ = 1;
    std::string engineVersion_;
    CClient client_;
    UiLib::CShadowUI shadow_;
    std::map<UiLib::CDuiString, bool> menuCheckMap_;  // handed to the settings menu
    CBossKey bossKey_;  // holds the id of the hot key registered last
    MainControls controls_;
};

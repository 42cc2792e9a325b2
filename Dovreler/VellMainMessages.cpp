// Every window message of the main window: its own cases and the features' cases, by the
// contracts of WindowMessages.h. After each case the message goes on to WindowImplBase (which
// also passes the menu click to HandleCustomMessage); only WM_NCLBUTTONDBLCLK and the arrival
// and removal of WM_DEVICECHANGE end here.
#include "VellMain.h"

#include "ConPhonetFail.h"
#include "ControlCast.h"
#include "EngineManagement.h"
#include "LoginMain.h"
#include "MainGlobals.h"
#include "ModalDialog.h"
#include "PhoneApps.h"
#include "PhoneConnection.h"
#include "ServicePages.h"
#include "Trace.h"
#include "WindowMessages.h"
#include "WkeWebkitUI.h"

#include <dbt.h>

using namespace UiLib;

LRESULT VellMain::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_NCLBUTTONDBLCLK:
        return 0;  // the caption neither maximises nor restores
    case WM_CLOSE:
        PostQuitMessage(0);
        break;
    case WM_DESTROY:
        client_.StopClient();  // the window object itself outlives the loop in Dovreler.exe
        break;
    case WM_DEVICECHANGE:
        if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) {
            DEV_BROADCAST_HDR* header = reinterpret_cast<DEV_BROADCAST_HDR*>(lParam);
            if (header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
                OnDeviceChange(this, header, wParam);
            return 0;
        }
        break;
    case WM_HOTKEY:
        CBossKey::OnHotKey(m_hWnd, shadow_);
        break;

    case WM_CURL_PROC_PROGRESS:
        OnEngineProgress(*this, wParam);
        break;
    case WM_ENGINE_INSTALL_DONE:
        OnEngineInstallDone(*this, wParam, lParam);
        break;
    case WM_JS_CALLBACK:
        OnJsCallBack(reinterpret_cast<wchar_t*>(wParam), reinterpret_cast<wchar_t*>(lParam));
        break;
    case WM_START_FLY_ANIMATION:
        StartFlyAnimation();
        break;
    case WM_DIALOG_CLOSED:
        ShowMasking(false);
        break;
    case WM_CONNECT_PHONE_INIT:
        OnConnectPhoneInit(*this);
        break;
    case WM_PHONE_CONNECTED:
        OnPhoneConnected(*this, reinterpret_cast<wchar_t*>(wParam));
        break;
    case WM_PHONE_NOT_FOUND:
        OnPhoneNotFound(*this);
        break;
    case WM_PHONE_CONNECT_ERROR:
        OnPhoneConnectError(*this);
        break;
    case WM_ENGINE_VERSION:
        OnEngineVersion(*this, wParam, reinterpret_cast<const char*>(lParam));
        break;
    case WM_ENGINE_ITEM_RESET:
        OnEngineItemReset();
        break;
    case WM_OPEN_REGISTER_PAGE:
        OpenInBrowser(WebSitePage(L"user/register.html"));
        break;
    case WM_LOGIN_DONE:
        OnLoginDone(wParam, lParam, LoginView());
        break;
    case WM_AUTO_LOGIN_ACCEPTED:
        OnAutoLoginAccepted(wParam, lParam, LoginView());
        break;
    case WM_SET_BOSS_KEY:
        bossKey_.Set(m_hWnd, static_cast<int>(wParam));
        break;
    case WM_CLEAR_BOSS_KEY:
        bossKey_.Clear(m_hWnd, static_cast<int>(wParam));
        break;
    case WM_NET_ONLINE:
        OnNetOnline();
        break;
    case WM_NET_OFFLINE:
        OnNetOffline();
        break;
    case WM_ANDROID_MSG:
        OnAndroidMsg(*this, reinterpret_cast<const char*>(wParam));
        break;
    case WM_ANDROID_PNG_UPDATE:
        OnAndroidPngUpdate(*this, reinterpret_cast<const wchar_t*>(wParam), reinterpret_cast<const wchar_t*>(lParam));
        break;
    case WM_START_PHONE_CLIENT:
        StartMobservClient(this);
        break;
    case WM_ENGINE_CHECK_RESULT:
        OnEngineCheckResult(*this, wParam, lParam);
        break;

    case WM_APPUI_ADD_MORE_APP:
        SelectTab(0, L"OpGameDown");
        break;
    case WM_APPUI_SIMULATOR_SETTING:
        SelectTab(1, L"OpEngineMgr");
        break;
    case WM_APPUI_SEARCH:
        OnAppPageSearch(reinterpret_cast<const wchar_t*>(wParam));
        break;
    case WM_APPUI_DOWNLOADING:
        if (controls_.opDownLoadMark != nullptr)
            controls_.opDownLoadMark->SetVisible(true);
        break;
    case WM_APPUI_DOWNLOADS_DONE:
        if (controls_.opDownLoadMark != nullptr)
            controls_.opDownLoadMark->SetVisible(false);
        break;
    case WM_APPUI_OPEN_DETAIL:
        OnOpenDetail(reinterpret_cast<const wchar_t*>(wParam));
        break;
    case WM_APPUI_PHONE_INSTALL_FAILED:
        RunModalDialog(new ConPhonetFail(ConPhonetFail::kNotFound), m_hWnd, L"ConnectFailDialog");
        break;
    case WM_APPUI_TILE_ADDED:
        SelectTab(2, L"OpMyApp");
        StartFlyAnimation();
        break;
    case VELLAPPUI_AndroidvmCheck:
        OnAndroidvmCheck();
        break;
    case RENOVEL_return:
        Trace(L"##Updater___Revived__Main ");
        break;
    default:
        break;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

// Takes ownership of both texts, and either may be null. Exactly "login", in lower case, opens the
// login dialog; anything else, a null first text included, is forwarded to the search page.
void VellMain::OnJsCallBack(wchar_t* first, wchar_t* second)
{
    if (first != nullptr && wcscmp(first, L"login") == 0) {
        RunLoginDialog(m_hWnd, controls_.laMasking);  // the dialog's WM_DIALOG_CLOSED hides the mask
    } else {
        // The page copies what it keeps: the texts live only during the notification.
        m_PaintManager.SendNotify(SearchPageControl, L"tarnwick_update_downloader", reinterpret_cast<WPARAM>(first),
                                  reinterpret_cast<LPARAM>(second), false);
        // With a phone connected the view moves on to the apps tab; otherwise the user stays on
        // the current one.
        if (phoneConnected_ != 0)
            SelectTab(2, L"OpMyApp");
    }
    // Only now, since the notification above is synchronous (its last argument is false). An
    // asynchronous one would reach the page after the texts were freed. Null is fine for delete[].
    delete[] first;
    delete[] second;
}

void VellMain::OnNetOnline()
{
    // Only after an offline spell: an online page already shown is not loaded again.
    if (online_ != 0)
        return;
    // online_ starts at 1, so a first online message does nothing. After an offline message sets
    // it to 0, the next online one loads the root page, and further ones are ignored again.
    online_ = 1;
    LoadGamePage(WebServiceRootPage());
}

// Has no guard like OnNetOnline: each offline message loads the local page again. The flag is set
// even without a web view.
void VellMain::OnNetOffline()
{
    online_ = 0;
    if (controls_.webGameDown != nullptr)
        controls_.webGameDown->LoadFile(OfflinePagePath());
}

void VellMain::OnAppPageSearch(const wchar_t* keyword)
{
    SelectTab(0, L"OpGameDown");
    // Kept in a variable because both the load and the trace use it; a null keyword becomes an
    // empty one.
    const std::wstring url = WebServiceSearchPage(keyword != nullptr ? keyword : L"");
    LoadGamePage(url);
    Trace(url.c_str());
}

void VellMain::OnOpenDetail(const wchar_t* url)
{
    if (url == nullptr || !IsWebAddress(url)) {
        Trace(L"Dovreler  VellMain::OnOpenDetail___not a web address, refused");
        return;
    }
    SelectTab(0, L"OpGameDown");
    LoadGamePage(url);
}

// Works on the first row of the engine list; an empty list, a row of another type or a missing
// button ends it without a change.
void VellMain::OnEngineItemReset()
{
    CControlUI* item = controls_.listEngineDown != nullptr ? controls_.listEngineDown->GetItemAt(0) : nullptr;
    CContainerUI* container = As<CContainerUI>(item, L"Container");
    CControlUI* button = container != nullptr ? container->FindSubControl(L"BtnProgressX") : nullptr;
    if (button == nullptr)
        return;
    // Notify looks for exactly this text on a BtnProgressX and then switches to the apps tab
    // instead of starting an engine action. Change both places together.
    button->SetText(L"我的应用");
    button->SetEnabled(true);
}

// Shows the engine list on tab 1. The steps match those for OpEngineMgr in OnSelectChanged, but
// are done here too because an option already selected sends no notification.
void VellMain::OnAndroidvmCheck()
{
    if (controls_.sliderTabMain != nullptr)
        controls_.sliderTabMain->SelectItem(1);
    if (controls_.verEnginecheck != nullptr)
        controls_.verEnginecheck->SetVisible(false);
    if (controls_.listEngineDown != nullptr)
        controls_.listEngineDown->SetVisible(true);
    if (COptionUI* op = FindOption(L"OpEngineMgr"))
        op->Selected(true);
}

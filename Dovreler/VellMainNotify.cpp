// The main window's notifications (buttons, tab options) and its settings menu.
#include "VellMain.h"

#include "ConnectivityCheck.h"
#include "EngineManagement.h"
#include "LoginMain.h"
#include "ModalDialog.h"
#include "PhoneApps.h"
#include "ServicePages.h"
#include "SetBossWnd.h"
#include "Trace.h"
#include "VellVer.h"

using namespace UiLib;

namespace {

// Compares without regard to case, whereas "selectchanged", the option names and the menu items
// are compared exactly with ==.
bool Is(const CDuiString& text, LPCTSTR name) { return text.CompareNoCase(name) == 0; }

}  // namespace

// Acts on the notification first and passes it to the base class afterwards; only the BtnProgressX
// shortcut ends without the base class.
void VellMain::Notify(TNotifyUI& msg)
{
    if (Is(msg.sType, L"windowinit")) {
        OnPrepare();
    } else if (Is(msg.sType, L"click")) {
        // OnClick reads the sender's name, so a click without a sender goes to the base class
        // alone.
        if (msg.pSender == nullptr)
            return WindowImplBase::Notify(msg);
        // A BtnProgressX that already leads to the apps only switches there.
        if (Is(msg.pSender->GetName(), L"BtnProgressX") && msg.pSender->GetText().Find(L"我的应用") >= 0) {
            // Find gives -1 when the text is absent, so the label may hold more than these words.
            // Returning here keeps OnClick from passing the button to OnEngineItemClick.
            SelectTab(2, L"OpMyApp");
            return;
        }
        OnClick(msg);
    } else if (msg.sType == L"selectchanged") {
        OnSelectChanged(msg);
    }
    WindowImplBase::Notify(msg);
}

// Picks the action by the button's name; the first match wins, and an unknown name does nothing
// here. Needs a sender, which Notify has checked.
void VellMain::OnClick(TNotifyUI& msg)
{
    const CDuiString name = msg.pSender->GetName();
    if (Is(name, L"BtnClose")) {
        PostQuitMessage(0);
        Close(1);
    } else if (Is(name, L"BtnMin")) {
        // Takes the same route as the system's own minimise command.
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (Is(name, L"BtnHide")) {
        // Hidden in place: a second start or the boss key shows the window where it was.
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
        // The shadow is a window of its own and would stay on the screen after the main window is
        // hidden.
        shadow_.SetSize(0);
    } else if (Is(name, L"BtnSet")) {
        OpenSettingsMenu(msg.pSender);
    } else if (Is(name, L"BtnLoginMain")) {
        OnLoginButtonClick(m_hWnd, LoginView());
    } else if (Is(name, L"btnAppMore")) {
        SelectTab(0, L"OpGameDown");
    } else if (Is(name, L"BtnRecheck")) {
        StartEnvironmentCheck();
    } else if (Is(name, L"BtnGame") || Is(name, L"BtnMyApp")) {
        SelectTab(2, L"OpMyApp");
    } else if (Is(name, L"AndroidAppListBtn")) {
        OnAndroidAppListBtnClick(*this, msg.pSender);
    } else if (Is(name, L"BtnProgressX") || Is(name, L"BtnSimulaUpdate")) {
        OnEngineItemClick(*this, msg);
    } else if (Is(name, L"BtnEngineMgr")) {
        SelectTab(0, L"OpEngineMgr");
    } else if (Is(name, L"BtnGameDown")) {
        if (controls_.sliderTabMain != nullptr)
            controls_.sliderTabMain->SelectItem(1);
        if (controls_.verEnginecheck != nullptr)
            controls_.verEnginecheck->SetVisible(false);
        if (controls_.listEngineDown != nullptr)
            controls_.listEngineDown->SetVisible(true);
        if (COptionUI* op = FindOption(L"OpGameDown"))
            op->Selected(true);
    } else if (Is(name, L"BtnConnectPhone")) {
        SelectTab(3, L"OpConnectPhone");
    } else if (Is(name, L"BtnQuesHelp")) {
        OpenInBrowser(WebSitePage(L""));
    }
}

// Brings the tab in line with the option just selected. It calls SelectItem and not SelectTab,
// because the option is selected already.
void VellMain::OnSelectChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (name == L"OpGameDown") {
        if (controls_.sliderTabMain != nullptr)
            controls_.sliderTabMain->SelectItem(0);
        // Runs at each new selection, the one made in OnPrepare included.
        StartConnectivityCheck(m_hWnd);
    } else if (name == L"OpEngineMgr") {
        if (controls_.sliderTabMain != nullptr)
            controls_.sliderTabMain->SelectItem(1);
        // Choosing the option leads to the engine list, not the check view; MenuSys reverses this
        // afterwards.
        if (controls_.verEnginecheck != nullptr)
            controls_.verEnginecheck->SetVisible(false);
        if (controls_.listEngineDown != nullptr)
            controls_.listEngineDown->SetVisible(true);
    } else if (name == L"OpMyApp") {
        if (controls_.sliderTabMain != nullptr)
            controls_.sliderTabMain->SelectItem(2);
    } else if (name == L"OpConnectPhone") {
        if (controls_.sliderTabMain != nullptr)
            controls_.sliderTabMain->SelectItem(3);
    } else if (name == L"OpQuesHelp") {
        // Only opens the browser; the tab layout keeps its current page.
        OpenInBrowser(WebSitePage(L""));
    }
}

void VellMain::OpenSettingsMenu(CControlUI* button)
{
    Trace(L"DVQ BtnSet Begin-------------------------");
    const RECT& rc = button->GetPos();
    // Offsets from the button in client coordinates: a button at (900, 10) gives (839, 25). The
    // menu is a window of its own and needs screen coordinates, hence the conversion.
    POINT point = {rc.left - 61, rc.top + 15};
    ClientToScreen(m_hWnd, &point);
    CMenuWnd* menu = new CMenuWnd;  // deletes itself when it closes
    // The menu stays open after this method returns, so the check map it is given by address is a
    // member and not a local.
    menu->Init(nullptr, L"Menus\\menuSet.xml", point, &m_PaintManager, &menuCheckMap_,
               eMenuAlignment_Left | eMenuAlignment_Top);
    Trace(L"DVQ BtnSet End----------------------------");
}

// For a menu click wParam points to the chosen item's name. It is read only during this call and
// not kept.
LRESULT VellMain::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL&)
{
    if (uMsg == UIMSG_MENUCLICK && wParam != 0)
        OnMenuClick(*reinterpret_cast<const CDuiString*>(wParam));
    return 0;
}

// Items are told apart by their exact names; an unknown one does nothing.
void VellMain::OnMenuClick(const CDuiString& item)
{
    // A dialog that cannot run (its skin did not load) must not leave the mask on the window.
    if (item == L"MenuBoss") {
        // Raised before the dialog because RunModalDialog returns only when the dialog is over.
        // Normally WM_DIALOG_CLOSED lowers it again; the false result covers the case where no
        // dialog ran.
        ShowMasking(true);
        Trace(L"DVQ MenuBoss Begin");
        if (!RunModalDialog(new CSetBossWnd(m_hWnd), m_hWnd, L"BossWnd"))
            ShowMasking(false);
        Trace(L"DVQ MenuBoss End");
    } else if (item == L"MenuSys") {
        Trace(L"DVQ MenuSys Begin");
        SelectTab(1, L"OpEngineMgr");
        // Must come after SelectTab: selecting OpEngineMgr can run OnSelectChanged, which hides
        // this view and shows the list.
        if (controls_.verEnginecheck != nullptr)
            controls_.verEnginecheck->SetVisible(true);
        if (controls_.listEngineDown != nullptr)
            controls_.listEngineDown->SetVisible(false);
        // Started last, when the view for the check is already showing.
        StartEnvironmentCheck();
        Trace(L"DVQ MenuSys End");
    } else if (item == L"MenuVer") {
        Trace(L"DVQ MenuVer Begin");
        ShowMasking(true);
        if (!RunModalDialog(new CVellVer(m_hWnd), m_hWnd, L"BossWnd"))
            ShowMasking(false);
        Trace(L"DVQ MenuVer End");
    }
}

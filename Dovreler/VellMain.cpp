#include "VellMain.h"

#include "BackgroundWorkers.h"
#include "ControlCast.h"
#include "EngineManagement.h"
#include "JsCallBack.h"
#include "LaunchApp.h"
#include "MainGlobals.h"
#include "MaskLayerUI.h"
#include "PageFactories.h"
#include "PhoneConnection.h"
#include "ProgramHelpers.h"
#include "ServicePages.h"
#include "Trace.h"
#include "WindowMessages.h"
#include "WkeWebkitUI.h"

#include <string.h>
#include <wchar.h>

using namespace UiLib;

namespace {

constexpr UINT kIconResource = 129;
// Where the fly animation takes LaActivPng (window coordinates), in 40 steps of 25 ms.
constexpr int kFlyTargetX = 317;
constexpr int kFlyTargetY = 44;
// Steps times interval must equal kFlyTotalMs (40 * 25 = 1000): the distance of each step is
// worked out from the count, while the timer is given the total time. Change the three together.
constexpr int kFlySteps = 40;
constexpr UINT kFlyIntervalMs = 25;
constexpr UINT kFlyTotalMs = 1000;

// Gives null when the library lacks the export, and the callers then release the library.
PageFactoryFn FindFactory(HMODULE library, const char* exportName)
{
    const FARPROC address = GetProcAddress(library, exportName);
    PageFactoryFn factory = nullptr;
    static_assert(sizeof factory == sizeof address, "function pointers differ in size");
    // Copies the pointer's bytes rather than casting between unrelated function types; the
    // assertion above keeps both sizes equal.
    memcpy(&factory, &address, sizeof factory);
    return factory;
}

}  // namespace

VellMain::VellMain() = default;

VellMain::~VellMain() = default;

LPCTSTR VellMain::GetWindowClassName() const { return kMainWindowClass; }

void VellMain::InitWindow() {}

CDuiString VellMain::GetSkinFolder() { return L"skin"; }

CDuiString VellMain::GetSkinFile() { return L"DovrelerMain.xml"; }

CControlUI* VellMain::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"wkeWebkit") == 0) {
        Trace(L"Dovreler  new wkeWebkit");
        return new CWkeWebkitUI;
    }
    if (_wcsicmp(className, L"MaskLayer") == 0)
        return new CMaskLayerUI;
    if (_wcsicmp(className, L"VellAppUI") == 0) {
        Trace(L"Dovreler  new VellAppUI");
        pageLibrary_ = LoadLibraryW(kPageLibraryFile);
        if (pageLibrary_ != nullptr) {
            if (PageFactoryFn factory = FindFactory(pageLibrary_, kAppPageFactory)) {
                AppPageControl = factory(m_PaintManager);
                return AppPageControl;
            }
            FreeLibrary(pageLibrary_);
            pageLibrary_ = nullptr;
        }
        return nullptr;  // the app page is simply absent
    }
    if (_wcsicmp(className, L"VellSearch") == 0) {
        Trace(L"Dovreler  new VellSearch");
        // A second reference to the page library, kept like the first.
        HMODULE library = LoadLibraryW(kPageLibraryFile);
        if (library == nullptr)
            return nullptr;
        if (PageFactoryFn factory = FindFactory(library, kSearchPageFactory)) {
            SearchPageControl = factory(m_PaintManager);
            return SearchPageControl;
        }
        FreeLibrary(library);
        return nullptr;
    }
    return nullptr;
}

CControlUI* VellMain::Find(LPCTSTR name) const { return m_PaintManager.FindControl(name); }

COptionUI* VellMain::FindOption(LPCTSTR name) const { return As<COptionUI>(Find(name), L"Option"); }

void VellMain::FindControls()
{
    MainControls& c = controls_;
    c.laActivPng = Find(L"LaActivPng");
    c.btnLoginMain = Find(L"BtnLoginMain");
    c.laAccountName = Find(L"LaAccountName");
    c.opDownLoadMark = Find(L"OpDownLoadMark");
    c.laMasking = Find(L"LaMasking");
    if (CMaskLayerUI* mask = As<CMaskLayerUI>(c.laMasking, L"MaskLayer"))
        mask->Covers(As<CWkeWebkitUI>(Find(L"WebGameDown"), L"WbkWebkit"));
    c.laTotalApp = Find(L"LaTotalApp");
    c.laconnectUSB = Find(L"LaconnectUSB");
    c.laconnectAndroid = Find(L"LaconnectAndroid");
    c.laconnectInstall = Find(L"LaconnectInstall");
    c.laconnectUSBColor = Find(L"LaconnectUSBColor");
    c.laconnectImage = Find(L"LaconnectImage");
    c.laconnectConing = Find(L"LaconnectConing");
    c.labPhoneName = Find(L"LabPhoneName");
    c.btnConnectDirect = Find(L"BtnConnectDirect");
}

void VellMain::OnPrepare()
{
    Trace(L"Dovreler  VellMain::OnPrepare");
    phoneConnected_ = 0;

    SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_MAXIMIZEBOX);
    SetIcon(kIconResource);

    MainWindowHandle = m_hWnd;
    online_ = 1;

    controls_.hoLayConnect = Find(L"HoLayConnect");
    controls_.hoLayContent = Find(L"HoLayContent");
    if (controls_.hoLayConnect != nullptr)
        controls_.hoLayConnect->SetVisible(true);
    if (controls_.hoLayContent != nullptr)
        controls_.hoLayContent->SetVisible(false);

    // Selecting the game option selects tab 0 and starts the connectivity check.
    controls_.sliderTabMain = As<CTabLayoutUI>(Find(L"SliderTabMain"), L"TabLayout");
    if (COptionUI* opGameDown = FindOption(L"OpGameDown"))
        opGameDown->Selected(true);

    FindControls();
    if (controls_.btnConnectDirect != nullptr)
        controls_.btnConnectDirect->OnNotify += MakeDelegate(this, &VellMain::OnConnectDirectClick, L"click");

    controls_.listApp = As<CListUI>(Find(L"listApp"), L"List");
    controls_.listEngineDown = As<CListUI>(Find(L"listEngineDown"), L"List");
    controls_.lsEngineCheck = As<CListUI>(Find(L"LsEngineCheck"), L"List");
    controls_.verEnginecheck = Find(L"VerEnginecheck");

    InitEngineList();
    Trace(L"Dovreler  VellMain::OnPrepare___InitEngineList");
    RegisterUSBNoticefy(this);
    Trace(L"Dovreler  VellMain::OnPrepare___RegisterUSBNoticefy");

    DeviceHelperModule = LoadLibraryW(L"HarloMgr.dll");
    if (DeviceHelperModule == nullptr) {
        Trace(L"Dovreler  VellMain::OnPrepare___LoadLibrary");
        return;
    }
    Trace(L"Dovreler  VellMain::OnPrepare___Normal");

    Trace(L"Dovreler  VellMain::OnPrepare___Shadow");
    shadow_.ShowShadow(true);
    shadow_.Create(&m_PaintManager);
    shadow_.SetSize(4);
    shadow_.SetPosition(0, 0);
    shadow_.SetColor(0x888888);
    shadow_.SetDarkness(150);
    shadow_.SetSharpness(5);

    Trace(L"Dovreler  VellMain::OnPrepare___ScrollBar");
    StyleAppListScrollBar();

    Trace(L"Dovreler  VellMain::OnPrepare___WebGameDown___Begin");
    controls_.webGameDown = As<CWkeWebkitUI>(Find(L"WebGameDown"), L"WbkWebkit");
    if (controls_.webGameDown != nullptr) {
        jsBindFunction("jsCallBackPc", jsCallBackPc, 2);
        controls_.webGameDown->NavigateTo(WebServiceRootPage());
    }
    Trace(L"Dovreler  VellMain::OnPrepare___WebGameDown___End");

    StartBackgroundWorker([this] { MainWndThreadOperation(this); });

    Trace(L"Dovreler  VellMain::OnPrepare___GetPrivateProfileString");
    CBossKey::PostAtStart(m_hWnd);

    Trace(L"Dovreler  VellMain::OnPrepare___LaunchApp");
    LaunchApp(("\"" + GetExeDir() + "\\Renovel.exe\"").c_str());
    Trace(L"Dovreler  VellMain::OnPrepare__ShellExecute");

    AutoLoginAtStart(m_hWnd);

    m_PaintManager.SendNotify(SearchPageControl, L"mainui_init_end", 0, 0, false);
    Trace(L"Dovreler  VellMain::OnPrepare_End");
}

// Called after listApp has been looked up; a missing list or scroll bar leaves the skin's own
// look.
void VellMain::StyleAppListScrollBar()
{
    CScrollBarUI* bar = controls_.listApp != nullptr ? controls_.listApp->GetVerticalScrollBar() : nullptr;
    if (bar == nullptr)
        return;
    bar->SetShowButton1(false);
    bar->SetShowButton2(false);
    bar->SetFixedWidth(10);
    bar->SetBkNormalImage(L"Index\\scrolbkN.png");
    bar->SetRailNormalImage(L"file='Index\\scrolbk.png' source='0,0,11,10'");
    // Uses the same image area as the rail, with the mask colour left transparent.
    bar->SetThumbNormalImage(L"file='Index\\scrolbk.png' source='0,0,11,10' mask='#FF42BF37' ");
    bar->ApplyAttributeList(L"endellipsis=\"true\" ");
}

// The tab is switched directly as well, because an option that is already selected sends no
// "selectchanged" and the tab would otherwise stay where it was.
void VellMain::SelectTab(int index, LPCTSTR option)
{
    if (controls_.sliderTabMain != nullptr)
        controls_.sliderTabMain->SelectItem(index);
    if (COptionUI* op = FindOption(option))
        op->Selected(true);
}

void VellMain::ShowMasking(bool show)
{
    if (controls_.laMasking != nullptr)
        controls_.laMasking->SetVisible(show);
}

// A snapshot of the current pointers. The navigate function captures this, so the view must not
// outlive the window.
LoginControls VellMain::LoginView()
{
    LoginControls view;
    view.loginButton = controls_.btnLoginMain;
    view.accountName = controls_.laAccountName;
    view.masking = controls_.laMasking;
    view.navigate = [this](const std::wstring& url) { LoadGamePage(url); };
    return view;
}

void VellMain::LoadGamePage(const std::wstring& url)
{
    if (controls_.webGameDown != nullptr)
        controls_.webGameDown->NavigateTo(url);
}

// Needs both controls: the image that moves and the layout whose timer source drives it.
void VellMain::StartFlyAnimation()
{
    if (controls_.laActivPng == nullptr || controls_.hoLayContent == nullptr)
        return;
    TDuiTimer<VellMain>* timer = new TDuiTimer<VellMain>(this, &VellMain::OnFlyTimer, kFlyIntervalMs, kFlyTotalMs);
    const RECT& rc = controls_.laActivPng->GetPos();
    // Whole pixels per step: from left 717, (717 - 317) / 40 = 10, and 40 steps reach 317. From
    // 700 the step is 9, which covers 360 of 383 pixels; a remainder, always under 40, is dropped.
    const int dx = (rc.left - kFlyTargetX) / kFlySteps;
    const int dy = (rc.top - kFlyTargetY) / kFlySteps;
    // The steps travel in the timer's parameters and may be negative; the casts back to int in
    // OnFlyTimer restore the sign.
    timer->SetParam(static_cast<WPARAM>(dx), static_cast<LPARAM>(dy));
    CDuiTimerSource& source = controls_.hoLayContent->GetTimerSource();
    source.Add(timer);
    source.Start();
}

void VellMain::OnFlyTimer(TDuiTimer<VellMain>* timer)
{
    if (controls_.laActivPng == nullptr)
        return;
    RECT rc = controls_.laActivPng->GetPos();
    // Subtracts the step, since it was measured from the target to the start: a left of 717 with
    // step 10 becomes 707.
    OffsetRect(&rc, -static_cast<int>(timer->GetWParam()), -static_cast<int>(timer->GetLParam()));
    controls_.laActivPng->SetPos(rc);
}

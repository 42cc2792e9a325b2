#include "EngineManagement.h"

#include "BackgroundWorkers.h"
#include "CTCharTranslate.h"
#include "ControlCast.h"
#include "EngineCheck.h"
#include "EngineInstall.h"
#include "EngineStartup.h"
#include "EngineTexts.h"
#include "MainGlobals.h"
#include "Trace.h"
#include "VellConfig.h"
#include "VellMain.h"
#include "WindowMessages.h"

#include <string.h>

#include <string>

using namespace UiLib;

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
constexpr DWORD kDoneGreen = 0xFF6ECE65;
constexpr DWORD kProgressBack = 0xFFD1D5DC;
constexpr DWORD kCheckingText = 0xFF000000;
constexpr DWORD kOkText = 0xFF42C737;
constexpr wchar_t kVersionPrefix[] = L"模拟器版本: ";
constexpr wchar_t kMyApps[] = L"我的应用";

CControlUI* Sub(CControlUI* item, LPCTSTR name)
{
    CContainerUI* container = As<CContainerUI>(item, L"Container");
    return container != nullptr ? container->FindSubControl(name) : nullptr;
}

void SetText(CControlUI* control, const std::wstring& text)
{
    if (control != nullptr)
        control->SetText(text.c_str());
}

void SetTextColor(CControlUI* control, DWORD color)
{
    if (CLabelUI* label = As<CLabelUI>(control, L"Label"))
        label->SetTextColor(color);
}

void SetVisible(CControlUI* control, bool visible)
{
    if (control != nullptr)
        control->SetVisible(visible);
}

// A row from a skin file; the builder keeps the parsed markup for the next rows. Builders live
// as long as the process: nothing of them is left to do at its end.
CControlUI* BuildRow(CDialogBuilder& builder, bool& loaded, LPCTSTR skin, CPaintManagerUI& manager)
{
    CControlUI* row = loaded ? builder.Create(nullptr, &manager) : builder.Create(skin, nullptr, nullptr, &manager);
    loaded = loaded || row != nullptr;
    if (row == nullptr)
        Trace((std::wstring(L"Dovreler  emulator page___skin missing: ") + skin).c_str());
    return row;
}

CControlUI* BuildEngineItem(CPaintManagerUI& manager)
{
    static CDialogBuilder* builder = new CDialogBuilder;
    static bool loaded = false;
    return BuildRow(*builder, loaded, L"EngineDownLoad\\EngDownItem.xml", manager);
}

CControlUI* BuildCheckRow(CPaintManagerUI& manager)
{
    static CDialogBuilder* builder = new CDialogBuilder;
    static bool loaded = false;
    return BuildRow(*builder, loaded, L"EngineItem.xml", manager);
}

// The emulator item that runs this task, or NULL when none does (a stale or foreign pointer).
CControlUI* ItemOfTask(VellMain& main, const EngineDownloadTask* task)
{
    CListUI* list = main.Controls().listEngineDown;
    if (list == nullptr || task == nullptr)
        return nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
        CControlUI* item = list->GetItemAt(i);
        if (item != nullptr && item == task->item && item->GetTag() == reinterpret_cast<UINT_PTR>(task))
            return item;
    }
    return nullptr;
}

CControlUI* Named(VellMain& main, LPCTSTR name)
{
    return main.PaintManager().FindControl(name);
}

// The check's last result came: the page shows that it is done.
void EndEnvironmentCheck(VellMain& main)
{
    SetVisible(Named(main, L"LaEngineInstr"), false);
    SetVisible(Named(main, L"LaUpIns"), true);
    if (CControlUI* logo = Named(main, L"LaEngCheckLogo"))
        logo->SetBkImage(L"EngineCheck\\jc_03.png");
    SetVisible(Named(main, L"BtnGame"), true);
    SetVisible(Named(main, L"BtnRecheck"), true);
    SetVisible(Named(main, L"LaDownIns"), true);
}

bool StartThread(unsigned(__stdcall* entry)(void*), void* param)
{
    return StartBackgroundWorker([entry, param] { entry(param); });
}

}  // namespace

unsigned __stdcall MainWndThreadOperation(void*)
{
    return RunStartupWorker(MainWindowHandle, DeviceHelperModule, CVellConfig());
}

unsigned __stdcall EnvironmentCheckThread(void*)
{
    return RunEnvironmentCheck(MainWindowHandle);
}

void VellMain::InitEngineList()
{
    CListUI* list = controls_.listEngineDown;
    if (list == nullptr)
        return;
    list->RemoveAll();
    CControlUI* item = BuildEngineItem(m_PaintManager);
    if (item == nullptr)
        return;
    SetText(Sub(item, L"LaSimulatorVersion"), kVersionPrefix + CVellConfig().SimulatorVersion());
    if (CControlUI* progress = Sub(item, L"ProgressEngItem")) {
        progress->SetVisible(false);
        SetText(Sub(item, L"BtnProgressX"), kMyApps);
    }
    list->Add(item);
}

void OnEngineVersion(VellMain& main, WPARAM offer, const char* version)
{
    main.SetEngineVersion(version != nullptr ? version : "");
    CListUI* list = main.Controls().listEngineDown;
    CControlUI* item = list != nullptr ? list->GetItemAt(0) : nullptr;
    CControlUI* upgrade = Sub(item, L"BtnSimulaUpdate");
    if (upgrade == nullptr || item->GetTag() != 0)
        return;
    if (offer == 1)
        upgrade->SetVisible(true);
    else if (offer == 0)
        main.PaintManager().SendNotify(upgrade, L"click", 2, 0, false);
}

void OnEngineItemClick(VellMain& main, TNotifyUI& msg)
{
    CControlUI* item = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    CControlUI* button = Sub(item, L"BtnProgressX");
    if (button == nullptr || item->GetTag() != 0)
        return;  // a download or install of this item runs
    const bool upgrade = msg.pSender->GetName() == L"BtnSimulaUpdate";

    EngineDownloadTask* task = new EngineDownloadTask;
    strncpy(task->url, EngineInstallerUrl().c_str(), sizeof task->url - 1);
    task->item = item;
    task->setup = DefaultEngineInstallSetup(MainWindowHandle);
    item->SetTag(reinterpret_cast<UINT_PTR>(task));
    button->SetEnabled(false);
    button->SetText(L"安装中");

    if (upgrade) {
        if (msg.wParam != 2)
            button->SetText(L"升级中");
        msg.pSender->SetVisible(false);
        if (CControlUI* progress = Sub(item, L"ProgressEngItem")) {
            progress->SetVisible(true);
            progress->SetBkColor(kProgressBack);
        }
        button->SetBkColor(0);
    }
    if (!StartThread(upgrade ? EngineUpgradeThread : EngineDownloadThread, task)) {
        Trace(L"Dovreler  emulator item___no thread");
        OnEngineInstallDone(main, reinterpret_cast<WPARAM>(task), 0);
    }
}

void OnEngineProgress(VellMain& main, WPARAM param)
{
    const EngineDownloadTask* task = reinterpret_cast<const EngineDownloadTask*>(param);
    CControlUI* item = ItemOfTask(main, task);
    CControlUI* button = Sub(item, L"BtnProgressX");
    if (button == nullptr || !(task->done > 0 && task->total > 0))
        return;
    CControlUI* timeLeft = Sub(item, L"LaProgressTime");
    SetVisible(timeLeft, true);
    SetTextColor(button, kWhite);
    const bool finished = task->done >= task->total;
    const double percent = finished ? 100.0 : task->done / task->total * 100.0;
    if (CProgressUI* progress = As<CProgressUI>(Sub(item, L"ProgressEngItem"), L"Progress"))
        progress->SetValue(static_cast<int>(percent));
    if (finished) {
        button->SetText(kMyApps);
        button->SetBkColor(kDoneGreen);
        SetVisible(timeLeft, false);
        return;
    }
    button->SetEnabled(true);
    button->SetText(EngineProgressText(percent).c_str());
    SetText(timeLeft, EngineRemainingText(task->done, task->total, task->speed));
}

void OnEngineInstallDone(VellMain& main, WPARAM param, LPARAM installed)
{
    EngineDownloadTask* task = reinterpret_cast<EngineDownloadTask*>(param);
    if (CControlUI* item = ItemOfTask(main, task)) {
        SetVisible(Sub(item, L"ProgressEngItem"), false);
        SetVisible(Sub(item, L"LaProgressTime"), false);
        if (CControlUI* button = Sub(item, L"BtnProgressX")) {
            button->SetEnabled(true);
            button->SetText(kMyApps);
        }
        if (installed == 1) {
            CTCharTranslate convert;
            SetText(Sub(item, L"LaSimulatorVersion"), kVersionPrefix + convert.ToWideString(main.EngineVersion()));
            CVellConfig().SetSimulatorVersion(main.EngineVersion().c_str());
        }
        item->SetTag(0);
    }
    delete task;
}

void VellMain::StartEnvironmentCheck()
{
    CListUI* rows = controls_.lsEngineCheck;
    if (rows != nullptr)
        rows->RemoveAll();
    SetVisible(Find(L"LaEngineInstr"), true);
    SetVisible(Find(L"LaUpIns"), false);
    if (CControlUI* logo = Find(L"LaEngCheckLogo"))
        logo->SetBkImage(L"EngineCheck\\jc_15.png");
    SetVisible(Find(L"BtnGame"), false);
    SetVisible(Find(L"BtnRecheck"), false);
    SetVisible(Find(L"LaDownIns"), false);

    for (int i = 0; rows != nullptr && i < 4; ++i) {
        CControlUI* row = BuildCheckRow(m_PaintManager);
        if (row == nullptr)
            break;
        CControlUI* suggest = Sub(row, L"ItemSuggest");
        SetTextColor(suggest, kCheckingText);
        SetText(suggest, L"正在检测");
        if (CControlUI* mark = Sub(row, L"LaStaLogo"))
            mark->SetBkImage(L"EngineCheck\\jc_18.png");
        rows->Add(row);
    }
    if (!StartThread(EnvironmentCheckThread, nullptr))
        Trace(L"Dovreler  VellMain::StartEnvironmentCheck___no thread");
}

void OnEngineCheckResult(VellMain& main, WPARAM kind, LPARAM value)
{
    std::wstring text;
    switch (kind) {
    case ENGINE_CHECK_MEMORY: {
        const MEMORYSTATUSEX* memory = reinterpret_cast<const MEMORYSTATUSEX*>(value);
        text = MemoryRowText(memory != nullptr ? memory->ullTotalPhys : 0);
        break;
    }
    case ENGINE_CHECK_COLOR_DEPTH:
        text = ColourDepthRowText(static_cast<int>(value));
        break;
    case ENGINE_CHECK_OPENGL:
        text = OpenGlRowText(reinterpret_cast<const char*>(value));
        break;
    case ENGINE_CHECK_DOTNET:
        text = DotNetRowText(value == 1);
        break;
    default:
        return;
    }
    if (kind == ENGINE_CHECK_DOTNET)
        EndEnvironmentCheck(main);
    CListUI* rows = main.Controls().lsEngineCheck;
    CControlUI* row = rows != nullptr ? rows->GetItemAt(static_cast<int>(kind - ENGINE_CHECK_MEMORY)) : nullptr;
    if (row == nullptr)
        return;
    SetText(Sub(row, L"ItemName"), text);
    if (CControlUI* mark = Sub(row, L"LaStaLogo"))
        mark->SetBkImage(L"EngineCheck\\jc_12.png");
    CControlUI* suggest = Sub(row, L"ItemSuggest");
    SetTextColor(suggest, kOkText);
    SetText(suggest, L"OK");
}

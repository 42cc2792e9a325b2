// The app page's figures:
// 1. Lists: the app page and the search page in a main window of this program, against a
//    fake web service on loopback that serves a today answer and 100 favourites, each with an
//    icon of its own: the time from "mainui_init_end" until both pages show every row with its
//    downloaded icon.
// 2. Start: Dovreler.exe with the page library in a program folder of its own, from the start
//    of the process to its main window shown and its working set 3 s later, once with both
//    pages and once with both switched off by their marker files; the difference is the app
//    page's share.
#include "AdvertiseListUI.h"
#include "AdvertiseRow.h"
#include "UiDispatcher.h"
#include "support/FakeWebService.h"
#include "support/TempDir.h"
#include "support/TestApk.h"

#include <UiLib/UiLib.h>

#include <psapi.h>
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern "C" UiLib::CControlUI* new_CVellAppUI(UiLib::CPaintManagerUI& manager);
extern "C" UiLib::CControlUI* new_CVellSearchUI(UiLib::CPaintManagerUI& manager);

using namespace UiLib;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFavourites = 100;
constexpr int kStartRuns = 5;

class Host : public CWindowWnd, public IDialogBuilderCallback {
public:
    Host()
    {
        Create(nullptr, L"Dovreler", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1040, 680);
        pm.Init(GetHWND());
        CDialogBuilder builder;
        builder.GetMarkup()->Load(L"<HorizontalLayout><VellAppUI width=\"728\"/><VellSearch/></HorizontalLayout>");
        pm.AttachDialog(builder.Create(this, &pm));
        pm.UpdateLayout();
    }
    ~Host() override { DestroyWindow(GetHWND()); }
    LPCTSTR GetWindowClassName() const override { return L"UIMainFrame"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (msg >= WM_USER + 700 && msg <= WM_USER + 708)
            return 0;
        if (pm.MessageHandler(msg, wParam, lParam, result))
            return result;
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }
    CControlUI* CreateControl(LPCTSTR className) override
    {
        if (wcscmp(className, L"VellAppUI") == 0)
            return app = new_CVellAppUI(pm);
        if (wcscmp(className, L"VellSearch") == 0)
            return search = new_CVellSearchUI(pm);
        return nullptr;
    }
    CAdvertiseListUI* List(CControlUI* page)
    {
        CControlUI* c = static_cast<CContainerUI*>(page->GetInterface(L"Container"))->FindSubControl(L"AdList");
        return static_cast<CAdvertiseListUI*>(c->GetInterface(L"AdvertiseList"));
    }
    bool Filled()
    {
        for (CControlUI* page : {app, search}) {
            CAdvertiseListUI* list = List(page);
            if (list->GetCount() < kFavourites)
                return false;
            for (int i = 0; i < list->GetCount(); ++i)
                if (IsUrl(FindRowControl(list->GetItemAt(i), L"AdIcon")->GetBkImage()))
                    return false;
        }
        return true;
    }

    CPaintManagerUI pm;
    CControlUI* app = nullptr;
    CControlUI* search = nullptr;
};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
}

std::string ListsAnswer(const FakeWebService& web, bool today)
{
    auto ad = [&](int i) {
        std::string n = std::to_string(i);
        return "{\"name\":\"app" + n + "\",\"largeIcon\":\"" + web.Url("/icons/" + n + ".png") +
               "\",\"categoryName\":\"c\",\"apkSize\":\"" + n + "MB\",\"intro\":\"intro\",\"download\":\"" +
               web.Url("/apk/" + n + ".apk") + "\",\"jump\":\"" + web.Url("/game/" + n) + "\"}";
    };
    if (today)
        return ad(1000);
    std::string all = "[";
    for (int i = 0; i < kFavourites; ++i)
        all += (i ? "," : "") + ad(i);
    return all + "]";
}

double ListsMs(FakeWebService& web, const std::string& folder)
{
    web.Reset();
    web.Answer("/pc/getRectGame", FakeAnswer::Text(ListsAnswer(web, true)));
    web.Answer("/pc/getCurrentHot", FakeAnswer::Text(ListsAnswer(web, false)));
    web.Route("GET", "/icons/", {FakeAnswer::Text(TinyPng())}, true);
    DeleteFileA((folder + "\\VellApp.db").c_str());
    Host host;
    Clock::time_point start = Clock::now();
    host.pm.SendNotify(host.search, L"mainui_init_end");
    while (!host.Filled() && Clock::now() - start < std::chrono::seconds(60))
        Pump();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return host.Filled() ? ms : -1;
}

struct Start {
    double shownMs = -1;
    double workingSetMb = -1;
};

Start StartProgram(const std::string& folder)
{
    Start run;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    std::string line = "\"" + folder + "\\Dovreler.exe\"";
    Clock::time_point begin = Clock::now();
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        return run;
    CloseHandle(info.hThread);
    while (Clock::now() - begin < std::chrono::seconds(30)) {
        HWND window = FindWindowW(L"UIMainFrame", L"Dovreler");
        DWORD owner = 0;
        if (window != nullptr && IsWindowVisible(window) && GetWindowThreadProcessId(window, &owner) &&
            owner == info.dwProcessId) {
            run.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            break;
        }
        Sleep(2);
    }
    Sleep(3000);
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(info.hProcess, &counters, sizeof counters))
        run.workingSetMb = counters.WorkingSetSize / 1048576.0;
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 10000);
    CloseHandle(info.hProcess);
    Sleep(300);
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void StartFigures(const std::string& folder, bool pagesOn, double& shownMs, double& workingSetMb)
{
    for (const char* marker : {"flagvellappuinull", "flagvellsearchuinull"}) {
        std::string path = folder + "\\" + marker;
        if (pagesOn)
            DeleteFileA(path.c_str());
        else
            WriteFileBytes(path, "");
    }
    std::vector<double> shown;
    std::vector<double> sets;
    for (int i = 0; i < kStartRuns; ++i) {
        DeleteFileA((folder + "\\VellApp.db").c_str());
        Start run = StartProgram(folder);
        shown.push_back(run.shownMs);
        sets.push_back(run.workingSetMb);
    }
    shownMs = Median(shown);
    workingSetMb = Median(sets);
}

}  // namespace

int main()
{
    std::string folder = ProgramFolder();
    CPaintManagerUI::SetResourcePath((WideFromAnsi(folder) + L"\\skin").c_str());
    TempDir temp("bench-apppage");
    std::wstring tmp = WideFromAnsi(temp.Path()) + L"\\";
    SetEnvironmentVariableW(L"TMP", tmp.c_str());
    SetEnvironmentVariableW(L"TEMP", tmp.c_str());
    FakeWebService web;
    SetEnvironmentVariableA("DOVRELER_WEB_SERVICE", web.BaseUrl().c_str());

    std::vector<double> lists;
    for (int i = 0; i < 3; ++i)
        lists.push_back(ListsMs(web, folder));
    printf("apppage lists: %d favourites and their icons on both pages after mainui_init_end: median %.0f ms "
           "(runs:", kFavourites, Median(lists));
    for (double ms : lists)
        printf(" %.0f", ms);
    printf(") aim < 1000 ms\n");
    fflush(stdout);

    std::string program = folder + "\\bench-apppage";
    double onMs = 0, onMb = 0, offMs = 0, offMb = 0;
    StartFigures(program, true, onMs, onMb);
    StartFigures(program, false, offMs, offMb);
    printf("apppage start: window shown %.0f ms with the pages, %.0f ms without: the pages add %.0f ms "
           "(aim < 50 ms)\n", onMs, offMs, onMs - offMs);
    printf("apppage start: working set %.1f MB with the pages, %.1f MB without: the pages add %.1f MB "
           "(aim < 10 MB)\n", onMb, offMb, onMb - offMb);
    return 0;
}

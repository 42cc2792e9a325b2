#include "UpdaterFrame.h"

#include "CommandLine.h"
#include "InstallWorker.h"
#include "PackageInstall.h"
#include "ProcessControl.h"
#include "ScopedWin.h"
#include "TextHelpers.h"
#include "Trace.h"
#include "WindowMessages.h"

#include <objbase.h>
#include <process.h>

using namespace UiLib;

namespace {

constexpr wchar_t kWindowMutex[] = L"353D5CCE-1C14-496b-9D1D-0DB40EBA0CD0";

}  // namespace

void SwitchPage(CTabLayoutUI* tab, int page, HWND window)
{
    if (!tab)
        return;
    RECT rc = {};
    GetWindowRect(window, &rc);
    tab->SelectItem(page);
    CControlUI* selected = tab->GetItemAt(tab->GetCurSel());
    if (!selected)
        return;
    const int height = selected->GetFixedHeight() > 0 ? selected->GetFixedHeight() : selected->GetHeight();
    MoveWindow(window, rc.left, rc.top, rc.right - rc.left, height, TRUE);
}

void StartUpdate(CUpdaterFrame* frame)
{
    if (frame->installing || frame->done)
        return;
    frame->installing = true;
    if (!CloseMainProgram()) {
        Trace(" ##Updater: the main program did not end; nothing is installed ");
        SendMessageW(frame->GetHWND(), WM_UPDATER_DONE, 0, 0);
        return;
    }
    SwitchPage(frame->tab, 1, frame->GetHWND());
    if (frame->progress)
        frame->progress->Start();
    const uintptr_t thread = _beginthreadex(nullptr, 0, InstallWorkerThread, frame, 0, nullptr);
    if (thread == 0)
        SendMessageW(frame->GetHWND(), WM_UPDATER_DONE, 0, 0);
    else
        CloseHandle(reinterpret_cast<HANDLE>(thread));
}

CControlUI* CUpdaterFrame::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"UpdaterTab") == 0)
        return tab = new CTabLayoutUI;
    if (_wcsicmp(className, L"SmoothProgress") == 0)
        return progress = new CFakeProgressUI;
    return nullptr;
}

void CUpdaterFrame::EndWindow()
{
    ShowWindow(false);
    ::PostMessageW(GetHWND(), WM_QUIT, 0, 0);
}

void CUpdaterFrame::ShowDonePage(bool installed)
{
    SwitchPage(tab, 2, GetHWND());
    if (CControlUI* failed = m_PaintManager.FindControl(L"InstallFailed"))
        failed->SetVisible(!installed);
    installing = false;
    done = true;
}

void CUpdaterFrame::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        SetWindowLongW(GetHWND(), GWL_STYLE, GetWindowLongW(GetHWND(), GWL_STYLE) & ~WS_MAXIMIZEBOX);
        wchar_t label[9] = L"";
        wchar_t wide[kTextBytes] = L"";
        AnsiToWide(version, wide);
        wcsncpy(label, wide, 8);
        for (const wchar_t* name : {L"VerTag1", L"VerTag2", L"VerTag3"}) {
            if (CControlUI* control = m_PaintManager.FindControl(name))
                control->SetText(label);
        }
        if (startAtOnce)
            StartUpdate(this);
        return;
    }
    if (msg.sType != L"click" || msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (name == L"Cancel" || name == L"Exit") {
        // Once the install has started, only its end may close the window.
        if (!installing)
            EndWindow();
    } else if (name == L"Ok") {
        StartUpdate(this);
    } else if (name == L"Done" && done) {
        ShowWindow(false);
        StartMainProgram();
        ::PostMessageW(GetHWND(), WM_QUIT, 0, 0);
    }
}

LRESULT CUpdaterFrame::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCLBUTTONDBLCLK)
        return 0;
    return WindowImplBase::HandleMessage(msg, wParam, lParam);
}

LRESULT CUpdaterFrame::OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        if (!installing)
            EndWindow();
        handled = TRUE;
        return 0;
    }
    return WindowImplBase::OnSysCommand(msg, wParam, lParam, handled);
}

LRESULT CUpdaterFrame::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (msg == WM_UPDATER_PROGRESS) {
        handled = TRUE;
        if (!progress)
            return 0;
        const int mark = (static_cast<int>(wParam) + 1) * progress->GetMaxValue() / 3;
        if (progress->GetValue() >= mark)
            return 0;
        if (lParam != 0)
            progress->SetValue(mark);
        return 1;
    }
    if (msg == WM_UPDATER_DONE) {
        handled = TRUE;
        ShowDonePage(wParam != 0);
        return 0;
    }
    return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

bool RunUpdaterWindow(const char* package, const char* folder, const char* backup, bool startAtOnce,
                      const char* version, const char* mac, const char* os)
{
    if (!FindMainWindow())
        return false;
    // The window object and its mutex live until the process ends.
    auto* frame = new CUpdaterFrame;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kWindowMutex);
    if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
        if (HWND running = FindWindowW(L"Updater", nullptr))
            ::ShowWindow(running, SW_RESTORE);
        return false;
    }
    frame->package = package;
    frame->folder = folder;
    frame->backup = backup;
    frame->startAtOnce = startAtOnce;
    frame->version = version;
    frame->mac = mac;
    frame->os = os;
    // Only this window installs, so what an install killed half-way left can be put back now.
    wchar_t wideFolder[kTextBytes];
    if (AnsiToWide(folder, wideFolder))
        RecoverUnfinishedInstalls(wideFolder);

    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    if (FAILED(CoInitialize(nullptr)))
        return false;
    HWND owner = FindMainWindow();
    if (!owner) {
        CoUninitialize();
        return false;
    }
    if (!frame->Create(owner, L"Updater", WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 0, 0, 602, 402)) {
        CoUninitialize();
        return false;
    }
    frame->CenterWindow();
    if (!FindMainWindow()) {
        CoUninitialize();
        return false;
    }
    frame->ShowModal();
    CPaintManagerUI::MessageLoop();
    CoUninitialize();
    return frame->done;
}

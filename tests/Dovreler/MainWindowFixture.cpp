/*
 * Runs the real main window inside the test process and gives the tests ways to look into it.
 * SetUpTestSuite prepares what the whole process needs, SetUp clears the stored settings, a test
 * writes its own settings if it needs them, and Open then creates the window and waits for its
 * preparation. The query methods read the live window's controls or the captured debug output.
 * TearDown undoes this in an order that keeps the window object alive until its workers have
 * ended.
 */
#include "MainWindowFixture.h"

#include "BackgroundWorkers.h"
#include "WkeWebkitUI.h"
#include "WkeWebkitWnd.h"

#include <objbase.h>
#include <wke.h>

#include <gdiplus.h>

using namespace UiLib;

void MainWindowTest::SetUpTestSuite()
{
    // The tests' folder is also the current one, so that the libraries of bin/ (the working
    // folder CTest gives) are found only when a test asks for them.
    SetCurrentDirectoryA(ProgramFolder().c_str());
    // What wWinMain starts before it makes the window.
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CoInitialize(nullptr);
    wkeInit();
    // Kept for the whole process, so that a further suite in it does not start GDI+ again.
    static ULONG_PTR gdiplusToken = 0;
    if (gdiplusToken == 0) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
    }
}

namespace {

// The folder is removed only if it is empty once the file is gone; a missing file or folder does
// no harm.
void RemoveSettings(const std::string& path)
{
    DeleteFileA(path.c_str());
    RemoveDirectoryA(path.substr(0, path.find_last_of('\\')).c_str());
}

}  // namespace

void MainWindowTest::SetUp()
{
    RemoveSettings(SettingsPath());
}

void MainWindowTest::TearDown()
{
    // Some tests destroy the window themselves, so the handle is checked first.
    if (main && IsWindow(main->GetHWND())) {
        DestroyWindow(main->GetHWND());
        PumpFor(50);
    }
    // As the program does after its message loop: no worker of the window outlives the test.
    WaitForBackgroundWorkers(kBackgroundWorkersExitWaitMs);
    // Only after the wait above, because a worker still running may use the window object.
    main.reset();
    RemoveSettings(SettingsPath());
    // Takes back the search folder that Open may have set.
    SetDllDirectoryW(nullptr);
}

// The library folder has to be set before Create, because OnPrepare looks for the device helper.
// Either of the two traces ends the wait.
VellMain& MainWindowTest::Open(bool withDeviceHelper)
{
    if (withDeviceHelper)
        SetDllDirectoryW(FromUtf8(BuildProgramFolder()).c_str());
    main = std::make_unique<VellMain>();
    if (main->Create(nullptr, L"Dovreler", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 1040, 767) == nullptr)
        ADD_FAILURE() << "no main window: " << Utf8(main->GetSkinError().GetData());
    main->CenterWindow();
    ShowWindow(main->GetHWND(), SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] {
        return Traced("Dovreler  VellMain::OnPrepare_End") || Traced("Dovreler  VellMain::OnPrepare___LoadLibrary");
    })) << "OnPrepare did not end";
    return *main;
}

CControlUI* MainWindowTest::Control(const wchar_t* name) const { return main->PaintManager().FindControl(name); }

// Gives -1 without a tab control, which matches no tab.
int MainWindowTest::CurrentTab() const
{
    const CTabLayoutUI* tabs = main->Controls().sliderTabMain;
    return tabs != nullptr ? tabs->GetCurSel() : -1;
}

// GetInterface gives null for a control that is no option, so such a name counts as not selected.
bool MainWindowTest::IsSelected(const wchar_t* option) const
{
    CControlUI* control = Control(option);
    COptionUI* op = control != nullptr ? static_cast<COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    return op != nullptr && op->IsSelected();
}

bool MainWindowTest::IsShown(const wchar_t* name) const
{
    CControlUI* control = Control(name);
    return control != nullptr && control->IsVisible();
}

std::vector<std::string> MainWindowTest::Traces() const
{
    std::vector<std::string> traces;
    for (const std::string& line : capture.Lines())
        if (line.rfind("Dovreler  ", 0) == 0 || line.rfind("DVQ ", 0) == 0 || line.rfind("##", 0) == 0)
            traces.push_back(line);
    return traces;
}

// Compares whole lines, trailing blanks included, and searches all captured output, also lines
// that Traces() leaves out.
bool MainWindowTest::Traced(const std::string& text) const
{
    for (const std::string& line : capture.Lines())
        if (line == text)
            return true;
    return false;
}

std::string MainWindowTest::SettingsPath() const { return ProgramFolder() + "\\data\\VellConfig.ini"; }

void MainWindowTest::WriteSettings(const std::string& bytes) const
{
    CreateDirectoryA((ProgramFolder() + "\\data").c_str(), nullptr);
    WriteFileBytes(SettingsPath(), bytes);
}

// Each step may still be missing, from the window down to the view's address, so every one is
// checked and the result is then empty.
std::wstring MainWindowTest::PageUrl() const
{
    CWkeWebkitUI* web = main ? main->Controls().webGameDown : nullptr;
    CWkeWebkitWnd* wnd = web != nullptr ? web->GetWebkitWnd() : nullptr;
    wkeWebView view = wnd != nullptr ? wnd->GetView() : nullptr;
    const wchar_t* url = view != nullptr ? view->GetUrl() : nullptr;
    return url != nullptr ? url : L"";
}

// The address must match exactly, including the percent-encoding the view uses.
bool MainWindowTest::WaitForPage(const std::wstring& url, DWORD timeoutMs) const
{
    return PumpUntil([&] { return PageUrl() == url; }, timeoutMs);
}

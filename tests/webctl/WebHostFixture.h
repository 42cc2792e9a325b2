// A skinned window in the manner of the main window: its builder callback makes the web view
// control for the skin class "wkeWebkit" ("WebGameDown", on the first tab of "SliderTabMain").
// Every view the host windows make is a RecordingView over a real wke view.
#pragma once

#include "RecordingView.h"
#include "WkeWebkitUI.h"

#include <UiLib/UiLib.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

class WebHostWindow : public UiLib::WindowImplBase {
public:
    explicit WebHostWindow(const wchar_t* skinFile) : skinFile_(skinFile) {}

    LPCTSTR GetWindowClassName() const override { return L"WebctlTestFrame"; }
    UiLib::CDuiString GetSkinFolder() override { return L"webctl_test_skin"; }
    UiLib::CDuiString GetSkinFile() override { return skinFile_.c_str(); }
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    int contextMenus = 0;  // WM_CONTEXTMENU that reached this window

private:
    std::wstring skinFile_;
};

// A call of the bound "jsCallBackPc": its two arguments and the calling page's address.
struct PageCall {
    std::wstring first;
    std::wstring second;
    std::wstring pageUrl;
};

class WebHostTest : public ::testing::Test {
protected:
    static constexpr int kWindowX = 40;
    static constexpr int kWindowY = 40;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the test window (closing one that is open) and finds the control, its child window
    // and its view.
    void Open(const wchar_t* skinFile = L"WebHost.xml");
    void Close();
    UiLib::CTabLayoutUI* Tabs() const;
    // A point of the child window's client area on the screen.
    POINT OnScreen(int x, int y) const;
    // The child window's place in the main window's client coordinates.
    RECT HostRectInParent() const;
    // Runs the message loop until the view shows its page (false after the timeout), then a
    // little longer so that the update timer has painted it.
    bool WaitForPage(DWORD timeoutMs = 15000);

    RecordingViews views;
    WebHostWindow* window = nullptr;
    CWkeWebkitUI* control = nullptr;
    HWND main = nullptr;
    HWND host = nullptr;
    RecordingView* view = nullptr;
};

// The calls made since the test started.
std::vector<PageCall>& PageCalls();
std::wstring Wide(const std::string& utf8);

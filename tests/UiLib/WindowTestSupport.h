// Helpers of the UiLib tests that need real windows (the test run provides an X display).
#pragma once

#include "support/ScreenCapture.h"

#include <UiLib/UiLib.h>

#include <windows.h>

#include <string>
#include <vector>

// The test skins and their images, copied beside the test program at build time.
constexpr const wchar_t* kTestSkinFolder = L"uilib_test_skin";

// A skinned window that records what reaches it.
class TestWindow : public UiLib::WindowImplBase {
public:
    TestWindow(const wchar_t* className, const wchar_t* skinFile) : className_(className), skinFile_(skinFile) {}

    LPCTSTR GetWindowClassName() const override { return className_.c_str(); }
    UiLib::CDuiString GetSkinFolder() override { return kTestSkinFolder; }
    UiLib::CDuiString GetSkinFile() override { return skinFile_.c_str(); }
    void Notify(UiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    int windowInits = 0;
    int posted = 0;                    // WM_APP + 5 messages handled
    std::vector<std::string> clicks;   // sender names of "click"
    std::vector<std::string> menuClicks;
    UINT closeCodeForOk = 7;

private:
    std::wstring className_;
    std::wstring skinFile_;
};

constexpr UINT kTestPostedMessage = WM_APP + 5;

// Sends a left click to a window at a point of its client area, as posted input.
void PostClick(HWND hwnd, POINT pt);
POINT ControlCenter(const UiLib::CControlUI* control);
void Pump(DWORD ms);

// The screen's pixels in rc (0x00RRGGBB each).
std::string Utf8(const wchar_t* text);

// The main window in the test program itself, made as Dovreler.exe makes it, against the test's
// peers (MainTestSupport.h). Each test case runs in a process of its own (CTest runs them one
// by one), so the process globals of the main program start afresh in each.
#pragma once

#include "MainTestSupport.h"
#include "VellMain.h"
#include "support/DebugOutputCapture.h"
#include "support/StandinStateRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Makes, centres and shows the window and waits until OnPrepare has ended. Without the
    // device helper, HarloMgr.dll cannot be found (the tests' folder has none); with it, it is
    // found in build/bin.
    VellMain& Open(bool withDeviceHelper = true);
    HWND Window() const { return main->GetHWND(); }
    UiLib::CControlUI* Control(const wchar_t* name) const;
    int CurrentTab() const;
    bool IsSelected(const wchar_t* option) const;
    bool IsShown(const wchar_t* name) const;

    // The main program's traces so far (those starting with "Dovreler  ", "DVQ " and "##").
    std::vector<std::string> Traces() const;
    bool Traced(const std::string& text) const;
    // data\VellConfig.ini of the tests' folder; the file and its folder are removed before and
    // after each test, so what a test finds saved, the program (or the test) made.
    std::string SettingsPath() const;
    void WriteSettings(const std::string& bytes) const;
    // The address of the page the game web view shows ("" without a view).
    std::wstring PageUrl() const;
    // Waits until the game web view shows url.
    bool WaitForPage(const std::wstring& url, DWORD timeoutMs = 10000) const;

    MainTestPeers peers;
    StandinStateRoot standins{"mainwnd"};
    DebugOutputCapture capture;
    std::unique_ptr<VellMain> main;
};

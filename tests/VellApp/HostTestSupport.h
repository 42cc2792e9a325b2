// The app page hosted as the main window hosts it, in the test program: a top-level window of
// class "UIMainFrame" titled "Dovreler" whose skin holds the two pages made by the library's
// factories, which records every request the pages send it. The program folder is the page
// tests' own (bin\vellapp-tests): its database, icon, download and QR folders and marker
// files are cleared before each case, the temporary folder and the stand-ins' state are the
// case's own, and the web service is a fake one.
#pragma once

#include "support/FakeWebService.h"
#include "support/MessagePump.h"
#include "support/StandinStateRoot.h"
#include "support/TempDir.h"

#include <UiLib/UiLib.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" UiLib::CControlUI* new_CVellAppUI(UiLib::CPaintManagerUI& manager);
extern "C" UiLib::CControlUI* new_CVellSearchUI(UiLib::CPaintManagerUI& manager);

struct HostRequest {
    UINT message = 0;
    std::wstring text;  // the borrowed text of WM_APPUI_SEARCH and WM_APPUI_OPEN_DETAIL
};

class HostWindow : public UiLib::CWindowWnd, public UiLib::IDialogBuilderCallback {
public:
    HostWindow();
    ~HostWindow() override;

    LPCTSTR GetWindowClassName() const override { return L"UIMainFrame"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;

    // Lays the window out once ("windowinit" reaches the pages).
    void Show();
    // The main window's notification to the pages, sent from the search page as it does.
    void Tell(LPCTSTR type, WPARAM wParam = 0, LPARAM lParam = 0);
    // A click on the named control, as UiLib sends it.
    void Click(UiLib::CControlUI* control);
    UiLib::CControlUI* Find(LPCTSTR name) const { return pm.FindControl(name); }
    // The first control of that name inside the app page or the search page.
    UiLib::CControlUI* InAppPage(LPCTSTR name) const;
    UiLib::CControlUI* InSearchPage(LPCTSTR name) const;

    UiLib::CPaintManagerUI pm;
    UiLib::CControlUI* appPage = nullptr;
    UiLib::CControlUI* searchPage = nullptr;
    std::vector<HostRequest> requests;
};

class HostTest : public ::testing::Test {
protected:
    HostTest();
    ~HostTest() override;

    std::string Folder() const;  // the program folder, without a separator
    // Stores a tile row and advert rows as an earlier run would have.
    void StoreTile(const std::string& nameUtf8, const std::string& apkPath, int status);
    void StoreAdverts(int count);
    // Serves an APK of the given label at /apk/<key>.apk and its icon at /logo/<key>.png.
    std::string ServeApk(const std::string& key, const std::string& labelUtf8);
    // Rows of table ApkItem as "name|status" (UTF-8).
    std::vector<std::string> TileRows() const;
    // The app's JSON as the game page hands it over (UTF-16).
    std::wstring AppJson(const std::string& key, const std::string& nameUtf8, const std::string& size = "12.7M") const;
    void Marker(const char* name);

    TempDir temp_{"host"};
    StandinStateRoot standins_{"host"};
    FakeWebService web_;
    std::unique_ptr<HostWindow> host_;

private:
    std::vector<std::string> markers_;
};

std::wstring Wide(const std::string& utf8);
std::string Utf8Of(const std::wstring& wide);
// Saves a screenshot of the window into the build folder.
void SaveWindowShot(HWND window, const std::string& fileName);

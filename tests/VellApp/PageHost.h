// A stand-in main window for the page's window tests: class "UIMainFrame", title "Dovreler",
// so that the page's requests (WM_USER+700..708) reach it and are counted, and a skin written
// by the test that holds an inner tab with the tile container on its page 1.
#pragma once

#include "AppTileUI.h"

#include <UiLib/UiLib.h>

#include <map>
#include <string>

class PageHost : public UiLib::WindowImplBase {
public:
    // folder: the tile container's folder (ends in a backslash); its skin file is written there.
    PageHost(const std::wstring& folder, const AppTileSetup& setup);

    LPCTSTR GetWindowClassName() const override { return L"UIMainFrame"; }
    UiLib::CDuiString GetSkinFolder() override { return L"skin"; }
    UiLib::CDuiString GetSkinFile() override { return skinFile_.c_str(); }
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    // Makes the window (760 x 420 at 40,40), shows it and lays it out.
    bool Open();
    CAppTileUI* Tiles() const { return tiles_; }
    UiLib::CTabLayoutUI* InnerTab() const;
    int Count(UINT message) const;
    void ResetCounts() { counts_.clear(); }
    RECT ScreenRect() const;

private:
    std::wstring skinFile_;
    AppTileSetup setup_;
    CAppTileUI* tiles_ = nullptr;
    std::map<UINT, int> counts_;
};

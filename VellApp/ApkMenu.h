// The tile menu: CMenuWndEx (skin skin\VellApp\ApkMenu.xml) with its three CMenuElementUIEx
// items "RunApk", "DeleteApk" and "InstallToSmartphone". A left press on an item goes to the
// tile container's DoEvent, which runs the command; Escape closes the menu, losing the focus
// does not. When the window ends, for whatever reason, it tells its owner before it frees
// itself. UI thread only.
#pragma once

#include <UiLib/UiLib.h>

class CAppTileUI;

class CMenuWndEx : public UiLib::CMenuWnd {
public:
    void SetOwner(CAppTileUI* owner) { owner_ = owner; }  // NULL: the owner is gone
    CAppTileUI* Owner() const { return owner_; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    CAppTileUI* owner_ = nullptr;
};

class CMenuElementUIEx : public UiLib::CMenuElementUI {
public:
    ~CMenuElementUIEx() override;
    LPVOID GetInterface(LPCTSTR name) override;
    // The menu whose owner gets the element's presses.
    void SetOwner(CMenuWndEx* menu) { menu_ = menu; }
    void DoEvent(UiLib::TEventUI& event) override;

private:
    CMenuWndEx* menu_ = nullptr;
};

// Opens the tile menu at the cursor over the main window's paint manager.
CMenuWndEx* ShowApkMenu(UiLib::CPaintManagerUI* mainManager, CAppTileUI* owner);

// The updater copy's window: asks for the install (or starts at once for a new major version),
// shows a creeping bar while the install worker unpacks, and ends on the done page, whose
// "Done" starts the main program again. Its skin is the zip resource ZIPRES 113.
#pragma once

#include "FakeProgressUI.h"

#include <UiLib/UiLib.h>

class CUpdaterFrame : public UiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"Updater"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;

    UiLib::CTabLayoutUI* tab = nullptr;  // owned by the layout
    CFakeProgressUI* progress = nullptr;  // owned by the layout
    bool done = false;                    // the worker reached the done page
    bool installing = false;              // from the start of the install to the done page
    // Borrowed from the launcher, which outlives the window.
    const char* package = "";
    const char* folder = "";  // the program folder, ending in a backslash
    const char* backup = "";
    bool startAtOnce = false;
    const char* version = "";
    const char* mac = "";
    const char* os = "";

protected:
    UiLib::CDuiString GetSkinFolder() override { return L""; }
    UiLib::CDuiString GetSkinFile() override { return L"Updater.xml"; }
    UiLib::UILIB_RESOURCETYPE GetResourceType() const override { return UiLib::UILIB_ZIPRESOURCE; }
    LPCTSTR GetResourceID() const override { return MAKEINTRESOURCEW(113); }
    LRESULT OnSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

private:
    void EndWindow();
    void ShowDonePage(bool installed);
};

// Shows the window over the main window and runs it until it ends; the done flag then. False
// at once, with nothing shown, when no main window exists, when another updater window is
// open (which is restored) or when COM cannot start.
bool RunUpdaterWindow(const char* package, const char* folder, const char* backup, bool startAtOnce,
                      const char* version, const char* mac, const char* os);

// Closes the main program and starts the install worker on the progress page; with a main
// program that will not end, nothing is installed and the done page says so.
void StartUpdate(CUpdaterFrame* frame);

// Selects a page and fits the window's height to it, its top-left corner kept.
void SwitchPage(UiLib::CTabLayoutUI* tab, int page, HWND window);

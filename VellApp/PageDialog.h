// CPageDialog: what the page library's two modal dialogs share. Their skins lie under the
// program folder's skin\ folder; at "windowinit" the window loses its maximise box, and a
// click on "btnClose" (any case) closes it with the code 1. Nothing else is handled.
#pragma once

#include <UiLib/UiLib.h>

class CPageDialog : public UiLib::WindowImplBase {
public:
    UiLib::CDuiString GetSkinFolder() override { return L"\\skin"; }
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    // Creates the window with the page dialogs' style at (0,0) in the given size, owned by
    // the main window when it exists. False when the window cannot be made.
    bool CreateOwned(LPCTSTR name, int cx, int cy);
    // Centres the made window and runs it modally.
    void RunModal();
};

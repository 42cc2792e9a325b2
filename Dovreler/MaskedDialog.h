// The base of the dialogs before which the main window shows its mask layer LaMasking: each
// posts WM_DIALOG_CLOSED (1, 0) to its owner exactly once when it closes, through its own
// buttons or any other way (Alt+F4, the system menu, the window destroyed), so the mask never
// stays on the main window.
#pragma once

#include <UiLib/UiLib.h>

#include <windows.h>

class CMaskedDialog : public UiLib::WindowImplBase {
public:
    explicit CMaskedDialog(HWND owner) : owner_(owner) {}

protected:
    UiLib::CDuiString GetSkinFolder() override { return L"skin"; }
    LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

    HWND Owner() const { return owner_; }
    // Posts WM_DIALOG_CLOSED unless it went already.
    void PostDialogClosed();
    // PostDialogClosed, then closes the dialog.
    void CloseDialog();

private:
    HWND owner_;
    bool closedPosted_ = false;
};

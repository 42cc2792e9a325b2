// The login dialog: checks a user name and password with the web service, remembers them in
// the settings file and tells its owner, the main window.
//
// Posts to the owner: WM_LOGIN_DONE (heap user name, heap password; the receiver frees both)
// after an accepted login, then WM_DIALOG_CLOSED; WM_DIALOG_CLOSED alone on any other close.
#pragma once

#include "MaskedDialog.h"
#include "VellConfig.h"

#include <UiLib/UiLib.h>

class CLoginWnd : public CMaskedDialog {
public:
    explicit CLoginWnd(HWND owner) : CMaskedDialog(owner) {}

    LPCTSTR GetWindowClassName() const override { return L"LoginWnd"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"LoginWnd.xml"; }

private:
    friend void OnLoginInit(CLoginWnd* dialog);
    friend void SaveLoginSettings(const wchar_t* user, const wchar_t* password, CLoginWnd* dialog);

    void OnLoginClick();
    // LaError with the text: the skin's for a refused login, another when no usable answer came.
    void ShowError(const wchar_t* text);

    CVellConfig config_;
    UiLib::CEditUI* editAccount_ = nullptr;
    UiLib::CEditUI* editPassword_ = nullptr;
    UiLib::COptionUI* opCode_ = nullptr;   // remember the password
    UiLib::COptionUI* opLogin_ = nullptr;  // log in at start
    UiLib::CControlUI* laError_ = nullptr;
    UiLib::CControlUI* verLayBottom_ = nullptr;
    UiLib::CControlUI* btnLogin_ = nullptr;
    UiLib::CDuiString refusedText_;
};

// Fills the dialog from the settings on "windowinit".
void OnLoginInit(CLoginWnd* dialog);

// Writes the user name, the protected password and the two switches as the dialog shows them.
void SaveLoginSettings(const wchar_t* user, const wchar_t* password, CLoginWnd* dialog);

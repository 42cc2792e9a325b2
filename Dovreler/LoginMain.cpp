#include "LoginMain.h"

#include "BackgroundWorkers.h"
#include "LoginRequest.h"
#include "LoginWnd.h"
#include "ModalDialog.h"
#include "PostedText.h"
#include "VellConfig.h"
#include "WindowMessages.h"

using namespace UiLib;

namespace {

// These captions are compared as well as shown, so they must match the text the button starts
// with, or a click does nothing.
constexpr wchar_t kLoginText[] = L"登录";
constexpr wchar_t kLogoutText[] = L"退出";

void Trace(const wchar_t* step)
{
    OutputDebugStringW((std::wstring(L"Dovreler  ") + step).c_str());
}

// Logins and logouts so far, and their count when the automatic login asked (UI thread only).
unsigned loginChanges = 0;
unsigned autoLoginAskedAt = 0;
bool autoLoginPending = false;

// SecureZeroMemory is used because the compiler may drop an ordinary clearing of memory that is
// not read again. The text keeps its length, filled with zero characters.
void Wipe(std::wstring& text)
{
    if (!text.empty())
        SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
}

}  // namespace

void RunLoginDialog(HWND mainWindow, CControlUI* masking)
{
    // The mask goes on before the dialog, since RunModalDialog returns only after the dialog has
    // finished.
    if (masking != nullptr)
        masking->SetVisible(true);
    // A dialog that could not run (its skin did not load) must not leave the mask on.
    if (!RunModalDialog(new CLoginWnd(mainWindow), mainWindow, L"CLoginDialog") && masking != nullptr)
        masking->SetVisible(false);
}

void OnLoginButtonClick(HWND mainWindow, const LoginControls& controls)
{
    if (controls.loginButton == nullptr)
        return;
    const CDuiString text = controls.loginButton->GetText();
    if (text == kLoginText) {
        RunLoginDialog(mainWindow, controls.masking);
    } else if (text == kLogoutText) {
        Trace(L"OnLoginButtonClick___Logout");
        if (controls.navigate)
            controls.navigate(LogoutPageUrl());
        controls.loginButton->SetText(kLoginText);
        ++loginChanges;
        if (controls.accountName != nullptr)
            controls.accountName->SetVisible(false);
        if (controls.masking != nullptr)
            controls.masking->SetVisible(false);
    }
}

void OnLoginDone(WPARAM wParam, LPARAM lParam, const LoginControls& controls)
{
    wchar_t* user = reinterpret_cast<wchar_t*>(wParam);
    wchar_t* password = reinterpret_cast<wchar_t*>(lParam);
    Trace(L"OnLoginDone");
    ++loginChanges;
    if (controls.navigate) {
        std::wstring url = LoggedInPageUrl(user != nullptr ? user : L"", password != nullptr ? password : L"");
        controls.navigate(url);
        Wipe(url);
    }
    if (controls.loginButton != nullptr)
        controls.loginButton->SetText(kLogoutText);
    if (controls.accountName != nullptr) {
        controls.accountName->SetText(user != nullptr ? user : L"");
        controls.accountName->SetVisible(true);
    }
    FreePostedText(user);
    FreePostedText(password);
}

void OnAutoLoginAccepted(WPARAM wParam, LPARAM lParam, const LoginControls& controls)
{
    const bool current = autoLoginPending && autoLoginAskedAt == loginChanges;
    autoLoginPending = false;
    if (current) {
        OnLoginDone(wParam, lParam, controls);
        return;
    }
    Trace(L"OnAutoLoginAccepted___Late");
    FreePostedText(reinterpret_cast<wchar_t*>(wParam));
    FreePostedText(reinterpret_cast<wchar_t*>(lParam));
}

void AutoLoginAtStart(HWND mainWindow)
{
    const CVellConfig config;
    if (!CVellConfig::IsTrue(config.AutoLogin()))
        return;
    std::wstring user = config.UserName();
    if (user.empty()) {
        Trace(L"AutoLoginAtStart___NoUser");
        return;
    }
    std::wstring password = config.Password();
    Trace(L"AutoLoginAtStart___Request");
    autoLoginAskedAt = loginChanges;
    autoLoginPending = true;
    StartBackgroundWorker([mainWindow, user, password]() mutable {
        if (RequestLogin(user, password) == LoginAnswer::Accepted) {
            Trace(L"AutoLoginAtStart___Accepted");
            wchar_t* postedUser = NewPostedText(user.c_str());
            wchar_t* postedPassword = NewPostedText(password.c_str());
            if (!PostMessageW(mainWindow, WM_AUTO_LOGIN_ACCEPTED, reinterpret_cast<WPARAM>(postedUser),
                              reinterpret_cast<LPARAM>(postedPassword))) {
                FreePostedText(postedUser);
                FreePostedText(postedPassword);
            }
        } else {
            Trace(L"AutoLoginAtStart___NotAccepted");
        }
        Wipe(password);
    });
    Wipe(password);
}

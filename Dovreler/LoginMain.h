// The main window's side of the login: its login button, the login dialog, the logged-in page
// and the automatic login at start. All on the UI thread, except the automatic login's request.
#pragma once

#include <UiLib/UiLib.h>

#include <windows.h>

#include <functional>
#include <string>

// The main window's controls the login changes.
struct LoginControls {
    UiLib::CControlUI* loginButton = nullptr;  // BtnLoginMain: "登录" logged out, "退出" logged in
    UiLib::CControlUI* accountName = nullptr;  // LaAccountName: the user's name while logged in
    UiLib::CControlUI* masking = nullptr;      // LaMasking: shown while a dialog is open
    std::function<void(const std::wstring& url)> navigate;  // loads a page in the game-download web view
};

// Shows the mask and runs the login dialog modally under the window name "CLoginDialog"; the
// dialog's WM_DIALOG_CLOSED hides the mask again.
void RunLoginDialog(HWND mainWindow, UiLib::CControlUI* masking);

// BtnLoginMain clicked: the login dialog while it reads "登录"; while it reads "退出" the logout:
// the logout page, the button back to "登录", the user's name hidden.
void OnLoginButtonClick(HWND mainWindow, const LoginControls& controls);

// WM_LOGIN_DONE (heap user name, heap password or 0): loads the logged-in page, turns the button
// into "退出" and shows the user's name; frees both texts.
void OnLoginDone(WPARAM wParam, LPARAM lParam, const LoginControls& controls);

// The automatic login at start: when AutoLogin is "true" and a user name is stored, asks the
// web service on a worker thread with the stored name and password, and posts
// WM_AUTO_LOGIN_ACCEPTED (user, password) to the main window only when the service accepts them.
void AutoLoginAtStart(HWND mainWindow);

// WM_AUTO_LOGIN_ACCEPTED: as WM_LOGIN_DONE, unless the user logged in or out since the automatic
// login asked (a late answer must not undo what the user did); frees both texts.
void OnAutoLoginAccepted(WPARAM wParam, LPARAM lParam, const LoginControls& controls);

// The login to the web service: the dialog CLoginWnd and the main window's side of it
// (BtnLoginMain, WM_LOGIN_DONE). Not built yet: each entry only writes a debugger trace saying
// so, and changes nothing on the window.
#pragma once

#include <windows.h>

class VellMain;

// Opens the login dialog ("CLoginDialog"), from BtnLoginMain and from jsCallBackPc("login").
void OpenLoginWnd(VellMain& main);
// A click on BtnLoginMain: log in or out by the button's text.
void OnLoginMainClick(VellMain& main);
// WM_LOGIN_DONE: the user name and the password (or NULL), heap buffers that this frees.
void OnLoginDone(VellMain& main, wchar_t* user, wchar_t* password);

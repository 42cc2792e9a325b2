#include "LoginWnd.h"

#include "Trace.h"

void OpenLoginWnd(VellMain&) { Trace(L"Dovreler  CLoginWnd___the login dialog is not built yet"); }

void OnLoginMainClick(VellMain&) { Trace(L"Dovreler  BtnLoginMain___the login is not built yet"); }

void OnLoginDone(VellMain&, wchar_t* user, wchar_t* password)
{
    Trace(L"Dovreler  WM_LOGIN_DONE___the login is not built yet");
    delete[] user;
    delete[] password;
}

#include "LoginWnd.h"

#include "LoginRequest.h"
#include "ModalDialog.h"
#include "PostedText.h"
#include "ServicePages.h"
#include "WindowMessages.h"

#include <string>

using namespace UiLib;

namespace {

// Shown in place of the skin's refusal text when the service gave no usable answer.
constexpr wchar_t kNoAnswerText[] = L"登录服务没有回应，请稍后再试";

// Callers pass fixed step names only; keep the user name and password out of these texts.
void Trace(const wchar_t* step)
{
    OutputDebugStringW((std::wstring(L"Dovreler  CLoginWnd::") + step).c_str());
}

}  // namespace

void OnLoginInit(CLoginWnd* dialog)
{
    Trace(L"OnLoginInit");
    RemoveMaximizeBox(dialog->GetHWND());
    CPaintManagerUI& pm = dialog->m_PaintManager;
    dialog->editAccount_ = static_cast<CEditUI*>(pm.FindControl(L"EditAccount"));
    dialog->editPassword_ = static_cast<CEditUI*>(pm.FindControl(L"EditPassword"));
    dialog->opCode_ = static_cast<COptionUI*>(pm.FindControl(L"opCode"));
    dialog->opLogin_ = static_cast<COptionUI*>(pm.FindControl(L"opLogin"));
    dialog->laError_ = pm.FindControl(L"LaError");
    if (dialog->laError_ != nullptr)
        dialog->refusedText_ = dialog->laError_->GetText();
    dialog->verLayBottom_ = pm.FindControl(L"VerLayBottom");
    dialog->btnLogin_ = pm.FindControl(L"BtnLogin");

    const CVellConfig& config = dialog->config_;
    const std::wstring user = config.UserName();
    if (!user.empty() && dialog->editAccount_ != nullptr)
        dialog->editAccount_->SetText(user.c_str());
    std::wstring password = config.Password();
    if (CVellConfig::IsTrue(config.RememberPassword())) {
        if (dialog->editPassword_ != nullptr)
            dialog->editPassword_->SetText(password.c_str());
        if (dialog->opCode_ != nullptr)
            dialog->opCode_->Selected(true);
    }
    if (!password.empty())
        SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    if (CVellConfig::IsTrue(config.AutoLogin()) && dialog->opLogin_ != nullptr)
        dialog->opLogin_->Selected(true);
}

// Reads the two switches from the live controls, so it must run before the dialog closes. A
// control absent from the skin is stored as off.
void SaveLoginSettings(const wchar_t* user, const wchar_t* password, CLoginWnd* dialog)
{
    const CVellConfig& config = dialog->config_;
    config.SetUserName(user);
    config.SetPassword(password);
    config.SetRememberPassword(dialog->opCode_ != nullptr && dialog->opCode_->IsSelected());
    config.SetAutoLogin(dialog->opLogin_ != nullptr && dialog->opLogin_->IsSelected());
}

LRESULT CLoginWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Swallowed so that a double click on the caption does not maximise or restore the window.
    if (msg == WM_NCLBUTTONDBLCLK)
        return 0;
    if (msg == WM_KEYDOWN) {
        // Return logs in from any field; Escape and Space do nothing here.
        if (wParam == VK_RETURN) {
            // Sends the same notification as a mouse click, so both ways of logging in go through
            // Notify and OnLoginClick.
            m_PaintManager.SendNotify(btnLogin_, L"click");
            return 0;
        }
        // Returning 0 here keeps these keys from the base class.
        if (wParam == VK_ESCAPE || wParam == VK_SPACE)
            return 0;
    }
    return CMaskedDialog::HandleMessage(msg, wParam, lParam);
}

void CLoginWnd::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        OnLoginInit(this);
        return;
    }
    if (msg.sType != L"click" || msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (name == L"BtnClose")
        CloseDialog();
    else if (name == L"btnRegAcont")
        OpenInBrowser(WebSitePage(L"user/register.html"));
    else if (name == L"btnFindPsd")
        OpenInBrowser(WebSitePage(L"user/forgotpwd.html"));
    else if (name == L"BtnLogin")
        OnLoginClick();
}

void CLoginWnd::OnLoginClick()
{
    if (verLayBottom_ != nullptr)
        verLayBottom_->SetBkColor(0xFFFFFFFF);
    if (editAccount_ == nullptr || editPassword_ == nullptr)
        return;
    const CDuiString user = editAccount_->GetText();
    CDuiString password = editPassword_->GetText();
    Trace(L"OnLoginClick___Request");
    const LoginAnswer answer = RequestLogin(user.GetData(), password.GetData());
    if (answer == LoginAnswer::Refused) {
        Trace(L"OnLoginClick___Refused");
        ShowError(refusedText_.GetData());
    } else if (answer == LoginAnswer::Accepted) {
        Trace(L"OnLoginClick___Accepted");
        wchar_t* postedUser = NewPostedText(user.GetData());
        wchar_t* postedPassword = NewPostedText(password.GetData());
        if (!::PostMessageW(Owner(), WM_LOGIN_DONE, reinterpret_cast<WPARAM>(postedUser),
                          reinterpret_cast<LPARAM>(postedPassword))) {
            FreePostedText(postedUser);
            FreePostedText(postedPassword);
        }
        SaveLoginSettings(user.GetData(), password.GetData(), this);
        CloseDialog();
    } else {
        Trace(L"OnLoginClick___NoUsableAnswer");
        ShowError(kNoAnswerText);
    }
}

void CLoginWnd::ShowError(const wchar_t* text)
{
    if (laError_ == nullptr)
        return;
    laError_->SetText(text);
    laError_->SetVisible(true);
}

#include "BallonTip.h"

#include "CountDownTimerUI.h"

using namespace UiLib;

void CBallonTip::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        textControl_ = m_PaintManager.FindControl(L"clickclose");
        if (textControl_ != nullptr) {
            textControl_->SetText(text_);
            textControl_->SetToolTip(text_);
        }
    } else if (msg.sType == L"click" && msg.pSender != nullptr &&
               _wcsicmp(msg.pSender->GetName(), L"clickclose") == 0) {
        Close(1);
    }
    if (countdown_ != nullptr && msg.pSender == countdown_)
        Close(1);
}

CControlUI* CBallonTip::CreateControl(LPCTSTR className)
{
    if (_wcsicmp(className, L"CountDownTimer") != 0)
        return nullptr;
    countdown_ = new CCountDownTimerUI;
    countdown_->SetOwner(this);
    countdown_->SetInterval(interval_);
    return countdown_;
}

void CBallonTip::Show(const wchar_t* text, UINT intervalMs)
{
    POINT pointer = {0, 0};
    GetCursorPos(&pointer);
    CBallonTip tip;
    tip.SetText(text);
    tip.SetInterval(intervalMs);
    if (tip.Create(nullptr, L"BallonTip", 0x81, WS_EX_TOOLWINDOW, pointer.x, pointer.y, -1,
                   -1) == nullptr) {
        OutputDebugStringW(L"VellAppUI  CBallonTip::Show___Create failed");
        return;
    }
    RECT client = {0, 0, 0, 0};
    GetClientRect(tip.GetHWND(), &client);
    MoveWindow(tip.GetHWND(), pointer.x - 30, pointer.y - 52, client.right, client.bottom, TRUE);
    tip.ShowModal();
}

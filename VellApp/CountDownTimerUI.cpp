#include "CountDownTimerUI.h"

#include <wchar.h>

using namespace UiLib;

CCountDownTimerUI::~CCountDownTimerUI()
{
    if (manager_ != nullptr)
        manager_->KillTimer(this, kTimerId);
}

LPVOID CCountDownTimerUI::GetInterface(LPCTSTR name)
{
    if (name != nullptr && wcscmp(name, L"CountDownTimerUI") == 0)
        return this;
    return CControlUI::GetInterface(name);
}

void CCountDownTimerUI::DoInit()
{
    if (manager_ != nullptr)
        manager_->SetTimer(this, kTimerId, interval_);
}

void CCountDownTimerUI::DoEvent(TEventUI& event)
{
    if (event.Type == UIEVENT_TIMER) {
        OnCountDownTimer(event.wParam);
        return;
    }
    CControlUI::DoEvent(event);
}

void CCountDownTimerUI::OnCountDownTimer(WPARAM id)
{
    if (id != kTimerId)
        return;
    if (manager_ != nullptr)
        manager_->KillTimer(this, kTimerId);  // one shot, also when the owner's Notify runs a loop
    if (owner_ != nullptr) {
        TNotifyUI msg;
        msg.sType = L"Close";
        msg.pSender = this;
        owner_->Notify(msg);
    }
}

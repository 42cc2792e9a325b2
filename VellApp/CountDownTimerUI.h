// CCountDownTimerUI: a one-shot timer control (skin class "CountDownTimer"). Its time starts
// when it joins a window; when it is up, the owner's Notify gets a "Close" notification whose
// sender is the control, once.
#pragma once

#include <UiLib/UiLib.h>

class CCountDownTimerUI : public UiLib::CControlUI {
public:
    static constexpr UINT kTimerId = 100;

    CCountDownTimerUI() = default;
    ~CCountDownTimerUI() override;

    LPCTSTR GetClass() const override { return L"CountDownTimerUI"; }
    LPVOID GetInterface(LPCTSTR name) override;
    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;

    void SetInterval(UINT ms) { interval_ = ms; }
    UINT GetInterval() const { return interval_; }
    void SetOwner(UiLib::INotifyUI* owner) { owner_ = owner; }

private:
    void OnCountDownTimer(WPARAM id);

    UINT interval_ = 500;
    UiLib::INotifyUI* owner_ = nullptr;
};

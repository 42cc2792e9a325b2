// CBallonTip: a small tip at the mouse pointer (skin skin\SrcPublic\BallonTip.xml) that closes
// itself after its interval (the skin's "CountDownTimer") or when its text "clickclose" is
// clicked. It has no owner window and runs modally on the thread that shows it.
#pragma once

#include <UiLib/UiLib.h>

class CCountDownTimerUI;

class CBallonTip : public UiLib::WindowImplBase {
public:
    LPCTSTR GetWindowClassName() const override { return L"BallonTip"; }
    UiLib::CDuiString GetSkinFolder() override { return L"\\skin"; }
    UiLib::CDuiString GetSkinFile() override { return L"\\SrcPublic\\BallonTip.xml"; }
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(LPCTSTR className) override;

    // Before the window is made.
    void SetText(const wchar_t* text) { text_ = text; }
    void SetInterval(UINT ms) { interval_ = ms; }

    // Made at the pointer (its point at the pointer), run until it closes.
    static void Show(const wchar_t* text, UINT intervalMs);

private:
    UINT interval_ = 0;
    CCountDownTimerUI* countdown_ = nullptr;
    UiLib::CControlUI* textControl_ = nullptr;
    UiLib::CDuiString text_;
};

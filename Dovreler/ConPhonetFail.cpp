/*
 * Shows one skin for two failures: the skin's own texts stand for every mode except
 * kDeviceOffline, for which OnInit hides the bottom part and replaces the title once the window is
 * initialised.
 */
#include "ConPhonetFail.h"

#include "ModalDialog.h"

using namespace UiLib;

LRESULT ConPhonetFail::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Swallowed so that a double click on the caption cannot maximise the dialog.
    if (msg == WM_NCLBUTTONDBLCLK)
        return 0;
    return WindowImplBase::HandleMessage(msg, wParam, lParam);
}

void ConPhonetFail::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit")
        OnInit();
    else if (msg.sType == L"click" && msg.pSender != nullptr && msg.pSender->GetName() == L"BtnClose")
        Close(1);
}

void ConPhonetFail::OnInit()
{
    RemoveMaximizeBox(GetHWND());
    if (mode_ != kDeviceOffline)
        return;
    if (CControlUI* bottom = m_PaintManager.FindControl(L"VerLayBottom"))
        bottom->SetVisible(false);
    if (CControlUI* title = m_PaintManager.FindControl(L"LaTitle"))
        title->SetText(L"您的设备处在离线状态");
}

#include "PageDialog.h"

#include "WindowMessages.h"

using namespace UiLib;

void CPageDialog::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
        SetWindowLongW(m_hWnd, GWL_STYLE, style & ~WS_MAXIMIZEBOX);
        return;
    }
    if (msg.sType == L"click" && msg.pSender != nullptr && _wcsicmp(msg.pSender->GetName(), L"btnClose") == 0)
        Close(1);
}

bool CPageDialog::CreateOwned(LPCTSTR name, int cx, int cy)
{
    return Create(FindMainWindow(), name, WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE, 0, 0, cx, cy) !=
           nullptr;
}

void CPageDialog::RunModal()
{
    CenterWindow();
    ShowModal();
}

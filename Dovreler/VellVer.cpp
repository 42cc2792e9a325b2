/*
 * Fills the version label when the skin reports "windowinit", and afterwards turns button
 * notifications into closing the dialog or opening the web site.
 */
#include "VellVer.h"

#include "CTCharTranslate.h"
#include "CurjsonVersion.h"
#include "ModalDialog.h"
#include "ServicePages.h"

#include <string>

using namespace UiLib;

void ShowCurrentVersion(CVellVer* dialog)
{
    // Stands before the early return, so the box goes even when no version can be read.
    RemoveMaximizeBox(dialog->GetHWND());
    CControlUI* label = dialog->m_PaintManager.FindControl(L"LaCurVersion");
    const std::string version = ReadCurjsonVersion(CurjsonPath());
    if (version.empty() || label == nullptr)
        return;
    CTCharTranslate convert;
    label->SetText((std::wstring(L"当前版本 ") + convert.ToWide(version)).c_str());
}

LRESULT CVellVer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A double click on the caption would maximize the window even without its box.
    if (msg == WM_NCLBUTTONDBLCLK)
        return 0;
    return CMaskedDialog::HandleMessage(msg, wParam, lParam);
}

void CVellVer::Notify(TNotifyUI& msg)
{
    if (msg.sType == L"windowinit") {
        ShowCurrentVersion(this);
        return;
    }
    // Tested after "windowinit", which is handled without looking at its sender.
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.sType == L"click") {
        if (name == L"BtnClose")
            CloseDialog();
    } else if (name == L"btnGovSite") {
        // The link is a check option: each activation sends one "selectchanged" after its click.
        OpenInBrowser(WebSitePage(L""));
    }
}

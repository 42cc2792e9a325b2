// The version dialog: the installed program version (from autoupdate\curjson) and a link to
// the product's web site. Posts WM_DIALOG_CLOSED to its owner when it closes.
#pragma once

#include "MaskedDialog.h"

#include <UiLib/UiLib.h>

class CVellVer : public CMaskedDialog {
public:
    explicit CVellVer(HWND owner) : CMaskedDialog(owner) {}

    LPCTSTR GetWindowClassName() const override { return L"VellVer"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"VellVer.xml"; }
};

// Shows "当前版本 " and the installed version in LaCurVersion on "windowinit"; without a
// version the label keeps its skin text.
void ShowCurrentVersion(CVellVer* dialog);

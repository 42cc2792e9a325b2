// CApkParseErrorDialog: the modal message that an APK's manifest cannot be read (skin
// skin\VellApp\ApkParseErrorDialog.xml). Shown by the emulator bridge on the worker that asked
// for the start, and by the local-APK import on the UI thread; "btnClose" ends it.
#pragma once

#include "PageDialog.h"

class CApkParseErrorDialog : public CPageDialog {
public:
    LPCTSTR GetWindowClassName() const override { return L"ApkParseErrorDialog"; }
    UiLib::CDuiString GetSkinFile() override { return L"\\VellApp\\ApkParseErrorDialog.xml"; }

    // Made owned by the main window (when there is one), centred and run; returns when closed.
    static void Show();
};

// CApkQrcodeInstallDialog: shows an app's name and the QR code of its download link (skin
// skin\VellApp\ApkQrcodeInstallDialog.xml), so that a phone can fetch the app without a cable.
// Runs modally on the UI thread; "btnClose" ends it.
#pragma once

#include "PageDialog.h"

class CApkQrcodeInstallDialog : public CPageDialog {
public:
    LPCTSTR GetWindowClassName() const override { return L"ApkQrcodeInstallDialog"; }
    UiLib::CDuiString GetSkinFile() override { return L"\\VellApp\\ApkQrcodeInstallDialog.xml"; }

    // After the window is made: "apkName" gets the name as text and tooltip, "apkQrcode" the
    // bitmap (a full path) as its background. Missing controls are skipped.
    void SetApkInfo(const wchar_t* name, const wchar_t* bitmapPath);

    // Made owned by the main window (when there is one), filled, centred and run; returns when
    // closed.
    static void Show(const wchar_t* name, const wchar_t* bitmapPath);
};

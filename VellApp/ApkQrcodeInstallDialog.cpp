#include "ApkQrcodeInstallDialog.h"

using namespace UiLib;

void CApkQrcodeInstallDialog::SetApkInfo(const wchar_t* name, const wchar_t* bitmapPath)
{
    if (CControlUI* label = m_PaintManager.FindControl(L"apkName")) {
        label->SetText(name);
        label->SetToolTip(name);
    }
    if (CControlUI* code = m_PaintManager.FindControl(L"apkQrcode"))
        code->SetBkImage(bitmapPath);
}

void CApkQrcodeInstallDialog::Show(const wchar_t* name, const wchar_t* bitmapPath)
{
    CApkQrcodeInstallDialog dialog;
    if (!dialog.CreateOwned(L"ApkQrcodeInstallDialog", 495, 332)) {
        OutputDebugStringW(L"VellAppUI  CApkQrcodeInstallDialog::Show___Create failed");
        return;
    }
    dialog.SetApkInfo(name, bitmapPath);
    dialog.RunModal();
}

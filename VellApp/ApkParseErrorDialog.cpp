#include "ApkParseErrorDialog.h"

void CApkParseErrorDialog::Show()
{
    CApkParseErrorDialog dialog;
    if (!dialog.CreateOwned(L"ApkParseErrorDialog", 330, 225)) {
        OutputDebugStringW(L"VellAppUI  CApkParseErrorDialog::Show___Create failed");
        return;
    }
    dialog.RunModal();
}

/*
 * Small window and browser helpers that keep no state between calls.
 */
#include "DialogSupport.h"

#include "CTCharTranslate.h"
#include "ServiceAddress.h"

#include <shellapi.h>

// Takes ownership: the dialog must come from new and must not be used by the caller afterwards,
// whether or not its window was made.
UINT RunModalDialog(UiLib::WindowImplBase* dialog, HWND owner, const wchar_t* name)
{
    UINT result = 0;
    if (dialog->Create(owner, name, kDialogStyle, 0, 0, 0, 0, 0) != nullptr) {
        dialog->CenterWindow();
        result = dialog->ShowModal();
    } else {
        OutputDebugStringW((std::wstring(L"Dovreler  RunModalDialog___Create failed: ") + name).c_str());
    }
    delete dialog;
    return result;
}

std::wstring WebSiteUrl(const wchar_t* path)
{
    CTCharTranslate convert;
    return convert.ToWideString(GetServiceAddress(ServiceRole::WebSite).base) + path;
}

void OpenInBrowser(const std::wstring& url)
{
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOW);
}

void RemoveMaximizeBox(HWND hwnd)
{
    // Clears this one style bit and keeps the others: 0x90CF0000 becomes 0x90CE0000.
    SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~WS_MAXIMIZEBOX);
}

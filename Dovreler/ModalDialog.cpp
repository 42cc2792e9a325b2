/*
 * Runs a dialog to its end and adjusts window styles. The unique_ptr owns the dialog from the
 * first statement, so it is deleted on every return and callers must not touch it afterwards.
 */
#include "ModalDialog.h"

#include <memory>

bool RunModalDialog(UiLib::WindowImplBase* dialog, HWND owner, const wchar_t* windowName)
{
    std::unique_ptr<UiLib::WindowImplBase> owned(dialog);
    if (!owned)
        return false;
    if (owned->Create(owner, windowName, WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0) == nullptr)
        return false;
    owned->CenterWindow();
    owned->ShowModal();
    return true;
}

void RemoveMaximizeBox(HWND hwnd)
{
    SetWindowLongW(hwnd, GWL_STYLE, GetWindowLongW(hwnd, GWL_STYLE) & ~WS_MAXIMIZEBOX);
}

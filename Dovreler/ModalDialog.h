// Runs a dialog of the main program modally: made with the main window as owner, created with
// the given window name and style WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW at size 0 (the
// skin gives the size), centred, run with ShowModal, deleted.
#pragma once

#include <UiLib/WindowImplBase.h>

#include <windows.h>

// Takes ownership of dialog. False when nothing ran: no dialog, or its window could not be
// made (its skin did not load); callers that showed LaMasking for it hide it again then.
bool RunModalDialog(UiLib::WindowImplBase* dialog, HWND owner, const wchar_t* windowName);

// Takes the maximise box off a dialog's style, as each dialog does on "windowinit".
void RemoveMaximizeBox(HWND hwnd);

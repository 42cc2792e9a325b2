// What the main program's dialogs share: how the main window runs one, the web site's pages
// opened in the user's browser, and the maximise box they take off.
#pragma once

#include <UiLib/UiLib.h>

#include <windows.h>

#include <string>

// WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW: the style every dialog of the main window has.
constexpr DWORD kDialogStyle = 0x90CF0000;

// Creates the dialog's window owned by owner under the given window name, centres it, runs it
// modally and deletes it. Returns the dialog's close code (0 when its window could not be made).
UINT RunModalDialog(UiLib::WindowImplBase* dialog, HWND owner, const wchar_t* name);

// The web site's address followed by path ("/user/register.html").
std::wstring WebSiteUrl(const wchar_t* path);

// Opens a page in the user's browser (ShellExecute "open", shown).
void OpenInBrowser(const std::wstring& url);

void RemoveMaximizeBox(HWND hwnd);

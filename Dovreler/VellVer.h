// The version dialog CVellVer ("VellVer.xml"), opened from the settings menu's MenuVer. Not
// built yet.
#pragma once

#include <UiLib/WindowImplBase.h>

#include <windows.h>

// A new dialog owned by owner, for RunModalDialog; NULL (with a debugger trace) while the
// dialog is not built.
UiLib::WindowImplBase* NewVellVer(HWND owner);

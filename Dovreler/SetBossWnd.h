// The boss-key dialog CSetBossWnd ("BossWnd.xml"), opened from the settings menu's MenuBoss.
// Not built yet.
#pragma once

#include <UiLib/WindowImplBase.h>

#include <windows.h>

// A new dialog owned by owner, for RunModalDialog; NULL (with a debugger trace) while the
// dialog is not built.
UiLib::WindowImplBase* NewSetBossWnd(HWND owner);

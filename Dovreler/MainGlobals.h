// Process globals of the main program. All are written on the UI thread: the main window's
// handle and the device helper library by OnPrepare before any worker starts, the two page
// controls while the main window's skin is built. Workers only read them.
#pragma once

#include <windows.h>

namespace UiLib {
class CControlUI;
}

extern HWND MainWindowHandle;
// HarloMgr.dll, loaded once by OnPrepare and never freed; NULL when it is missing.
extern HMODULE DeviceHelperModule;
// The controls made by the page library's factories; NULL when not made. SearchPageControl is
// the sender of every notification the main window sends to the pages.
extern UiLib::CControlUI* AppPageControl;
extern UiLib::CControlUI* SearchPageControl;

/*
 * Defines the process-wide handles and pointers, null until start-up code sets them.
 */
#include "MainGlobals.h"

HWND MainWindowHandle = nullptr;
HMODULE DeviceHelperModule = nullptr;
UiLib::CControlUI* AppPageControl = nullptr;
UiLib::CControlUI* SearchPageControl = nullptr;

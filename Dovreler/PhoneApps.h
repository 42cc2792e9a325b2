// The phone's apps on tab 3 (listApp), asked for over the phone link. Not built yet: each entry
// only writes a debugger trace saying so.
#pragma once

#include <UiLib/ControlUI.h>

class VellMain;

// WM_ANDROID_MSG: one text from the phone (narrow), borrowed.
void OnAndroidMsg(VellMain& main, const char* text);
// WM_ANDROID_PNG_UPDATE: an app's name and its icon file name, borrowed.
void OnAndroidPngUpdate(VellMain& main, const wchar_t* appName, const wchar_t* iconFile);
// A click on a row's AndroidAppListBtn: install that phone app into the emulator.
void OnAndroidAppListBtnClick(VellMain& main, UiLib::CControlUI* button);

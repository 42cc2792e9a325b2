// The phone's apps on tab 3 (listApp), asked for one at a time over the phone link: a row per
// app with its icon (pulled from the phone, kept in data\AndroidAppLogo), name, version, size
// and a button that copies the app's APK into data\AppExport and installs it into the emulator.
//
// Phone texts are outside input. A name or path from the phone reaches adb only as one quoted
// operand, and only when it passes the rules below; a command that would not fit its buffer is
// not run. An app whose texts fail the rules gets its row, but no icon pull and no install.
#pragma once

#include <UiLib/ControlUI.h>

#include <windows.h>

#include <string>

class VellMain;

// One row's facts; longer texts are cut to fit.
struct PhoneAppRecord {
    char appName[260];
    char apkPath[260];
    char versionName[52];
    int size;  // bytes
};

// WM_ANDROID_MSG: one text from the phone (narrow), borrowed.
void OnAndroidMsg(VellMain& main, const char* text);
// WM_ANDROID_PNG_UPDATE: an app's name and its icon file name, borrowed.
void OnAndroidPngUpdate(VellMain& main, const wchar_t* appName, const wchar_t* iconFile);
// A click on a row's AndroidAppListBtn: install that phone app into the emulator.
void OnAndroidAppListBtnClick(VellMain& main, UiLib::CControlUI* button);

// Adds the row at the end of listApp: 1, or 0 without listApp.
int AddPhoneAppRow(VellMain* main, PhoneAppRecord record);
// The size column: "%.2f M", "%.2f K", "%.2f B" or empty.
std::string PhoneAppSizeText(int size);

// A name taken from the phone may become a file name: not empty, not "." or "..", no "\", "/",
// ":", double quotation mark or other character Windows file names refuse, no device name.
bool IsSafePhoneFileName(const std::wstring& name);
// A phone path may go into an adb command or an export: absolute ("/...", so never an option
// such as "-s"), no "." or ".." part, no double quotation mark, "\", ":" or control character.
bool IsSafePhonePath(const std::wstring& path);
// The local copy of a phone APK in the export folder: the phone path's file name, prefixed by
// its folder's name and a digest of the whole path, since phones name every app's APK
// "base.apk". Empty when the path fails the rules.
std::wstring PhoneApkExportName(const std::wstring& phonePath);

// The GDI+ PNG encoder: its index, with its CLSID stored; -1 when there is none.
int FindPngEncoder(CLSID* clsid);
// Both sides above 512 pixels; an unreadable image counts as 0 x 0.
bool IsOversizeImage(const wchar_t* path);
// Draws the source into a new 100 x 100 ARGB bitmap and saves it as PNG.
void ResizeIconTo100(const wchar_t* source, const wchar_t* target);
void ReplaceAll(const std::wstring& needle, const std::wstring& replacement, std::wstring& text);

// Copies the phone APK into the export folder (unless that copy exists) and installs it into
// the emulator. Thread entry; takes ownership of the heap path.
unsigned __stdcall InstallPhoneApkToEmulator(void* phoneApkPath);

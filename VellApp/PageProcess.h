// What the page library knows and sets of the process it lives in: the running program's
// folder (the executable that loaded the library, not the library's own folder), the marker
// files beside it that switch pages off, the current directory, UiLib's resource folder, the
// global locale, the logging set-up and the QR-code library's entry point.
#pragma once

#include <string>

// The running program's folder, ending in a backslash; empty when its path cannot be read.
std::wstring RunningProgramFolder();
// True when the file `marker` lies beside the running program.
bool MarkerFilePresent(const char* marker);
// Current directory = the program folder, UiLib's resource folder = its "skin" sub-folder;
// both stay as they are when the program's path cannot be read.
void EnterProgramFolder();
// The global locale becomes the user's default; where the standard library cannot name it
// (MinGW outside the "C" locale), the C run-time's locale is set instead. Never throws.
void UseUserDefaultLocale();
// Loads data\VellAppLogconfig of the program folder into every registered logger (the page's
// logger "trivial" among them) and writes the start line "-+-+-" at level WARNING.
void ConfigurePageLogging();
// Writes the QR code of text as a bitmap to bitmapPath (ANSI texts) through Glyphmint.dll,
// which is bound once when the library is loaded; false when it is missing or fails.
bool WriteQrBitmap(const char* text, const char* bitmapPath);

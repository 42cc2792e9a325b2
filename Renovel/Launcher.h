// The updater's two run modes. The check mode (started by the main program without arguments)
// checks, downloads the package while the tray icon shows, and starts a copy of the updater
// from autoupdate\temp\<version>\; the copy's install mode shows the updater window, whose
// worker can then replace the program folder's own Renovel.exe and its libraries.
#pragma once

#include <windows.h>

// Exit codes: 1 when another check-mode updater runs, else 0.
int unzip_temp(HINSTANCE instance);
int unzip_update(const char* arguments);

// The program folder of the running updater: its own folder with a trailing backslash.
bool OwnProgramFolder(char (&folder)[260]);

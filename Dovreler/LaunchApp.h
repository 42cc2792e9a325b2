// Starts a program without waiting for it: used for the updater Renovel.exe.
#pragma once

// commandLine: the program's path (quoted) and its arguments, in the ANSI code page. The child
// is shown normally and gets the caller's standard handles. 0 when started, 1 when not (with
// two debugger traces).
int LaunchApp(const char* commandLine);

// The texts of the emulator item and of the environment check's rows, as the emulator page
// shows them (UTF-16).
#pragma once

#include <string>

// "已安装 12.34 %": the button's text while the download runs.
std::wstring EngineProgressText(double percent);

// The time still needed for total - done bytes at speed bytes per second: hours when there is
// a whole hour, else minutes when there is a whole minute, else seconds, where under one or
// over 59 seconds show 5. No speed gives a text that says the time is still being worked out.
std::wstring EngineRemainingText(double done, double total, int speed);

// Row texts of the check: memory in whole GiB plus one, colour depth, the OpenGL version (an
// ANSI text, cut to 129 bytes) and whether .NET Framework 2.0 is there.
std::wstring MemoryRowText(unsigned long long totalPhysicalBytes);
std::wstring ColourDepthRowText(int bitsPerPixel);
std::wstring OpenGlRowText(const char* version);
std::wstring DotNetRowText(bool present);

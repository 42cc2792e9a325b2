// App names (from the web service's lists, the game page's app text or an APK's label) become
// file names through here and nowhere else. The result is one plain file name without folder:
// the characters Windows reserves in file names (\ / : * ? " < > | and control characters)
// and, for the ANSI form, every character the ANSI code page cannot hold exactly, are replaced
// by '_'; trailing blanks and dots (which Windows drops) are removed; a name left empty, "."
// or "..", or naming a device (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or
// without an extension) is refused. Over-long names are cut to kMaxAppFileName characters.
// The caller adds its extension (".apk", ".bmp", ".png").
#pragma once

#include <string>

constexpr size_t kMaxAppFileName = 80;

// False when the name cannot become a file name; `fileName` is then left empty.
bool AppFileName(const std::wstring& appName, std::wstring* fileName);
// The same, as ANSI text (the code page of the process) for the ANSI path buffers.
bool AppFileNameAnsi(const std::wstring& appName, std::string* fileName);

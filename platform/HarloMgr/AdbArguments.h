// adb's argument text split into words: blanks separate them, and a double-quoted part
// (which has no escapes) belongs to one word, as the command line of adb.exe is read.
#pragma once

#include <string>
#include <vector>

// False for an unterminated quotation mark or a text over kMaxAdbArguments characters.
bool SplitAdbArguments(const wchar_t* text, std::vector<std::wstring>& words);

constexpr size_t kMaxAdbArguments = 4096;

// Small helpers shared across the main program: the program folder, two text tests and
// encoders, and ending processes by file name.
#pragma once

#include <string>

// The folder of the running program, without a trailing backslash ("C:\P" for C:\P\Dovreler.exe).
std::string GetExeDir();
std::wstring GetExeDirW();

// Makes the folder and every missing folder above it. True when the folder exists afterwards.
bool MakeFolders(const std::wstring& folder);

// True when every character is '0'-'9' or 'A'-'F' (upper case only); true for an empty text.
bool IsUpperHex(std::wstring text);

// Byte by byte: ASCII letters, digits and "-_.~" stay, a blank becomes "+", every other byte
// "%XX" (upper-case hex). Callers pass whole request paths, so "/" travels as "%2F".
std::string UrlEncode(const std::string& text);

// Ends (exit code 0) every running process whose executable file name equals name exactly,
// case included. Processes that cannot be opened or ended are skipped. Always true.
bool KillProcessByName(const wchar_t* name);

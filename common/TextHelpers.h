// Conversions between the three text encodings of the system (the machine's ANSI code page,
// UTF-8 and UTF-16) and the folder helpers used before a file is written.
//
// Every conversion writes into a caller's buffer of known capacity: the array forms take the
// capacity from the array, the pointer forms take it as an argument. A conversion that is
// invalid, longer than the 2048-unit intermediate, or longer than the target writes nothing
// and returns false, so the target keeps its previous content.
#pragma once

#include <stddef.h>

constexpr size_t kConvertIntermediateUnits = 2048;

bool AnsiToUtf8(const char* text, char* out, size_t outSize);
bool Utf8ToAnsi(const char* text, char* out, size_t outSize);
bool AnsiToWide(const char* text, wchar_t* out, size_t outCount);
bool WideToAnsi(const wchar_t* text, char* out, size_t outSize);

template <size_t N> bool AnsiToUtf8(const char* text, char (&out)[N]) { return AnsiToUtf8(text, out, N); }
template <size_t N> bool Utf8ToAnsi(const char* text, char (&out)[N]) { return Utf8ToAnsi(text, out, N); }
template <size_t N> bool AnsiToWide(const char* text, wchar_t (&out)[N]) { return AnsiToWide(text, out, N); }
template <size_t N> bool WideToAnsi(const wchar_t* text, char (&out)[N]) { return WideToAnsi(text, out, N); }

// Folder helpers work on 260-byte copies of the path, so a path holds at most 259 characters;
// a longer one creates nothing and gives false, as NULL does.

// Creates every folder leading to the file named by path: first the part up to the last
// backslash, then the part up to the last forward slash.
bool MakeParentDirs(const char* path);
bool MakeParentDirs(const wchar_t* path);

// Creates every folder of folderPath in turn, splitting at backslashes only; creation
// failures (an existing folder, a drive root) are ignored.
bool MakeDirs(const char* folderPath);

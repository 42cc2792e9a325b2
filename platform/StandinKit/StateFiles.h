// Small whole-file helpers for the stand-ins' state folders. Every path is UTF-16; every
// failure is a plain false, never an exception.
#pragma once

#include <stddef.h>

#include <string>

enum class FileRead { Ok, Missing, TooLarge, Failed };

// Reads the whole file when it holds at most maxBytes bytes.
FileRead ReadWholeFile(const std::wstring& path, size_t maxBytes, std::string& bytes);

// Writes bytes to a sibling temporary file and moves it over path, so a reader in another
// process never sees half a file.
bool ReplaceWholeFile(const std::wstring& path, const std::string& bytes);

// Appends bytes with one write; several processes may append to the same file.
bool AppendToFile(const std::wstring& path, const std::string& bytes);

// Creates the folder and every missing folder above it.
bool EnsureFolder(const std::wstring& folder);

bool PathIsFile(const std::wstring& path);
bool PathIsFolder(const std::wstring& path);

// Removes the folder's files and sub-folders, keeping the folder itself.
bool EmptyFolder(const std::wstring& folder);

// The folder part of path (everything before its last backslash or slash).
std::wstring ParentFolder(const std::wstring& path);

// An export's path argument in the ANSI code page: false for NULL, an empty path or one of
// MAX_PATH bytes or more.
bool AnsiPathArgument(const char* text, std::wstring& path);

std::wstring Utf8ToWideText(const std::string& text);
std::string WideToUtf8Text(const std::wstring& text);

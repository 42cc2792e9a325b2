/*
 * Converts text by way of UTF-16 and creates chains of folders. The public conversions only choose
 * the code pages for two workers that measure before they write, and Recode joins both for narrow
 * to narrow. MakeParentDirs cuts off the file name and hands the folder part to MakeDirs; its wide
 * form converts to ANSI first.
 */
#include "TextHelpers.h"

#include <windows.h>

#include <string.h>

namespace {

constexpr size_t kPathBuffer = 260;

// Narrow -> UTF-16: measure first, then write only when it fits. The source's length plus
// one is passed so that the terminator is converted too.
bool NarrowToWide(UINT codePage, const char* text, wchar_t* out, size_t outCount)
{
    if (!text || !out || outCount == 0)
        return false;
    const size_t length = strlen(text) + 1;
    // The API takes the length as an int.
    if (length > 0x7FFFFFFF)
        return false;
    const int needed = MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), nullptr, 0);
    // needed includes the terminator: "abc" needs 4 units, so a buffer of 4 is accepted and one of
    // 3 is refused untouched.
    if (needed <= 0 || static_cast<size_t>(needed) > outCount)
        return false;
    return MultiByteToWideChar(codePage, 0, text, static_cast<int>(length), out, needed) == needed;
}

bool WideToNarrow(UINT codePage, const wchar_t* text, char* out, size_t outSize)
{
    if (!text || !out || outSize == 0)
        return false;
    // With -1 the API reads up to the terminator and counts it, so even an empty text needs 1 byte
    // and 0 can only mean failure.
    const int needed = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || static_cast<size_t>(needed) > outSize)
        return false;
    return WideCharToMultiByte(codePage, 0, text, -1, out, needed, nullptr, nullptr) == needed;
}

bool Recode(UINT from, UINT to, const char* text, char* out, size_t outSize)
{
    // The terminator takes one unit, so a text of up to 2047 units gets through.
    wchar_t wide[kConvertIntermediateUnits];
    return NarrowToWide(from, text, wide, kConvertIntermediateUnits) && WideToNarrow(to, wide, out, outSize);
}

// Copies path into a 260-byte buffer; false when it does not fit.
bool CopyPath(char (&buffer)[kPathBuffer], const char* path)
{
    const size_t length = strlen(path);
    if (length >= kPathBuffer)
        return false;
    memcpy(buffer, path, length + 1);
    return true;
}

// path must be shorter than 260 bytes, which MakeParentDirs has checked; the result of CopyPath is
// not looked at here.
void MakeDirsUpTo(const char* path, char separator)
{
    char copy[kPathBuffer];
    CopyPath(copy, path);
    if (char* last = strrchr(copy, separator)) {
        // Cuts after the separator: "C:\a\b.txt" becomes "C:\a\". At worst last[1] is the
        // terminator itself.
        last[1] = '\0';
        MakeDirs(copy);
    }
}

}  // namespace

bool AnsiToUtf8(const char* text, char* out, size_t outSize) { return Recode(CP_ACP, CP_UTF8, text, out, outSize); }
bool Utf8ToAnsi(const char* text, char* out, size_t outSize) { return Recode(CP_UTF8, CP_ACP, text, out, outSize); }
bool AnsiToWide(const char* text, wchar_t* out, size_t outCount) { return NarrowToWide(CP_ACP, text, out, outCount); }
bool WideToAnsi(const wchar_t* text, char* out, size_t outSize) { return WideToNarrow(CP_ACP, text, out, outSize); }

bool MakeParentDirs(const char* path)
{
    if (!path || strlen(path) >= kPathBuffer)
        return false;
    MakeDirsUpTo(path, '\\');
    MakeDirsUpTo(path, '/');
    // True means that the path was accepted, not that the folders exist.
    return true;
}

bool MakeParentDirs(const wchar_t* path)
{
    if (!path)
        return false;
    char narrow[kPathBuffer];
    // The limit applies to the ANSI bytes, so a path with double-byte characters can be refused
    // below 260 characters.
    if (!WideToAnsi(path, narrow))
        return false;
    return MakeParentDirs(narrow);
}

bool MakeDirs(const char* folderPath)
{
    if (!folderPath)
        return false;
    char copy[kPathBuffer] = {};
    if (!CopyPath(copy, folderPath))
        return false;

    // Grows by one folder per round, because CreateDirectory makes a single level and needs the
    // parent: "C:\a\b" gives "C:\", "C:\a\" and "C:\a\b\".
    char prefix[kPathBuffer] = {};
    size_t used = 0;
    for (const char* piece = copy; *piece;) {
        const char* end = strchr(piece, '\\');
        const size_t length = end ? static_cast<size_t>(end - piece) : strlen(piece);
        if (length > 0) {  // leading or doubled backslashes give empty pieces
            if (used + length + 1 >= kPathBuffer)
                break;  // the rest would not fit the 260-byte prefix
            memcpy(prefix + used, piece, length);
            used += length;
            prefix[used++] = '\\';
            prefix[used] = '\0';
            CreateDirectoryA(prefix, nullptr);
        }
        // Skips the backslash too; after the last piece there is none, and piece lands on the
        // terminator, which ends the loop.
        piece += length + (end ? 1 : 0);
    }
    return true;
}

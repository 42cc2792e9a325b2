// Paths of the zip reader: folders made from entry names and target names, the checks that
// keep them inside their base folder, and entry names as UTF-16.
#pragma once

#include <stddef.h>

// A relative path that stays below the folder it is taken from: no leading separator, no ':'
// (drive letters, streams), no component made only of dots ("." , "..") and no component that
// Windows takes for a device ("CON", "nul", "aux.txt", "COM1", "LPT9.log", ...).
bool IsSafeZipRelativePath(const wchar_t* path);

// A target name that may be written: relative and safe as above, or absolute (a drive "X:"
// followed by a separator, or a leading separator) with no further ':', dot or device component.
bool IsSafeZipTarget(const wchar_t* target);

// Creates the folders of a relative path below base (which ends in a separator), parents
// first; each prefix ending before a backslash or slash, then the whole path. Creation
// failures (the folder exists) are ignored. Returns false, creating nothing, for a NULL
// argument, an unsafe path or one that does not fit 260 characters with base; true for an
// empty path, which creates nothing.
bool EnsureFolders(const wchar_t* base, const wchar_t* path);

// An entry name (ANSI code page) as UTF-16: out is zeroed first and receives at most
// outCount - 1 characters.
void ZipNameToWide(const char* name, wchar_t* out, size_t outCount);
template <size_t N> void ZipNameToWide(const char* name, wchar_t (&out)[N]) { ZipNameToWide(name, out, N); }

// Types shared by the zip archive reader: source and target kinds, result codes and the entry
// records handed to callers.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdint.h>

// What a source or target argument is.
enum ZipSourceKind : int {
    kZipFromHandle = 1,  // an open file HANDLE
    kZipFromFile = 2,    // a UTF-16 file name
    kZipFromMemory = 3,  // a memory block with its length
};

// Result of every reader operation; ZipResultText gives its text. When minizip cannot open an
// archive its own negative code passes through unchanged (-1 I/O failure or no end record,
// -103 inconsistent archive).
using ZipResult = uint32_t;

constexpr ZipResult kZipOk = 0x0;
constexpr ZipResult kZipLastResult = 0x1;  // asks ZipResultText for the last stored result
constexpr ZipResult kZipDupHandleFailed = 0x100;
constexpr ZipResult kZipOpenFileFailed = 0x200;
constexpr ZipResult kZipNoMemory = 0x300;
constexpr ZipResult kZipWriteFailed = 0x400;
constexpr ZipResult kZipEntryNotFound = 0x500;
constexpr ZipResult kZipMoreData = 0x600;
constexpr ZipResult kZipCorrupt = 0x700;
constexpr ZipResult kZipReadFailed = 0x800;
constexpr ZipResult kZipBadArguments = 0x10000;
constexpr ZipResult kZipNotMemoryArchive = 0x20000;
constexpr ZipResult kZipMemoryTooSmall = 0x30000;
constexpr ZipResult kZipPreviousError = 0x40000;
constexpr ZipResult kZipAdditionsEnded = 0x50000;
constexpr ZipResult kZipSizeMismatch = 0x60000;
constexpr ZipResult kZipPartlyUnzipped = 0x70000;
constexpr ZipResult kZipWrongMode = 0x80000;
constexpr ZipResult kZipNotInitialised = 0x1000000;
constexpr ZipResult kZipCannotSeek = 0x2000000;
constexpr ZipResult kZipCannotChange = 0x4000000;
constexpr ZipResult kZipInflateFailed = 0x5000000;

constexpr size_t kZipNameChars = 260;

// One entry of an archive. For a request with index -1, index holds the number of entries and
// everything else is zero.
struct ZipEntryInfo {
    int index;
    char name[kZipNameChars];  // as stored, taken as ANSI code page text, at most 259 bytes
    DWORD attributes;          // Windows file attributes
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    DWORD compressedSize;
    DWORD uncompressedSize;
};

// The same record with the name converted from the ANSI code page (at most 259 characters,
// the rest zero).
struct ZipEntryInfoW {
    int index;
    wchar_t name[kZipNameChars];
    DWORD attributes;
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    DWORD compressedSize;
    DWORD uncompressedSize;
};

// The zip archive interface that callers use: a handle per open archive, entry records, entry
// extraction to a file, a file handle or memory, and result texts.
//
// Every function but OpenZipArchive and IsZipArchiveHandle answers a NULL handle with
// kZipBadArguments and a handle of another kind with kZipWrongMode. OpenZipArchive,
// GetZipEntry, FindZipEntry, UnzipEntry and CloseZipArchive store their result as the
// process-wide last result, which ZipResultText(kZipLastResult, ...) describes; with handles
// on several threads that is whichever call stored last.
#pragma once

#include "ZipTypes.h"

#include <stdint.h>

class ZipReader;

constexpr uint32_t kZipReadingHandle = 1;

struct ZipArchiveRecord {
    uint32_t kind;  // kZipReadingHandle; any other value is a handle of another mode
    ZipReader* reader;
};
using ZipArchiveHandle = ZipArchiveRecord*;

// length counts only for a memory source. NULL on failure; the last result says why.
ZipArchiveHandle OpenZipArchive(const void* source, unsigned length, ZipSourceKind kind);
// index -1 gives the number of entries in info->index and zeros elsewhere. The UTF-16 form
// fills the caller's record only on success.
ZipResult GetZipEntry(ZipArchiveHandle handle, int index, ZipEntryInfo* info);
ZipResult GetZipEntry(ZipArchiveHandle handle, int index, ZipEntryInfoW* info);
// Exact or ASCII case-insensitive match of the whole stored name; *index is -1 when missing.
ZipResult FindZipEntry(ZipArchiveHandle handle, const wchar_t* name, bool ignoreCase, int* index,
                       ZipEntryInfo* info);
ZipResult FindZipEntry(ZipArchiveHandle handle, const wchar_t* name, bool ignoreCase, int* index,
                       ZipEntryInfoW* info);
// target after kind: a HANDLE (left open), a UTF-16 file name (relative folders are made
// below the current directory of the open), or a memory block of length bytes. A memory
// extraction fills the block from its start on each call and answers kZipMoreData while
// bytes came, then kZipOk once the entry is complete: the call that delivers the last bytes
// still answers kZipMoreData.
ZipResult UnzipEntry(ZipArchiveHandle handle, int index, const void* target, unsigned length, ZipSourceKind kind);
// Frees the reader and the handle.
ZipResult CloseZipArchive(ZipArchiveHandle handle);
// True for a reading handle; false for NULL.
bool IsZipArchiveHandle(ZipArchiveHandle handle);
// Copies at most size - 1 characters of the code's text and a terminator (nothing for a NULL
// buffer or size 0); returns the text's full length.
unsigned ZipResultText(ZipResult code, char* buffer, unsigned size);

// Extracts one entry, found by its exact name, from the archive file to target, creating the
// target's folders and replacing a read-only target; the new file is left writable.
bool ExtractZipEntry(const wchar_t* zip, const wchar_t* entry, const wchar_t* target);
// The same with paths in the ANSI code page.
bool ExtractZipEntryAnsi(const char* zip, const char* entry, const char* target);

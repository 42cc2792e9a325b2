// The reader behind a zip archive handle: minizip's unz interface over a ZipByteSource, with
// a one-entry cache of entry records and at most one entry open for reading (a memory
// extraction keeps its entry open between calls; every other operation closes it first).
#pragma once

#include "ZipTypes.h"

struct ZipByteSource;

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Once per reader: opens the archive and fixes the base folder (the current directory).
    ZipResult AttachArchive(const void* source, unsigned length, ZipSourceKind kind);
    // index -1 gives the number of entries in info->index.
    ZipResult ReadEntryInfo(int index, ZipEntryInfo* info);
    // index and info may be NULL; when the entry is missing *index is -1.
    ZipResult LocateEntry(const wchar_t* name, bool ignoreCase, int* index, ZipEntryInfo* info);
    // target: a HANDLE, a UTF-16 file name or a memory block of length bytes, after kind.
    ZipResult ExtractEntryTo(int index, const void* target, unsigned length, ZipSourceKind kind);
    ZipResult DetachArchive();

private:
    int EntryCount() const;
    ZipResult PositionOn(int index);
    ZipResult CheckExtractable();
    void CloseCurrentEntry();
    ZipResult ExtractToMemory(int index, void* block, unsigned length);
    ZipResult ExtractToFile(int index, const void* target, ZipSourceKind kind);
    bool CopyCurrentEntry(HANDLE out);

    void* zip_ = nullptr;                // minizip's unzFile
    ZipByteSource* source_ = nullptr;    // owned by minizip while the archive is open
    int currentEntry_ = -1;
    ZipEntryInfo cached_ = {};
    int cachedIndex_ = -1;
    wchar_t baseFolder_[kZipNameChars] = {};
};

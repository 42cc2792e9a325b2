// The byte source beneath minizip: an archive behind a file handle, in a named file or in a
// memory block. Positions it reports, and seeks from the start, are relative to the position
// the source was made at, so an archive can begin inside a file.
//
// A file source reads through a buffer of its own: a seek only moves the source's position,
// and small reads (minizip reads headers one byte at a time) are served from the buffer. Once a
// read has met the end of a disk file, reads there return nothing without asking the file.
//
// A source can also show minizip a view of the archive in place of its bytes: pad zero bytes,
// then the archive up to the end of its central directory, then an end record of its own. So
// archives that minizip's own search would miss (a long comment, bytes between the central
// directory and the end record, no entries at all) reach it in the plain layout it reads.
#pragma once

#include "ZipTypes.h"

#include <windows.h>

#include <stdint.h>

#include <memory>

struct ZipByteSource {
    bool isFile = false;     // handle and file-name sources
    bool seekable = true;    // a file source: GetFileType says FILE_TYPE_DISK; memory: always
    HANDLE file = INVALID_HANDLE_VALUE;  // owned
    bool readError = false;  // a ReadFile call failed
    uint64_t startOffset = 0;  // file position when the source was made (0 when not seekable)

    const unsigned char* memory = nullptr;  // borrowed
    uint32_t memoryLength = 0;
    uint32_t memoryPosition = 0;

    // A file source's position and read buffer; positions are absolute in the file.
    uint64_t position = 0;
    std::unique_ptr<unsigned char[]> buffer;
    uint64_t bufferStart = 0;
    uint32_t bufferFill = 0;
    uint64_t fileEnd = UINT64_MAX;  // absolute end of a disk file, once a read met it

    // The view, when one is set; positions below are the view's.
    bool hasView = false;
    uint32_t viewPad = 0;
    uint32_t viewDataEnd = 0;           // archive bytes shown, from the source's start
    unsigned char viewTail[22] = {};    // the end record shown behind them
    uint64_t viewPosition = 0;
};

constexpr uint32_t kByteSourceBufferSize = 64 * 1024;

// Results of ByteSourceSeek besides 0.
constexpr int kByteSourceBadOrigin = 19;
constexpr int kByteSourceUnseekable = 29;

// kind 1: duplicates the handle (same access); kind 2: opens the named file for reading;
// kind 3: borrows the block of length bytes. NULL on failure, with *result saying why.
ZipByteSource* OpenByteSource(const void* source, unsigned length, ZipSourceKind kind, ZipResult* result);
// Closes a file source's handle and frees the record: 0, or -1 for NULL.
int CloseByteSource(ZipByteSource* source);
// The read-error flag of a file source; false for memory.
bool ByteSourceFailed(const ZipByteSource* source);
// Position relative to the start offset; 0 for an unseekable file.
long ByteSourceTell(const ZipByteSource* source);
// origin 0 from the start, 1 from the position, 2 from the end. A file gives 19 for any other
// origin and 29 when unseekable; memory ignores other origins. Otherwise 0.
int ByteSourceSeek(ZipByteSource* source, unsigned long offset, int origin);
// Reads size x count bytes at most; returns the whole items read.
unsigned ByteSourceRead(ZipByteSource* source, void* buffer, unsigned size, unsigned count);
// Shows minizip pad zero bytes, the source's first dataEnd bytes and the 22-byte end record,
// from position 0; Tell, Seek and Read then work on that view.
void ByteSourceSetView(ZipByteSource* source, uint32_t pad, uint32_t dataEnd, const unsigned char (&endRecord)[22]);

// Finding an archive's end-of-central-directory record and its central directory as Android's
// and Python's readers do: the record anywhere in the last 64 KiB + 22 bytes, the directory at
// its recorded offset (bytes may follow it before the record) or right in front of the record
// (data in front of the archive). The byte source then shows minizip that layout without the
// comment, which minizip's own search handles.
#pragma once

#include <stdint.h>

struct ZipByteSource;

struct ZipEndRecord {
    enum class Kind {
        kNone,      // no record whose comment fits the file
        kPlain,     // its central directory was found: the view below applies
        kZip64,     // minizip reads those itself
        kBroken,    // spanned, or its central directory is nowhere
    };
    Kind kind = Kind::kNone;
    uint32_t pad = 0;     // zero bytes shown in front (an empty archive's record at offset 0)
    uint32_t dataEnd = 0;  // the end of the central directory
    unsigned char record[22] = {};  // the record as shown: comment length 0
};

// Reads the source's tail; the source's position is at its start afterwards.
ZipEndRecord FindEndRecord(ZipByteSource* source);

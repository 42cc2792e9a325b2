#include "ZipReader.h"

#include "ScopedWin.h"
#include "TextHelpers.h"
#include "ZipByteSource.h"
#include "ZipEndRecord.h"
#include "ZipPaths.h"
#include "ZipTimes.h"

#include <ioapi.h>
#include <unzip.h>

#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr unsigned kCopyPiece = 16384;
constexpr size_t kLocateNameUnits = 256;  // names this long or longer are not looked for

unzFile Zip(void* zip) { return static_cast<unzFile>(zip); }
ZipByteSource* Source(voidpf stream) { return static_cast<ZipByteSource*>(stream); }

// minizip's I/O table over the byte source. open hands back the source already made.
voidpf OpenCallback(voidpf opaque, const char*, int) { return opaque; }
uLong ReadCallback(voidpf, voidpf stream, void* buffer, uLong size)
{
    return ByteSourceRead(Source(stream), buffer, 1, size);
}
uLong WriteCallback(voidpf, voidpf, const void*, uLong) { return 0; }
long TellCallback(voidpf, voidpf stream) { return ByteSourceTell(Source(stream)); }
long SeekCallback(voidpf, voidpf stream, uLong offset, int origin)
{
    return ByteSourceSeek(Source(stream), offset, origin);
}
int CloseCallback(voidpf, voidpf stream) { return CloseByteSource(Source(stream)); }
int ErrorCallback(voidpf, voidpf stream) { return ByteSourceFailed(Source(stream)) ? 1 : 0; }

// External attributes: the upper half is the Unix mode, the lower half the DOS attributes.
DWORD ToWindowsAttributes(uLong external)
{
    const uLong dos = external & 0xFFFF;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if ((external & 0x40000000) || (dos & 0x10))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (dos & 0x20)
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
    if (dos & 0x02)
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (!(external & 0x00800000) || (dos & 0x01))  // no Unix owner-write bit, or DOS read-only
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (dos & 0x04)
        attributes |= FILE_ATTRIBUTE_SYSTEM;
    return attributes;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder part of a relative target (before its last separator) below the base folder.
// An absolute target's folders are the caller's to make.
bool EnsureTargetFolders(const wchar_t* base, const wchar_t* target)
{
    const wchar_t* last = nullptr;
    for (const wchar_t* p = target; *p; ++p)
        if (IsSeparator(*p))
            last = p;
    if (!last || IsSeparator(target[0]) || (target[0] && target[1] == L':'))
        return true;
    const size_t length = static_cast<size_t>(last - target);
    wchar_t folder[kZipNameChars];
    if (length >= kZipNameChars)
        return false;
    wmemcpy(folder, target, length);
    folder[length] = L'\0';
    return EnsureFolders(base, folder);
}

}  // namespace

ZipReader::~ZipReader()
{
    DetachArchive();
}

ZipResult ZipReader::AttachArchive(const void* source, unsigned length, ZipSourceKind kind)
{
    if (zip_ || currentEntry_ != -1)
        return kZipNotInitialised;

    // The base folder is the current directory and one backslash; when that does not fit 260
    // characters it stays empty and folders are made relative to the current directory.
    wchar_t current[kZipNameChars];
    const DWORD currentLength = GetCurrentDirectoryW(kZipNameChars, current);
    baseFolder_[0] = L'\0';
    if (currentLength > 0 && currentLength + 1 < kZipNameChars) {
        wmemcpy(baseFolder_, current, currentLength);
        baseFolder_[currentLength] = L'\\';
        baseFolder_[currentLength + 1] = L'\0';
    }

    if (kind == kZipFromHandle && GetFileType(const_cast<void*>(source)) != FILE_TYPE_DISK)
        return kZipCannotSeek;
    ZipResult result = kZipOk;
    ZipByteSource* byteSource = OpenByteSource(source, length, kind, &result);
    if (!byteSource)
        return result;

    // minizip only says whether it could open an archive. Whether an end record was found
    // tells its two failures apart: none (or an unreadable source) is an I/O failure, one that
    // was then refused is an inconsistent archive.
    const ZipEndRecord end = FindEndRecord(byteSource);
    if (end.kind == ZipEndRecord::Kind::kBroken) {
        CloseByteSource(byteSource);
        return static_cast<ZipResult>(UNZ_BADZIPFILE);
    }
    if (end.kind == ZipEndRecord::Kind::kPlain)
        ByteSourceSetView(byteSource, end.pad, end.dataEnd, end.record);
    zlib_filefunc_def functions = {OpenCallback,  ReadCallback,  WriteCallback, TellCallback,
                                   SeekCallback,  CloseCallback, ErrorCallback, byteSource};
    zip_ = unzOpen2("", &functions);  // on failure minizip has closed the source
    if (!zip_)
        return static_cast<ZipResult>(end.kind != ZipEndRecord::Kind::kNone ? UNZ_BADZIPFILE : UNZ_ERRNO);
    source_ = byteSource;
    return kZipOk;
}

ZipResult ZipReader::DetachArchive()
{
    if (zip_) {
        CloseCurrentEntry();
        unzClose(Zip(zip_));
        zip_ = nullptr;
        source_ = nullptr;
    }
    currentEntry_ = -1;
    cachedIndex_ = -1;
    return kZipOk;
}

int ZipReader::EntryCount() const
{
    unz_global_info global = {};
    if (unzGetGlobalInfo(Zip(zip_), &global) != UNZ_OK)
        return 0;
    return static_cast<int>(std::min<uLong>(global.number_entry, 0x7FFFFFFF));
}

void ZipReader::CloseCurrentEntry()
{
    if (currentEntry_ != -1)
        unzCloseCurrentFile(Zip(zip_));
    currentEntry_ = -1;
}

// Moves minizip's current entry to index: from the first entry when index lies behind it,
// then one step at a time.
ZipResult ZipReader::PositionOn(int index)
{
    unz_file_pos position = {};
    uLong current = 0;
    if (unzGetFilePos(Zip(zip_), &position) != UNZ_OK || static_cast<uLong>(index) < position.num_of_file) {
        if (unzGoToFirstFile(Zip(zip_)) != UNZ_OK)
            return kZipCorrupt;
    } else {
        current = position.num_of_file;
    }
    for (; current < static_cast<uLong>(index); ++current)
        if (unzGoToNextFile(Zip(zip_)) != UNZ_OK)
            return kZipCorrupt;
    return kZipOk;
}

// minizip passes encrypted entries and method 12 on as if they were plain data.
ZipResult ZipReader::CheckExtractable()
{
    unz_file_info info = {};
    if (unzGetCurrentFileInfo(Zip(zip_), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return kZipCorrupt;
    if ((info.flag & 1) || (info.compression_method != 0 && info.compression_method != Z_DEFLATED))
        return kZipCorrupt;
    return kZipOk;
}

ZipResult ZipReader::ReadEntryInfo(int index, ZipEntryInfo* info)
{
    if (!zip_)
        return kZipNotInitialised;
    const int count = EntryCount();
    if (!info || index < -1 || index >= count)
        return kZipBadArguments;
    CloseCurrentEntry();
    if (index != -1 && index == cachedIndex_) {
        *info = cached_;
        return kZipOk;
    }
    if (index == -1) {
        *info = ZipEntryInfo{};
        info->index = count;
        return kZipOk;
    }

    const ZipResult positioned = PositionOn(index);
    if (positioned != kZipOk)
        return positioned;
    ZipEntryInfo record = {};
    unz_file_info entry = {};
    if (unzGetCurrentFileInfo(Zip(zip_), &entry, record.name, kZipNameChars - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return kZipCorrupt;

    // The local header's extra field holds the "UT" times; opening the entry checks the local
    // header against the central record. minizip's own reading of the field forgets the bytes
    // in front of the archive, so it is read through the source, just before the data.
    if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK)
        return kZipCorrupt;
    const int extraSize = unzGetLocalExtrafield(Zip(zip_), nullptr, 0);
    const ZPOS64_T dataStart = unzGetCurrentFileZStreamPos64(Zip(zip_));
    unzCloseCurrentFile(Zip(zip_));
    if (extraSize < 0 || dataStart < static_cast<ZPOS64_T>(extraSize))
        return kZipCorrupt;
    std::unique_ptr<unsigned char[]> extra(new (std::nothrow) unsigned char[extraSize > 0 ? extraSize : 1]);
    if (!extra)
        return kZipNoMemory;
    if (extraSize > 0) {
        const ZPOS64_T extraStart = dataStart - static_cast<ZPOS64_T>(extraSize);
        if (extraStart > 0xFFFFFFFFu || ByteSourceSeek(source_, static_cast<unsigned long>(extraStart), 0) != 0)
            return kZipReadFailed;
        if (ByteSourceRead(source_, extra.get(), 1, static_cast<unsigned>(extraSize)) !=
            static_cast<unsigned>(extraSize))
            return kZipReadFailed;
    }

    record.index = index;
    record.attributes = ToWindowsAttributes(entry.external_fa);
    // Writers such as Java's set no attributes on folders: the name's trailing slash says it.
    const size_t nameLength = strlen(record.name);
    if (nameLength > 0 && record.name[nameLength - 1] == '/')
        record.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    SetDosTimes(static_cast<uint32_t>(entry.dosDate), &record);
    ApplyExtendedTimes(extra.get(), static_cast<size_t>(extraSize), &record);
    record.compressedSize = static_cast<DWORD>(entry.compressed_size);
    record.uncompressedSize = static_cast<DWORD>(entry.uncompressed_size);

    cached_ = record;
    cachedIndex_ = index;
    *info = record;
    return kZipOk;
}

ZipResult ZipReader::LocateEntry(const wchar_t* name, bool ignoreCase, int* index, ZipEntryInfo* info)
{
    if (!zip_)
        return kZipNotInitialised;
    // Two bytes per unit hold any shorter name in a double-byte code page.
    char narrow[kLocateNameUnits * 2];
    bool found = name && wcslen(name) < kLocateNameUnits && WideToAnsi(name, narrow);
    if (found) {
        unz_file_pos position = {};
        if (unzGetFilePos(Zip(zip_), &position) != UNZ_OK)
            unzGoToFirstFile(Zip(zip_));  // minizip searches only from a valid current entry
        found = unzLocateFile(Zip(zip_), narrow, ignoreCase ? 2 : 1) == UNZ_OK;
    }
    if (!found) {
        if (index)
            *index = -1;
        if (info) {
            *info = ZipEntryInfo{};
            info->index = -1;
        }
        return kZipEntryNotFound;
    }

    CloseCurrentEntry();
    unz_file_pos position = {};
    unzGetFilePos(Zip(zip_), &position);
    const int at = static_cast<int>(position.num_of_file);
    if (index)
        *index = at;
    return info ? ReadEntryInfo(at, info) : kZipOk;
}

ZipResult ZipReader::ExtractEntryTo(int index, const void* target, unsigned length, ZipSourceKind kind)
{
    if (!zip_)
        return kZipNotInitialised;
    switch (kind) {
    case kZipFromMemory:
        return ExtractToMemory(index, const_cast<void*>(target), length);
    case kZipFromHandle:
    case kZipFromFile:
        return ExtractToFile(index, target, kind);
    }
    return kZipBadArguments;
}

// Fills the block from the start with the entry's next bytes: kZipMoreData while bytes came,
// kZipOk once the entry is complete and its CRC matched.
ZipResult ZipReader::ExtractToMemory(int index, void* block, unsigned length)
{
    if (!block || length == 0)
        return kZipBadArguments;
    if (index < 0 || index != currentEntry_) {
        // Asking for another entry ends the one under way, even when the index is refused.
        CloseCurrentEntry();
        if (index < 0 || index >= EntryCount())
            return kZipBadArguments;
        ZipResult result = PositionOn(index);
        if (result == kZipOk)
            result = CheckExtractable();
        if (result != kZipOk)
            return result;
        if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK)
            return kZipCorrupt;
        currentEntry_ = index;
    }
    const int read = unzReadCurrentFile(Zip(zip_), block, std::min(length, 0x40000000u));
    if (read > 0)
        return kZipMoreData;
    // minizip reports a short entry as its end and a CRC mismatch only when the entry closes.
    const bool complete = read == 0 && unzeof(Zip(zip_)) == 1;
    const int closed = unzCloseCurrentFile(Zip(zip_));
    currentEntry_ = -1;
    return complete && closed == UNZ_OK ? kZipOk : kZipInflateFailed;
}

ZipResult ZipReader::ExtractToFile(int index, const void* target, ZipSourceKind kind)
{
    CloseCurrentEntry();
    if (index < 0 || index >= EntryCount() || !target || target == INVALID_HANDLE_VALUE)
        return kZipBadArguments;
    // An entry that cannot be read creates no target.
    ZipEntryInfo info;
    ZipResult result = ReadEntryInfo(index, &info);
    if (result == kZipOk)
        result = PositionOn(index);
    if (result != kZipOk)
        return result;

    if (info.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (kind == kZipFromHandle)
            return kZipOk;
        // The entry's own name, whatever the target says; a name leaving the base is skipped.
        wchar_t name[kZipNameChars];
        ZipNameToWide(info.name, name);
        return EnsureFolders(baseFolder_, name) ? kZipOk : kZipOpenFileFailed;
    }
    result = CheckExtractable();
    if (result != kZipOk)
        return result;

    ScopedFile created;
    HANDLE out = const_cast<void*>(target);
    if (kind == kZipFromFile) {
        const auto* path = static_cast<const wchar_t*>(target);
        if (!IsSafeZipTarget(path) || !EnsureTargetFolders(baseFolder_, path))
            return kZipOpenFileFailed;
        created.Reset(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, info.attributes, nullptr));
        if (!created)
            return kZipOpenFileFailed;
        out = created.Get();
    }

    const bool copied = CopyCurrentEntry(out);
    if (copied && GetFileType(out) == FILE_TYPE_DISK)
        SetFileTime(out, &info.creationTime, &info.accessTime, &info.modificationTime);
    return copied ? kZipOk : kZipWriteFailed;
}

// Copies the current entry in pieces; false after a read, inflate, write or CRC failure, or
// when the entry's data ended before its size.
bool ZipReader::CopyCurrentEntry(HANDLE out)
{
    if (unzOpenCurrentFile(Zip(zip_)) != UNZ_OK)
        return false;
    char piece[kCopyPiece];
    bool failed = false;
    for (;;) {
        const int read = unzReadCurrentFile(Zip(zip_), piece, kCopyPiece);
        if (read == 0)
            break;
        DWORD written = 0;
        if (read < 0 || !WriteFile(out, piece, static_cast<DWORD>(read), &written, nullptr) ||
            written != static_cast<DWORD>(read)) {
            failed = true;
            break;
        }
    }
    if (!failed && unzeof(Zip(zip_)) != 1)
        failed = true;
    if (unzCloseCurrentFile(Zip(zip_)) != UNZ_OK)
        failed = true;
    return !failed;
}

#include "ZipByteSource.h"

#include <string.h>

#include <algorithm>
#include <new>

namespace {

// Takes over the handle; NULL (handle closed) when memory runs out.
ZipByteSource* MakeFileSource(HANDLE file)
{
    auto* source = new (std::nothrow) ZipByteSource;
    unsigned char* buffer = new (std::nothrow) unsigned char[kByteSourceBufferSize];
    if (!source || !buffer) {
        delete source;
        delete[] buffer;
        CloseHandle(file);
        return nullptr;
    }
    source->buffer.reset(buffer);
    source->isFile = true;
    source->file = file;
    source->seekable = GetFileType(file) == FILE_TYPE_DISK;
    if (source->seekable) {
        LARGE_INTEGER zero = {};
        LARGE_INTEGER current = {};
        // When the query fails, startOffset keeps its default of 0 and positions count from the
        // beginning of the file.
        if (SetFilePointerEx(file, zero, &current, FILE_CURRENT))
            source->startOffset = static_cast<uint64_t>(current.QuadPart);
    }
    source->position = source->startOffset;
    return source;
}

// Reads at the source's position into out. The pointer is set each time: a duplicated handle
// shares it with the caller's handle, which may have moved it since.
bool ReadAtPosition(ZipByteSource* source, unsigned char* out, uint32_t size, DWORD* got)
{
    *got = 0;
    // An unseekable source delivers bytes in arrival order, so position then merely counts what
    // has been consumed.
    if (source->seekable) {
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(source->position);
        if (!SetFilePointerEx(source->file, to, nullptr, FILE_BEGIN)) {
            source->readError = true;
            return false;
        }
    }
    if (!ReadFile(source->file, out, size, got, nullptr)) {
        source->readError = true;
        return false;
    }
    return true;
}

// A short read of a disk file ends where the file ends; a pipe may just have no more yet.
void NoteEnd(ZipByteSource* source, uint64_t end)
{
    if (source->seekable)
        source->fileEnd = end;
}

uint32_t ReadFromFile(ZipByteSource* source, unsigned char* out, uint32_t wanted)
{
    uint32_t done = 0;
    while (done < wanted) {
        const uint64_t bufferEnd = source->bufferStart + source->bufferFill;
        if (source->position >= source->bufferStart && source->position < bufferEnd) {
            const uint32_t offset = static_cast<uint32_t>(source->position - source->bufferStart);
            const uint32_t n = std::min(source->bufferFill - offset, wanted - done);
            memcpy(out + done, source->buffer.get() + offset, n);
            done += n;
            source->position += n;
            continue;
        }
        if (source->position >= source->fileEnd)
            break;
        DWORD got = 0;
        const uint32_t rest = wanted - done;
        if (rest >= kByteSourceBufferSize) {  // large reads go straight to the caller
            if (!ReadAtPosition(source, out + done, rest, &got))
                break;
            done += got;
            source->position += got;
            if (got < rest)
                NoteEnd(source, source->position);
            if (got == 0)
                break;
            continue;
        }
        if (!ReadAtPosition(source, source->buffer.get(), kByteSourceBufferSize, &got))
            break;
        source->bufferStart = source->position;
        source->bufferFill = got;
        if (got < kByteSourceBufferSize)
            NoteEnd(source, source->position + got);
        if (got == 0)
            break;
    }
    return done;
}

uint32_t ReadFromMemory(ZipByteSource* source, unsigned char* out, uint32_t wanted)
{
    // A seek may leave the position beyond the block, and the subtraction below would then wrap to
    // a huge count.
    if (source->memoryPosition >= source->memoryLength)
        return 0;
    const uint32_t n = std::min(wanted, source->memoryLength - source->memoryPosition);
    memcpy(out, source->memory + source->memoryPosition, n);
    source->memoryPosition += n;
    return n;
}

long RawTell(const ZipByteSource* source)
{
    if (!source->isFile)
        return static_cast<long>(source->memoryPosition);
    if (!source->seekable)
        return 0;
    return static_cast<long>(source->position - source->startOffset);
}

int RawSeek(ZipByteSource* source, unsigned long offset, int origin)
{
    if (!source->isFile) {
        const uint32_t by = static_cast<uint32_t>(offset);
        if (origin == 0)
            source->memoryPosition = by;
        else if (origin == 1)
            source->memoryPosition += by;
        else if (origin == 2)
            source->memoryPosition = source->memoryLength + by;
        return 0;
    }
    if (!source->seekable)
        return kByteSourceUnseekable;

    // As SetFilePointer: the distance is signed except from the start, and a move before the
    // beginning of the file leaves the position where it was.
    const int64_t signedBy = static_cast<int32_t>(static_cast<uint32_t>(offset));
    int64_t to = 0;
    if (origin == 0) {
        to = static_cast<int64_t>(source->startOffset + static_cast<uint32_t>(offset));
    } else if (origin == 1) {
        to = static_cast<int64_t>(source->position) + signedBy;
    } else if (origin == 2) {
        LARGE_INTEGER size = {};
        if (!GetFileSizeEx(source->file, &size))
            return 0;
        to = size.QuadPart + signedBy;
    } else {
        return kByteSourceBadOrigin;
    }
    if (to >= 0)
        source->position = static_cast<uint64_t>(to);
    return 0;
}

uint32_t RawRead(ZipByteSource* source, unsigned char* out, uint32_t wanted)
{
    return source->isFile ? ReadFromFile(source, out, wanted) : ReadFromMemory(source, out, wanted);
}

uint64_t ViewEnd(const ZipByteSource* source)
{
    return static_cast<uint64_t>(source->viewPad) + source->viewDataEnd + sizeof source->viewTail;
}

uint32_t ReadView(ZipByteSource* source, unsigned char* out, uint32_t wanted)
{
    const uint64_t dataStart = source->viewPad;
    const uint64_t dataEnd = dataStart + source->viewDataEnd;
    const uint64_t viewEnd = ViewEnd(source);
    uint32_t done = 0;
    while (done < wanted && source->viewPosition < viewEnd) {
        const uint64_t at = source->viewPosition;
        const uint64_t left = wanted - done;
        uint32_t n = 0;
        if (at < dataStart) {
            n = static_cast<uint32_t>(std::min(left, dataStart - at));
            memset(out + done, 0, n);
        } else if (at < dataEnd) {
            n = static_cast<uint32_t>(std::min(left, dataEnd - at));
            if (RawSeek(source, static_cast<unsigned long>(at - dataStart), 0) != 0)
                break;
            n = RawRead(source, out + done, n);
            if (n == 0)
                break;
        } else {
            n = static_cast<uint32_t>(std::min(left, viewEnd - at));
            memcpy(out + done, source->viewTail + (at - dataEnd), n);
        }
        done += n;
        source->viewPosition += n;
    }
    return done;
}

}  // namespace

ZipByteSource* OpenByteSource(const void* source, unsigned length, ZipSourceKind kind, ZipResult* result)
{
    *result = kZipOk;
    switch (kind) {
    case kZipFromHandle: {
        HANDLE copy = nullptr;
        // The duplicate has a lifetime of its own, so closing the source leaves the caller's
        // handle open.
        if (!DuplicateHandle(GetCurrentProcess(), const_cast<void*>(source), GetCurrentProcess(), &copy, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
            *result = kZipDupHandleFailed;
            return nullptr;
        }
        ZipByteSource* made = MakeFileSource(copy);
        *result = made ? kZipOk : kZipNoMemory;
        return made;
    }
    case kZipFromFile: {
        if (!source) {
            *result = kZipBadArguments;
            return nullptr;
        }
        // Sharing only for reading keeps others from opening the file for writing while the source
        // exists.
        HANDLE file = CreateFileW(static_cast<const wchar_t*>(source), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            *result = kZipOpenFileFailed;
            return nullptr;
        }
        ZipByteSource* made = MakeFileSource(file);
        *result = made ? kZipOk : kZipNoMemory;
        return made;
    }
    case kZipFromMemory: {
        if (!source) {
            *result = kZipBadArguments;
            return nullptr;
        }
        auto* memory = new (std::nothrow) ZipByteSource;
        if (!memory) {
            *result = kZipNoMemory;
            return nullptr;
        }
        // The block is not copied, so it must stay valid and unchanged for as long as the source
        // is read.
        memory->memory = static_cast<const unsigned char*>(source);
        memory->memoryLength = length;
        return memory;
    }
    }
    *result = kZipBadArguments;
    return nullptr;
}

int CloseByteSource(ZipByteSource* source)
{
    if (!source)
        return -1;
    if (source->isFile)
        CloseHandle(source->file);
    // This frees the read buffer too, through its unique_ptr; a memory block remains the caller's.
    delete source;
    return 0;
}

bool ByteSourceFailed(const ZipByteSource* source)
{
    // Nothing here clears the flag once it is set, and reaching the end of the file does not set
    // it.
    return source->isFile && source->readError;
}


long ByteSourceTell(const ZipByteSource* source)
{
    return source->hasView ? static_cast<long>(source->viewPosition) : RawTell(source);
}

int ByteSourceSeek(ZipByteSource* source, unsigned long offset, int origin)
{
    if (!source->hasView)
        return RawSeek(source, offset, origin);
    const int64_t signedBy = static_cast<int32_t>(static_cast<uint32_t>(offset));
    int64_t to = 0;
    if (origin == 0)
        to = static_cast<uint32_t>(offset);
    else if (origin == 1)
        to = static_cast<int64_t>(source->viewPosition) + signedBy;
    else if (origin == 2)
        to = static_cast<int64_t>(ViewEnd(source)) + signedBy;
    else
        return source->isFile ? kByteSourceBadOrigin : 0;
    if (to >= 0)
        source->viewPosition = static_cast<uint64_t>(to);
    return 0;
}

unsigned ByteSourceRead(ZipByteSource* source, void* buffer, unsigned size, unsigned count)
{
    if (size == 0)
        return 0;
    const uint64_t bytes = static_cast<uint64_t>(size) * count;
    const uint32_t wanted = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
    auto* out = static_cast<unsigned char*>(buffer);
    const uint32_t got = source->hasView ? ReadView(source, out, wanted) : RawRead(source, out, wanted);
    return got / size;
}

void ByteSourceSetView(ZipByteSource* source, uint32_t pad, uint32_t dataEnd, const unsigned char (&endRecord)[22])
{
    source->hasView = true;
    source->viewPad = pad;
    source->viewDataEnd = dataEnd;
    memcpy(source->viewTail, endRecord, sizeof source->viewTail);
    source->viewPosition = 0;
}

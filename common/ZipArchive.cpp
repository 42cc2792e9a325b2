/*
 * Puts a set of handle-based functions over ZipReader. The calls that take an archive check the
 * handle, let the reader do the work and record the outcome in one process-wide variable, which
 * ZipResultText can later turn into text. A handle begins with OpenZipArchive and ends with
 * CloseZipArchive, which frees the reader and the record. ExtractZipEntry runs the whole sequence
 * for a single entry: open, find, unzip, close.
 */
#include "ZipArchive.h"

#include "TextHelpers.h"
#include "ZipPaths.h"
#include "ZipReader.h"

#include <sys/stat.h>
#include <wchar.h>

#include <string.h>

#include <atomic>
#include <new>

namespace {

struct ResultText {
    ZipResult code;
    const char* text;
};

const ResultText kResultTexts[] = {
    {kZipOk, "Success"},
    {kZipDupHandleFailed, "Culdn't duplicate handle"},
    {kZipOpenFileFailed, "Couldn't create/open file"},
    {kZipNoMemory, "Failed to allocate memory"},
    {kZipWriteFailed, "Error writing to file"},
    {kZipEntryNotFound, "File not found in the zipfile"},
    {kZipMoreData, "Still more data to unzip"},
    {kZipCorrupt, "Zipfile is corrupt or not a zipfile"},
    {kZipReadFailed, "Error reading file"},
    {kZipBadArguments, "Caller: faulty arguments"},
    {kZipNotMemoryArchive, "Caller: can only get memory of a memory zipfile"},
    {kZipMemoryTooSmall, "Caller: not enough space allocated for memory zipfile"},
    {kZipPreviousError, "Caller: there was a previous error"},
    {kZipAdditionsEnded, "Caller: additions to the zip have already been ended"},
    {kZipSizeMismatch, "Zip-bug: the anticipated size turned out wrong"},
    {kZipPartlyUnzipped, "Caller: the file had already been partially unzipped"},
    {kZipWrongMode, "Caller: mixing creation and opening of zip"},
    {kZipNotInitialised, "Zip-bug: internal initialisation not completed"},
    {kZipCannotSeek, "Zip-bug: trying to seek the unseekable"},
    {kZipCannotChange, "Zip-bug: tried to change mind, but not allowed"},
    {kZipInflateFailed, "Zip-bug: an internal error during flation"},
};

// Unsynchronised in meaning (the last store wins), atomic only so that it is no data race.
std::atomic<ZipResult> lastResult{kZipOk};

// Hands its argument back so that callers can record and return in one expression. A success also
// overwrites an earlier failure, so the text of a failure has to be fetched before the next call,
// on whatever thread.
ZipResult Store(ZipResult result)
{
    lastResult.store(result, std::memory_order_relaxed);
    return result;
}

// Reads the record behind the handle, so it can tell a null handle or another kind, but not one
// that was already closed: that memory is gone. It records nothing itself; callers pass its answer
// to Store.
ZipResult CheckHandle(ZipArchiveHandle handle)
{
    if (!handle)
        return kZipBadArguments;
    if (handle->kind != kZipReadingHandle)
        return kZipWrongMode;
    return kZipOk;
}

// Only the name changes its encoding; the other fields are carried over as they are.
void CopyToWide(const ZipEntryInfo& from, ZipEntryInfoW* to)
{
    to->index = from.index;
    ZipNameToWide(from.name, to->name);
    to->attributes = from.attributes;
    to->accessTime = from.accessTime;
    to->creationTime = from.creationTime;
    to->modificationTime = from.modificationTime;
    to->compressedSize = from.compressedSize;
    to->uncompressedSize = from.uncompressedSize;
}

}  // namespace

ZipArchiveHandle OpenZipArchive(const void* source, unsigned length, ZipSourceKind kind)
{
    // The nothrow form turns a lack of memory into a result code instead of an exception.
    auto* reader = new (std::nothrow) ZipReader;
    if (!reader) {
        Store(kZipNoMemory);
        return nullptr;
    }
    const ZipResult result = Store(reader->AttachArchive(source, length, kind));
    auto* handle = result == kZipOk ? new (std::nothrow) ZipArchiveRecord{kZipReadingHandle, reader} : nullptr;
    if (!handle) {
        // A null handle has two causes. A failed attach is already recorded and must not be
        // overwritten; only after a good attach does it mean that the record could not be
        // allocated.
        if (result == kZipOk)
            Store(kZipNoMemory);
        // No record owns the reader yet, so it has to be freed here.
        delete reader;
    }
    return handle;
}

ZipResult GetZipEntry(ZipArchiveHandle handle, int index, ZipEntryInfo* info)
{
    const ZipResult checked = CheckHandle(handle);
    if (checked != kZipOk)
        return Store(checked);
    return Store(handle->reader->ReadEntryInfo(index, info));
}

ZipResult GetZipEntry(ZipArchiveHandle handle, int index, ZipEntryInfoW* info)
{
    const ZipResult checked = CheckHandle(handle);
    if (checked != kZipOk)
        return Store(checked);
    ZipEntryInfo narrow;
    const ZipResult result = handle->reader->ReadEntryInfo(index, info ? &narrow : nullptr);
    // On failure the caller's record keeps its previous content.
    if (result == kZipOk)
        CopyToWide(narrow, info);
    return Store(result);
}

ZipResult FindZipEntry(ZipArchiveHandle handle, const wchar_t* name, bool ignoreCase, int* index,
                       ZipEntryInfo* info)
{
    const ZipResult checked = CheckHandle(handle);
    if (checked != kZipOk)
        return Store(checked);
    return Store(handle->reader->LocateEntry(name, ignoreCase, index, info));
}

ZipResult FindZipEntry(ZipArchiveHandle handle, const wchar_t* name, bool ignoreCase, int* index,
                       ZipEntryInfoW* info)
{
    const ZipResult checked = CheckHandle(handle);
    if (checked != kZipOk)
        return Store(checked);
    ZipEntryInfo narrow;
    // info is optional: null is passed on as null, and the copy below is skipped.
    const ZipResult result = handle->reader->LocateEntry(name, ignoreCase, index, info ? &narrow : nullptr);
    if (result == kZipOk && info)
        CopyToWide(narrow, info);
    return Store(result);
}

ZipResult UnzipEntry(ZipArchiveHandle handle, int index, const void* target, unsigned length, ZipSourceKind kind)
{
    const ZipResult checked = CheckHandle(handle);
    if (checked != kZipOk)
        return Store(checked);
    // kind tells the reader how to take target and length; ExtractZipEntry passes a file path with
    // length 0.
    return Store(handle->reader->ExtractEntryTo(index, target, length, kind));
}

ZipResult CloseZipArchive(ZipArchiveHandle handle)
{
    const ZipResult checked = CheckHandle(handle);
    if (checked != kZipOk)
        return Store(checked);
    // The reader and the record are freed even when detaching reports an error, so the handle is
    // dead after this point whatever the result. Only a handle refused by the check above is left
    // alone.
    const ZipResult result = handle->reader->DetachArchive();
    delete handle->reader;
    delete handle;
    return Store(result);
}

// Unlike the other handle calls, this leaves the recorded result unchanged.
bool IsZipArchiveHandle(ZipArchiveHandle handle)
{
    return handle && handle->kind == kZipReadingHandle;
}

// Returns the full length of the text without its terminator, even when the copy is cut: "Success"
// with size 5 writes "Succ" and returns 7. A null buffer or size 0 only measures.
unsigned ZipResultText(ZipResult code, char* buffer, unsigned size)
{
    // kZipLastResult is a request, not an outcome: it is replaced by the recorded result before
    // the lookup.
    if (code == kZipLastResult)
        code = lastResult.load(std::memory_order_relaxed);
    const char* text = "unknown zip result code";
    for (const ResultText& known : kResultTexts)
        if (known.code == code)
            text = known.text;
    const size_t length = strlen(text);
    if (buffer && size > 0) {
        const size_t copied = length < size - 1 ? length : size - 1;
        memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return static_cast<unsigned>(length);
}

bool ExtractZipEntry(const wchar_t* zip, const wchar_t* entry, const wchar_t* target)
{
    // A target that would leave its folder is refused before any folder is made or any file
    // is made writable.
    if (!zip || !entry || !IsSafeZipTarget(target))
        return false;
    // The folders are made before the archive is opened, so they stay behind when a later step
    // fails.
    MakeParentDirs(target);
    ZipArchiveHandle handle = OpenZipArchive(zip, 0, kZipFromFile);
    if (!handle)
        return false;
    // The result of the search is not looked at; an index still at -1 is what marks the entry as
    // not found.
    int index = -1;
    ZipEntryInfoW info;
    FindZipEntry(handle, entry, false, &index, &info);
    if (index == -1) {
        CloseZipArchive(handle);
        return false;
    }
    _wchmod(target, _S_IWRITE);  // an existing read-only target can then be replaced
    // Kept in a local because the handle must still be closed before returning.
    const ZipResult result = UnzipEntry(handle, index, target, 0, kZipFromFile);
    _wchmod(target, _S_IWRITE);  // the new file was made with the entry's attributes
    // Closing records its own result, so after this function kZipLastResult tells how the close
    // went, not the unzip.
    CloseZipArchive(handle);
    return result == kZipOk;
}

bool ExtractZipEntryAnsi(const char* zip, const char* entry, const char* target)
{
    wchar_t wideZip[kZipNameChars];
    wchar_t wideEntry[kZipNameChars];
    wchar_t wideTarget[kZipNameChars];
    // All three texts are converted before anything is touched on disk; a null or overlong one
    // ends the call here.
    if (!AnsiToWide(zip, wideZip) || !AnsiToWide(entry, wideEntry) || !AnsiToWide(target, wideTarget))
        return false;
    return ExtractZipEntry(wideZip, wideEntry, wideTarget);
}

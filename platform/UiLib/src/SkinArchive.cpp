/*
 * Opens a zip archive from memory and unpacks single entries by name. Open copies the bytes, lists
 * the entries and stores a normalised key with the archive index and size of each file. Read turns
 * the requested name into a key the same way and searches that list, so both sides must keep going
 * through Key.
 */
#include "SkinArchive.h"

#include "ResourcePath.h"
#include "TextCodec.h"

#include <string.h>

namespace UiLib {

namespace {

// Strict UTF-8 decoding is tried first, because text in another code page seldom passes it by
// chance, while plain ASCII reads the same either way. The bad line number is of no use here.
std::wstring DecodeEntryName(const char* name)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(name);
    const size_t length = strlen(name);
    std::wstring wide;
    int badLine = 0;
    if (DecodeUtf8(bytes, length, wide, badLine))
        return wide;
    return DecodeAnsi(bytes, length);
}

}  // namespace

std::wstring SkinArchive::Key(LPCTSTR name)
{
    const CDuiString relative = NormaliseRelativeName(name);
    std::wstring key(relative.GetData(), relative.GetLength());
    if (!key.empty())
        CharLowerBuffW(&key[0], static_cast<DWORD>(key.size()));
    return key;
}

std::unique_ptr<SkinArchive> SkinArchive::Open(const void* data, size_t size)
{
    // The upper limit keeps the later cast of size to unsigned lossless.
    if (data == nullptr || size == 0 || size > 0x7FFFFFFF)
        return nullptr;
    std::unique_ptr<SkinArchive> archive(new SkinArchive);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The copy must be in place before the archive is opened, since the handle reads from this
    // buffer; data_ must not be resized afterwards.
    archive->data_.assign(bytes, bytes + size);
    archive->handle_ = OpenZipArchive(archive->data_.data(), static_cast<unsigned>(size), kZipFromMemory);
    if (archive->handle_ == nullptr)
        return nullptr;
    ZipEntryInfo info = {};
    // Index -1 asks for the archive as a whole, and info.index then holds the number of entries.
    // On an early return the destructor closes the handle.
    if (GetZipEntry(archive->handle_, -1, &info) != kZipOk)
        return nullptr;
    const int count = info.index;
    for (int i = 0; i < count; ++i) {
        if (GetZipEntry(archive->handle_, i, &info) != kZipOk)
            return nullptr;
        if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const std::wstring name = DecodeEntryName(info.name);
        // The archive's own index is kept because skipped directories shift positions: with a
        // directory at 0 and a file at 1, entries_[0] holds index 1.
        archive->entries_.push_back({Key(name.c_str()), {i, info.uncompressedSize}});
    }
    return archive;
}

SkinArchive::~SkinArchive()
{
    // Runs before the members are destroyed, so data_ is still there while the handle closes.
    if (handle_ != nullptr)
        CloseZipArchive(handle_);
}

bool SkinArchive::Read(LPCTSTR name, std::vector<BYTE>& bytes) const
{
    bytes.clear();
    const std::wstring key = Key(name);
    // The first match wins if two stored names give the same key.
    for (const auto& entry : entries_) {
        if (entry.first != key)
            continue;
        // One block of the entry's size takes it all; the next call confirms the end.
        const DWORD size = entry.second.second;
        if (size > 256 * 1024 * 1024)
            return false;
        // An empty entry still gets a one-byte buffer to unpack into; the final resize takes that
        // byte away again.
        bytes.resize(size > 0 ? size : 1);
        ZipResult result = UnzipEntry(handle_, entry.second.first, bytes.data(), static_cast<unsigned>(bytes.size()),
                                      kZipFromMemory);
        if (result == kZipMoreData && size > 0)
            result = UnzipEntry(handle_, entry.second.first, bytes.data(), static_cast<unsigned>(bytes.size()),
                                kZipFromMemory);
        if (result != kZipOk) {
            bytes.clear();
            return false;
        }
        bytes.resize(size);
        return true;
    }
    return false;
}

}  // namespace UiLib

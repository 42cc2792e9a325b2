#include "ResourceTable.h"

#include <stdlib.h>

#include <algorithm>

namespace {

constexpr uint16_t kTableChunk = 0x0002;
constexpr uint16_t kPackageChunk = 0x0200;
constexpr uint16_t kTypeChunk = 0x0201;

constexpr uint8_t kTypeFlagSparse = 0x01;
constexpr uint8_t kTypeFlagOffset16 = 0x02;
constexpr uint16_t kEntryFlagComplex = 0x0001;
constexpr uint16_t kEntryFlagCompact = 0x0008;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;

constexpr uint16_t kDensityDefault = 0;
constexpr uint16_t kDensityMedium = 160;
constexpr uint16_t kDensityNone = 0xFFFF;

// The chunk at offset inside parent: its type, header size and size, all checked.
bool ChunkAt(ByteView parent, size_t offset, uint16_t& type, uint16_t& headerSize, ByteView& chunk)
{
    uint32_t size = 0;
    // Since a size is at least 8, the loops that advance by chunk.Size() move forward each time
    // and must end.
    if (!parent.U16(offset, type) || !parent.U16(offset + 2, headerSize) || !parent.U32(offset + 4, size) ||
        headerSize < 8 || size < headerSize || !parent.Has(offset, size))
        return false;
    chunk = parent.Sub(offset, size);
    return true;
}

// Densities compared as the loader prefers them; "none" loses to every real density.
unsigned DensityRank(uint16_t density)
{
    // A default file ranks as 160: it ties with a medium one and loses to 240.
    if (density == kDensityDefault)
        return kDensityMedium;
    if (density == kDensityNone)
        return 0;
    return density;
}

bool EndsWithXml(const std::string& path)
{
    return path.size() >= 4 && _stricmp(path.c_str() + path.size() - 4, ".xml") == 0;
}

}  // namespace

bool ParseAppReference(const std::string& text, uint32_t& id)
{
    // Nine characters are the "@" and eight hex digits, so "@android:..." and shorter numbers drop
    // out here.
    if (text.size() != 9 || text[0] != '@')
        return false;
    char* end = nullptr;
    const unsigned long value = strtoul(text.c_str() + 1, &end, 16);
    // For "@7F01000G" end stops at the "G" and the text is refused. The top byte is the package:
    // 0x01 is Android's own framework and 0 is no package, while 0x7F passes.
    if (*end != '\0' || (value >> 24) == 0x01 || (value >> 24) == 0)
        return false;
    id = static_cast<uint32_t>(value);
    return true;
}

bool ResourceTable::Parse(ByteView all)
{
    // Both results are reset first, so parsing a second table does not mix its values with those
    // of the first.
    values_.clear();
    strings_ = ResStringPool();
    uint16_t type = 0, headerSize = 0;
    ByteView table;
    if (!ChunkAt(all, 0, type, headerSize, table) || type != kTableChunk || headerSize < 12)
        return false;
    bool havePool = false;
    for (size_t at = headerSize; at < table.Size();) {
        ByteView chunk;
        uint16_t chunkHeader = 0;
        if (!ChunkAt(table, at, type, chunkHeader, chunk))
            return false;
        // The first pool at this level is the one that string values index into. Later pools are
        // stepped over, as replacing the first would change what the indexes mean.
        if (type == ResStringPool::kChunkType && !havePool) {
            if (!strings_.Open(chunk))
                return false;
            havePool = true;
        } else if (type == kPackageChunk && !ParsePackage(chunk)) {
            return false;
        }
        at += chunk.Size();
    }
    return havePool;
}

bool ResourceTable::ParsePackage(ByteView package)
{
    uint16_t headerSize = 0;
    uint32_t id = 0;
    // The package id becomes the top byte of each resource id, so a larger one would not fit.
    if (!package.U16(2, headerSize) || !package.U32(8, id) || id > 0xFF)
        return false;
    for (size_t at = headerSize; at < package.Size();) {
        ByteView chunk;
        uint16_t type = 0, chunkHeader = 0;
        if (!ChunkAt(package, at, type, chunkHeader, chunk))
            return false;
        // A package's other chunks, such as its pools of type and key names, are passed over by
        // their size.
        if (type == kTypeChunk && !ParseType(id, chunk))
            return false;
        at += chunk.Size();
    }
    return true;
}

bool ResourceTable::ParseType(uint32_t packageId, ByteView type)
{
    uint16_t headerSize = 0;
    uint8_t typeId = 0, flags = 0;
    uint32_t entryCount = 0, entriesStart = 0, configSize = 0;
    if (!type.U16(2, headerSize) || !type.U8(8, typeId) || !type.U8(9, flags) || !type.U32(12, entryCount) ||
        !type.U32(16, entriesStart) || !type.U32(20, configSize) || typeId == 0 || configSize < 4 ||
        configSize > headerSize || 20u + configSize > headerSize || entriesStart > type.Size())
        return false;

    // The configuration: every byte after its size zero means the default one.
    uint16_t density = 0;
    if (configSize >= 16)
        type.U16(20 + 14, density);
    bool isDefault = true;
    for (size_t i = 4; i < configSize && isDefault; ++i) {
        uint8_t byte = 0;
        type.U8(20 + i, byte);
        isDefault = byte == 0;
    }

    // Each entry needs its slot in the table: a count the chunk cannot hold is refused before
    // anything is read or kept (a product of it could wrap).
    const size_t tableAt = headerSize;
    const size_t width = (flags & kTypeFlagSparse) || !(flags & kTypeFlagOffset16) ? 4 : 2;
    if (entryCount > 0x10000 || tableAt > type.Size() || entryCount > (type.Size() - tableAt) / width)
        return false;
    if (flags & kTypeFlagSparse) {
        for (uint32_t i = 0; i < entryCount; ++i) {
            uint16_t index = 0, quarter = 0;
            type.U16(tableAt + i * 4, index);
            type.U16(tableAt + i * 4 + 2, quarter);
            AddEntry((packageId << 24) | (static_cast<uint32_t>(typeId) << 16) | index, type, entriesStart,
                     static_cast<size_t>(quarter) * 4, density, isDefault);
        }
        return true;
    }
    for (uint32_t i = 0; i < entryCount; ++i) {
        size_t offset = 0;
        if (width == 2) {
            uint16_t quarter = 0;
            type.U16(tableAt + i * 2, quarter);
            if (quarter == 0xFFFF)
                continue;
            offset = static_cast<size_t>(quarter) * 4;
        } else {
            uint32_t value = 0;
            type.U32(tableAt + i * 4, value);
            if (value == kNoEntry)
                continue;
            offset = value;
        }
        AddEntry((packageId << 24) | (static_cast<uint32_t>(typeId) << 16) | i, type, entriesStart, offset, density,
                 isDefault);
    }
    return true;
}

void ResourceTable::AddEntry(uint32_t id, ByteView type, size_t entriesStart, size_t offset, uint16_t density,
                             bool isDefault)
{
    // ParseType has made sure that entriesStart is within the chunk, so the subtraction cannot
    // wrap. A bad entry is dropped here without failing the whole table.
    if (offset > type.Size() - entriesStart)
        return;
    const size_t entryAt = entriesStart + offset;
    uint16_t size = 0, flags = 0;
    if (!type.U16(entryAt, size) || !type.U16(entryAt + 2, flags))
        return;
    ResValue value;
    value.density = density;
    value.isDefault = isDefault;
    // This test comes before any use of size, because a compact entry holds its key in that field.
    // Flags 0x0308 mean compact with data type 3, a string.
    if (flags & kEntryFlagCompact) {
        // key, flags with the data type in their high byte, data
        value.type = static_cast<uint8_t>(flags >> 8);
        if (!type.U32(entryAt + 4, value.data))
            return;
    } else if (flags & kEntryFlagComplex) {
        return;  // a bag (style, array, plural): never a label or an icon
    } else {
        uint16_t valueSize = 0;
        // The value follows the entry header, whose length is size: with size 8 its type byte is
        // at entryAt + 11 and its data at entryAt + 12.
        if (size < 8 || !type.Has(entryAt + size, 8) || !type.U16(entryAt + size, valueSize) || valueSize < 8 ||
            !type.U8(entryAt + size + 3, value.type) || !type.U32(entryAt + size + 4, value.data))
            return;
    }
    values_[id].push_back(value);
}

const std::vector<ResValue>& ResourceTable::Values(uint32_t id) const
{
    // A shared empty list lets an unknown id be answered by reference, and find does not add the
    // id to the map.
    static const std::vector<ResValue> none;
    const auto found = values_.find(id);
    return found == values_.end() ? none : found->second;
}

bool ResourceTable::Label(uint32_t id, std::string& utf8) const
{
    return LabelAt(id, 0, utf8);
}

bool ResourceTable::LabelAt(uint32_t id, int depth, std::string& utf8) const
{
    const std::vector<ResValue>& values = Values(id);
    // The depth limit ends circles such as A naming B and B naming A; depths 0 to 8 are allowed.
    if (values.empty() || depth > kMaxReferenceDepth)
        return false;
    // The first value stands in until a default one is found. The choice is made afresh for each
    // id that a reference leads to.
    const ResValue* chosen = &values.front();
    for (const ResValue& value : values) {
        if (value.isDefault) {
            chosen = &value;
            break;
        }
    }
    if (chosen->type == kTypeString)
        return strings_.Get(chosen->data, utf8);
    if (chosen->type == kTypeReference)
        return LabelAt(chosen->data, depth + 1, utf8);
    return false;
}

void ResourceTable::Files(uint32_t id, int depth, uint16_t density, std::set<uint32_t>& seen,
                          std::vector<FileVariant>& out) const
{
    // Each resource is followed once: configurations that all name the same ones would
    // otherwise multiply at every level.
    if (depth > kMaxReferenceDepth || !seen.insert(id).second)
        return;
    for (const ResValue& value : Values(id)) {
        // An alias in the default configuration takes the densities of what it names.
        const uint16_t own = value.density != kDensityDefault ? value.density : density;
        std::string path;
        if (value.type == kTypeString && strings_.Get(value.data, path))
            out.push_back({path, own});
        else if (value.type == kTypeReference)
            Files(value.data, depth + 1, own, seen, out);
    }
}

bool ResourceTable::Icon(uint32_t id, const std::function<bool(const std::string&)>& isEntry,
                         std::string& entry) const
{
    std::vector<FileVariant> files;
    std::set<uint32_t> seen;
    Files(id, 0, kDensityDefault, seen, files);
    // Best first (bitmaps before XML drawables, then the densest; file order among equals), so
    // that the archive is asked about as few files as possible.
    std::stable_sort(files.begin(), files.end(), [](const FileVariant& a, const FileVariant& b) {
        const bool aBitmap = !EndsWithXml(a.path), bBitmap = !EndsWithXml(b.path);
        if (aBitmap != bBitmap)
            return aBitmap;
        return DensityRank(a.density) > DensityRank(b.density);
    });
    for (const FileVariant& file : files) {
        if (isEntry(file.path)) {
            entry = file.path;
            return true;
        }
    }
    return false;
}

/*
 * Collects resource values in memory and serialises them into a binary resource table. String,
 * Reference and Bag go through Put, which takes an id from Id and files the value under type,
 * configuration and entry; string texts go to strings_ and are named by index. Build reads those
 * containers without changing them, so it can be called again after more values are added. It
 * works from the inside out, because a chunk header states the size of its content: type chunks
 * first, then the pools, the package and the table.
 */
#include "ArscBuilder.h"

#include <windows.h>

#include <algorithm>

namespace {

void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Set32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Aligns to the string's own length, so the result is aligned in the file only if the string
// itself starts on a 4-byte boundary.
void Pad4(std::string& out)
{
    while (out.size() % 4)
        out += '\0';
}

std::u16string Utf16(const std::string& utf8)
{
    // MultiByteToWideChar fails on a zero length, so empty text has to return before the call.
    if (utf8.empty())
        return std::u16string();
    // With no output buffer the call only returns the number of UTF-16 units needed, without a
    // terminator because the length is given.
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
    // wchar_t is 16 bits wide on Windows, so copying element by element keeps surrogate pairs
    // intact.
    return std::u16string(wide.begin(), wide.end());
}

// One- or two-unit length prefixes, as the loader reads them.
void PutLength8(std::string& out, size_t length)
{
    // The high bit of the first byte marks a two-byte length: 300 (0x12C) becomes 0x81 0x2C, while
    // 100 is the single byte 0x64.
    if (length > 0x7F)
        out += static_cast<char>(0x80 | (length >> 8));
    out += static_cast<char>(length & 0xFF);
}

void PutLength16(std::string& out, size_t length)
{
    // The same scheme in 16-bit units: 0x12345 becomes 0x8001 0x2345.
    if (length > 0x7FFF)
        Put16(out, 0x8000 | static_cast<uint32_t>(length >> 16));
    Put16(out, static_cast<uint32_t>(length & 0xFFFF));
}

}  // namespace

// Strings keep their order and duplicates keep separate entries, so a caller's vector index is
// also the pool index. For "a" and "bc" in UTF-8 the offsets are 0 and 4, the 9 data bytes are
// padded to 12, the strings start at 28 + 8 = 36 and the chunk is 48 bytes long.
std::string ArscStringPool(const std::vector<std::string>& strings, bool utf8)
{
    std::string data;
    std::vector<uint32_t> offsets;
    for (const std::string& text : strings) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        const std::u16string units = Utf16(text);
        if (utf8) {
            // A UTF-8 entry carries two lengths, first in UTF-16 units and then in bytes; they
            // differ for non-ASCII text.
            PutLength8(data, units.size());
            PutLength8(data, text.size());
            data += text;
            data += '\0';
        } else {
            PutLength16(data, units.size());
            for (char16_t unit : units)
                Put16(data, unit);
            Put16(data, 0);
        }
    }
    Pad4(data);
    const uint32_t headerSize = 28;
    const uint32_t stringsStart = headerSize + static_cast<uint32_t>(offsets.size()) * 4;
    std::string chunk;
    Put16(chunk, 0x0001);
    Put16(chunk, headerSize);
    Put32(chunk, stringsStart + static_cast<uint32_t>(data.size()));
    Put32(chunk, static_cast<uint32_t>(strings.size()));
    Put32(chunk, 0);                    // styles
    Put32(chunk, utf8 ? 0x100 : 0);     // flags
    Put32(chunk, stringsStart);
    Put32(chunk, 0);                    // styles start
    for (uint32_t offset : offsets)
        Put32(chunk, offset);
    return chunk + data;
}

ArscBuilder::ArscBuilder(uint8_t packageId, Pool pool, Offsets offsets, bool compactEntries)
    : packageId_(packageId), pool_(pool), offsets_(offsets), compact_(compactEntries)
{
}

// Registers an unknown type as a side effect, even if no value follows; Build then still writes a
// type-spec chunk for it. The second type used in package 0x7F with entry 3 gives 0x7F020003. The
// type has one byte of the id, so there is room for 255 types.
uint32_t ArscBuilder::Id(const std::string& type, uint16_t entry)
{
    auto found = std::find(types_.begin(), types_.end(), type);
    if (found == types_.end()) {
        types_.push_back(type);
        found = types_.end() - 1;
    }
    const uint32_t typeId = static_cast<uint32_t>(found - types_.begin()) + 1;
    return (static_cast<uint32_t>(packageId_) << 24) | (typeId << 16) | entry;
}

uint32_t ArscBuilder::GlobalString(const std::string& text)
{
    // Equal texts are not merged; each call adds an entry and returns its index.
    strings_.push_back(text);
    return static_cast<uint32_t>(strings_.size() - 1);
}

uint32_t ArscBuilder::Put(const std::string& type, uint16_t entry, const ArscConfig& config, const Value& value)
{
    const uint32_t id = Id(type, entry);
    // The type byte of the id is 1-based, so subtracting 1 gives the index into types_ that Build
    // looks up. A second value for the same type, entry and configuration replaces the first.
    values_[((id >> 16) & 0xFF) - 1][config][entry] = value;
    return id;
}

uint32_t ArscBuilder::String(const std::string& type, uint16_t entry, const ArscConfig& config, const std::string& text)
{
    return Put(type, entry, config, Value{0x03, GlobalString(text), false});
}

uint32_t ArscBuilder::Reference(const std::string& type, uint16_t entry, const ArscConfig& config, uint32_t target)
{
    return Put(type, entry, config, Value{0x01, target, false});
}

uint32_t ArscBuilder::Bag(const std::string& type, uint16_t entry, const ArscConfig& config)
{
    // Type and data stay zero because TypeChunk writes a fixed child for a bag and reads neither.
    return Put(type, entry, config, Value{0, 0, true});
}

// Lays out one configuration of one type as header, configuration, offset table and entries. The
// entries are built first, because the table needs their offsets and the header needs both sizes.
std::string ArscBuilder::TypeChunk(uint8_t typeId, const ArscConfig& config,
                                   const std::map<uint16_t, Value>& entries, uint16_t entryCount) const
{
    // Entries: a plain entry (size 8, flags, key) and its value, or a compact one (key,
    // flags with the data type in the high byte, data), or a bag with one child.
    std::string body;
    std::map<uint16_t, uint32_t> offsetOf;
    for (const auto& [index, value] : entries) {
        // Offsets count from the first entry. An entry takes 28 bytes as a bag, 8 as compact and
        // 16 as plain, all multiples of 4, so the later division by 4 loses nothing.
        offsetOf[index] = static_cast<uint32_t>(body.size());
        // Tested before compact_, so a bag keeps its full form even when compact entries are
        // requested.
        if (value.bag) {
            Put16(body, 16);
            Put16(body, 0x0001);
            // The entry index doubles as the key index; this holds because Build fills the key
            // pool with one name per index.
            Put32(body, index);
            Put32(body, 0);  // parent
            Put32(body, 1);  // count
            Put32(body, 0x01010000);
            Put16(body, 8);
            body += '\0';
            body += '\x10';
            Put32(body, 1);
        } else if (compact_) {
            Put16(body, index);
            // For a string, type 3, this gives 0x0308.
            Put16(body, 0x0008 | (static_cast<uint32_t>(value.dataType) << 8));
            Put32(body, value.data);
        } else {
            Put16(body, 8);
            Put16(body, 0);
            Put32(body, index);
            Put16(body, 8);
            body += '\0';
            body += static_cast<char>(value.dataType);
            Put32(body, value.data);
        }
    }

    std::string table;
    uint32_t count = entryCount;
    if (offsets_ == Offsets::Sparse) {
        // A sparse table lists only the entries present, so the header count is the number of
        // pairs, not the highest index plus one. The map's order keeps the pairs sorted by index,
        // which a binary search relies on.
        count = static_cast<uint32_t>(entries.size());
        for (const auto& [index, offset] : offsetOf) {
            Put16(table, index);
            Put16(table, offset / 4);
        }
    } else {
        for (uint16_t i = 0; i < entryCount; ++i) {
            const auto found = offsetOf.find(i);
            // Gaps get an all-ones marker, since 0 is the valid offset of the first entry. Plain
            // entries at 0 and 2 give 0, 0xFFFF, 4.
            if (offsets_ == Offsets::Dense16)
                Put16(table, found == offsetOf.end() ? 0xFFFF : found->second / 4);
            else
                Put32(table, found == offsetOf.end() ? 0xFFFFFFFF : found->second);
        }
    }
    // An odd number of 16-bit offsets would leave the entries misaligned: three take 6 bytes and
    // are padded to 8.
    Pad4(table);

    constexpr uint32_t kConfigSize = 64;
    std::string configBytes(kConfigSize, '\0');
    Set32(configBytes, 0, kConfigSize);
    // A language of another length is left out, and the zero bytes then mean any language.
    if (config.language.size() == 2) {
        configBytes[8] = config.language[0];
        configBytes[9] = config.language[1];
    }
    configBytes[14] = static_cast<char>(config.density & 0xFF);
    configBytes[15] = static_cast<char>(config.density >> 8);
    configBytes[24] = static_cast<char>(config.sdkVersion & 0xFF);
    configBytes[25] = static_cast<char>(config.sdkVersion >> 8);

    // The 20 fixed bytes are followed by the configuration, so the offset table starts at 84.
    const uint32_t headerSize = 20 + kConfigSize;
    std::string chunk;
    Put16(chunk, 0x0201);
    Put16(chunk, headerSize);
    Put32(chunk, headerSize + static_cast<uint32_t>(table.size() + body.size()));
    chunk += static_cast<char>(typeId);
    uint8_t flags = 0;
    if (offsets_ == Offsets::Sparse)
        flags = 0x01;
    else if (offsets_ == Offsets::Dense16)
        flags = 0x02;
    chunk += static_cast<char>(flags);
    Put16(chunk, 0);
    Put32(chunk, count);
    Put32(chunk, headerSize + static_cast<uint32_t>(table.size()));
    return chunk + configBytes + table + body;
}

std::string ArscBuilder::Build() const
{
    const bool utf8 = pool_ == Pool::Utf8;
    std::vector<std::string> keys;
    // The key pool is shared by the types, so it must reach the highest entry index found in any
    // of them.
    uint16_t maxEntries = 0;
    for (const auto& [type, configs] : values_)
        for (const auto& [config, entries] : configs)
            for (const auto& [index, value] : entries)
                maxEntries = std::max<uint16_t>(maxEntries, static_cast<uint16_t>(index + 1));
    for (uint16_t i = 0; i < maxEntries; ++i)
        keys.push_back("k" + std::to_string(i));

    std::string types;
    for (size_t t = 0; t < types_.size(); ++t) {
        const uint8_t typeId = static_cast<uint8_t>(t + 1);
        // One past the highest index over the type's configurations. Entries 0 in one and 4 in
        // another give 5, and both type chunks receive that count, so their dense tables match the
        // type-spec chunk.
        uint16_t entryCount = 0;
        const auto found = values_.find(t);
        if (found != values_.end())
            for (const auto& [config, entries] : found->second)
                if (!entries.empty())
                    entryCount = std::max<uint16_t>(entryCount, static_cast<uint16_t>(entries.rbegin()->first + 1));
        std::string spec;
        Put16(spec, 0x0202);
        Put16(spec, 16);
        Put32(spec, 16 + entryCount * 4u);
        spec += static_cast<char>(typeId);
        spec += '\0';
        Put16(spec, 0);
        Put32(spec, entryCount);
        // One flags word per entry; zero says that the entry does not vary by configuration.
        for (uint16_t i = 0; i < entryCount; ++i)
            Put32(spec, 0);
        types += spec;
        if (found != values_.end())
            for (const auto& [config, entries] : found->second)
                types += TypeChunk(typeId, config, entries, entryCount);
    }

    // Built from types_ in order, so that type id n names string n - 1.
    const std::string typePool = ArscStringPool(types_, utf8);
    const std::string keyPool = ArscStringPool(keys, utf8);
    constexpr uint32_t kPackageHeader = 288;
    std::string package;
    Put16(package, 0x0200);
    Put16(package, kPackageHeader);
    Put32(package, kPackageHeader + static_cast<uint32_t>(typePool.size() + keyPool.size() + types.size()));
    Put32(package, packageId_);
    const std::u16string name = u"com.example.app";
    // The name field has a fixed length of 128 units, zero-filled; with it the header comes to 12
    // + 256 + 20 = 288 bytes.
    for (size_t i = 0; i < 128; ++i)
        Put16(package, i < name.size() ? name[i] : 0);
    // Pool offsets count from the start of the package chunk, so the two pools must follow the
    // header in exactly this order.
    Put32(package, kPackageHeader);                                      // type strings
    Put32(package, static_cast<uint32_t>(types_.size()));                // last public type
    Put32(package, kPackageHeader + static_cast<uint32_t>(typePool.size()));  // key strings
    Put32(package, static_cast<uint32_t>(keys.size()));                  // last public key
    Put32(package, 0);                                                   // type id offset
    package += typePool + keyPool + types;

    const std::string pool = ArscStringPool(strings_, utf8);
    std::string table;
    Put16(table, 0x0002);
    Put16(table, 12);
    Put32(table, 12 + static_cast<uint32_t>(pool.size() + package.size()));
    Put32(table, 1);
    return table + pool + package;
}

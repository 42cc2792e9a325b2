// Builds a compiled resource table (resources.arsc) in the layout aapt writes: table header,
// global string pool, one package with its type and key string pools, and per resource type
// a type-spec chunk and one type chunk per configuration. Options produce the rarer forms
// that Android's loader also reads: UTF-16 pools, sparse and 16-bit offset tables, compact
// entries.
#pragma once

#include <stdint.h>

#include <map>
#include <tuple>
#include <string>
#include <vector>

struct ArscConfig {
    uint16_t density = 0;  // 0 default, 160 mdpi ... 640 xxxhdpi, 0xFFFE anydpi, 0xFFFF nodpi
    std::string language;  // two letters, or empty
    uint16_t sdkVersion = 0;

    bool operator<(const ArscConfig& other) const
    {
        return std::tie(density, language, sdkVersion) < std::tie(other.density, other.language, other.sdkVersion);
    }
};

class ArscBuilder {
public:
    enum class Pool { Utf8, Utf16 };
    enum class Offsets { Dense32, Sparse, Dense16 };

    explicit ArscBuilder(uint8_t packageId = 0x7F, Pool pool = Pool::Utf8, Offsets offsets = Offsets::Dense32,
                         bool compactEntries = false);

    // Resource ids are 0xPPTTEEEE: package, type (1-based, in the order types are first
    // used), entry.
    uint32_t Id(const std::string& type, uint16_t entry);

    // A string value (a label, or a file path such as res/mipmap-xxhdpi/ic.png).
    uint32_t String(const std::string& type, uint16_t entry, const ArscConfig& config, const std::string& text);
    uint32_t Reference(const std::string& type, uint16_t entry, const ArscConfig& config, uint32_t target);
    // A bag (an entry with child values, as a style is): never a label or an icon.
    uint32_t Bag(const std::string& type, uint16_t entry, const ArscConfig& config);

    std::string Build() const;

private:
    struct Value {
        uint8_t dataType;
        uint32_t data;
        bool bag;
    };
    uint32_t Put(const std::string& type, uint16_t entry, const ArscConfig& config, const Value& value);
    uint32_t GlobalString(const std::string& text);
    std::string TypeChunk(uint8_t typeId, const ArscConfig& config, const std::map<uint16_t, Value>& entries,
                          uint16_t entryCount) const;

    uint8_t packageId_;
    Pool pool_;
    Offsets offsets_;
    bool compact_;
    std::vector<std::string> strings_;
    std::vector<std::string> types_;
    // type index -> configuration -> entry -> value
    std::map<size_t, std::map<ArscConfig, std::map<uint16_t, Value>>> values_;
};

// A string pool chunk as resource tables hold them.
std::string ArscStringPool(const std::vector<std::string>& utf8Strings, bool utf8);

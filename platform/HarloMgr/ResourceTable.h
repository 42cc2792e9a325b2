// The compiled resource table of an APK (resources.arsc), read as Android's resource
// loader reads it, far enough to resolve the manifest's references (@7F...) to the app's
// label and icon. Every offset and count from the file is checked against its chunk;
// chunks of unknown types are skipped.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ByteView.h"
#include "ResStringPool.h"

struct ResValue {
    uint8_t type = 0;        // Res_value data type
    uint32_t data = 0;
    uint16_t density = 0;    // of the value's configuration: 0 default, 0xFFFE any, 0xFFFF none
    bool isDefault = false;  // the default configuration (no qualifier at all)
};

class ResourceTable {
public:
    static constexpr uint8_t kTypeReference = 0x01;
    static constexpr uint8_t kTypeString = 0x03;
    static constexpr int kMaxReferenceDepth = 8;

    // False when the bytes are no resource table (or its global string pool is unreadable).
    // The bytes are borrowed: they must outlive the table.
    bool Parse(ByteView bytes);

    // The values of a resource in every configuration, in file order.
    const std::vector<ResValue>& Values(uint32_t id) const;
    bool String(uint32_t index, std::string& utf8) const { return strings_.Get(index, utf8); }

    // The text in the default configuration (or the first one when there is none),
    // following references.
    bool Label(uint32_t id, std::string& utf8) const;

    // The file of the densest variant among those that isEntry accepts, preferring bitmaps
    // to XML drawables, following references (each resource once, at most
    // kMaxReferenceDepth deep).
    bool Icon(uint32_t id, const std::function<bool(const std::string&)>& isEntry, std::string& entry) const;

private:
    struct FileVariant {
        std::string path;
        uint16_t density;
    };

    bool ParsePackage(ByteView package);
    bool ParseType(uint32_t packageId, ByteView type);
    void AddEntry(uint32_t id, ByteView type, size_t entriesStart, size_t offset, uint16_t density, bool isDefault);
    bool LabelAt(uint32_t id, int depth, std::string& utf8) const;
    void Files(uint32_t id, int depth, uint16_t density, std::set<uint32_t>& seen, std::vector<FileVariant>& out) const;

    ResStringPool strings_;
    std::map<uint32_t, std::vector<ResValue>> values_;
};

// The resource id of a manifest value text of the form "@7F010000"; false for other texts
// (literal strings, framework references "@android:...").
bool ParseAppReference(const std::string& text, uint32_t& id);

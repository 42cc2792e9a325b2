// Builds Android binary XML in the layout aapt writes: file header, string pool (UTF-16 or
// UTF-8), resource-id chunk, then namespace, tag and text chunks in the order they are added.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// Little-endian words, for hand-made chunks.
std::string AxmlWords(std::initializer_list<uint32_t> words);

struct AxmlBuilderAttr {
    std::string ns;    // namespace uri; empty for none
    std::string name;
    uint8_t type = 0;  // value type
    uint32_t data = 0;
    bool hasRaw = false;
    std::string raw;   // raw value string

    // A string value: raw string and data both name the pool string, as aapt writes it.
    static AxmlBuilderAttr String(const std::string& ns, const std::string& name, const std::string& value);
    static AxmlBuilderAttr Typed(const std::string& ns, const std::string& name, uint8_t type, uint32_t data);
};

class AxmlBuilder {
public:
    enum class Encoding { Utf16, Utf8 };

    explicit AxmlBuilder(Encoding encoding = Encoding::Utf16) : encoding_(encoding) {}

    // Pool index of a string given as UTF-8 (the same string gives the same index). A UTF-8
    // pool stores the bytes as they are, so invalid UTF-8 can be written on purpose.
    uint32_t Intern(const std::string& utf8);
    // A UTF-16 pool string given as its units (unpaired surrogates allowed); not shared.
    uint32_t InternUnits(const std::u16string& units);

    AxmlBuilder& ResourceIds(const std::vector<uint32_t>& ids);
    AxmlBuilder& WithStyle();  // one style span, so that the pool carries style data
    AxmlBuilder& StartNamespace(const std::string& prefix, const std::string& uri);
    AxmlBuilder& EndNamespace(const std::string& prefix, const std::string& uri);
    AxmlBuilder& StartTag(const std::string& ns, const std::string& name, const std::vector<AxmlBuilderAttr>& attrs = {});
    AxmlBuilder& EndTag(const std::string& ns, const std::string& name);
    AxmlBuilder& Text(const std::string& text);
    AxmlBuilder& Raw(const std::string& bytes);  // appended to the body as it is

    std::string Build() const;

    // Offsets of the body's chunk boundaries in the built file (the start of the first body
    // chunk through the end of the file).
    std::vector<size_t> BodyBoundaries() const;

private:
    uint32_t Index(const std::string& utf8OrEmpty);  // 0xFFFFFFFF (none) for the empty text
    void Chunk(const std::string& bytes);
    std::string Pool() const;
    std::string ResourceChunk() const;

    Encoding encoding_;
    std::vector<std::string> entries_;    // encoded pool strings: length prefix, text, terminator
    std::map<std::string, uint32_t> shared_;
    std::vector<uint32_t> resourceIds_;
    bool style_ = false;
    std::string body_;
    std::vector<size_t> chunkEnds_;       // ends of body chunks, relative to the body
    uint32_t line_ = 1;
};

/*
 * Assembles binary XML from calls made in document order. The tag, namespace and text methods turn
 * strings into pool indices and append a finished chunk to body_, while the pool grows alongside
 * in entries_. The pool precedes the body in the file, so Build puts the parts together only at
 * the end. Nesting and matching of tags are not checked, and Raw accepts arbitrary bytes, so
 * malformed documents can be made too.
 */
#include "AxmlBuilder.h"

#include <stdexcept>

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kResValueSize = 8;  // the size half of an attribute's type word

void Put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}

void Put16(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}

// Test inputs are valid UTF-8.
std::u16string Utf8ToUnits(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        // at() throws std::out_of_range if the text ends inside a sequence.
        for (size_t k = 1; k <= extra; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(s.at(i + k)) & 0x3F);
        i += extra + 1;
        // Code points beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, which gives
        // 0xD83D 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 | cp >> 10));
            out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string EncodeUtf16(const std::u16string& units)
{
    std::string out;
    // From 0x8000 units on, the length takes two units with the high bit set in the first: 0x18000
    // is written as 0x8001 0x8000. The terminator is not counted.
    if (units.size() >= 0x8000) {
        if (units.size() > 0x7FFFFFFF)
            throw std::length_error("string too long for a UTF-16 pool");
        Put16(out, 0x8000 | static_cast<uint32_t>(units.size() >> 16));
        Put16(out, static_cast<uint32_t>(units.size() & 0xFFFF));
    } else {
        Put16(out, static_cast<uint32_t>(units.size()));
    }
    for (char16_t u : units)
        Put16(out, u);
    Put16(out, 0);
    return out;
}

void PutUtf8Length(std::string& out, size_t length)
{
    // The two-byte form has 15 bits for the length, so anything longer is refused.
    if (length > 0x7FFF)
        throw std::length_error("string too long for a UTF-8 pool");
    if (length >= 0x80)
        out.push_back(static_cast<char>(0x80 | length >> 8));
    out.push_back(static_cast<char>(length & 0xFF));
}

// UTF-16 units of a UTF-8 text, counted leniently so that invalid bytes can be stored too.
size_t CountUnits(const std::string& bytes)
{
    size_t units = 0;
    for (char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Continuation bytes add nothing, and a lead byte from 0xF0 up counts as two for its
        // surrogate pair. The bytes C3 A9 thus count as one unit.
        units += (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string EncodeUtf8(const std::string& bytes)
{
    std::string out;
    PutUtf8Length(out, CountUnits(bytes));
    PutUtf8Length(out, bytes.size());
    out += bytes;
    out.push_back('\0');
    return out;
}

void Pad4(std::string& out)
{
    while (out.size() % 4)
        out.push_back('\0');
}

}  // namespace

std::string AxmlWords(std::initializer_list<uint32_t> words)
{
    std::string out;
    for (uint32_t w : words)
        Put32(out, w);
    return out;
}

AxmlBuilderAttr AxmlBuilderAttr::String(const std::string& ns, const std::string& name, const std::string& value)
{
    AxmlBuilderAttr a;
    a.ns = ns;
    a.name = name;
    // StartTag fills in the data word from the raw string's pool index, so data stays 0 here.
    a.type = 3;
    a.hasRaw = true;
    a.raw = value;
    return a;
}

AxmlBuilderAttr AxmlBuilderAttr::Typed(const std::string& ns, const std::string& name, uint8_t type, uint32_t data)
{
    AxmlBuilderAttr a;
    a.ns = ns;
    a.name = name;
    a.type = type;
    a.data = data;
    return a;
}

// Indices follow the order of first use and stay fixed, since entries are only ever appended. An
// empty string gets a real entry here, unlike in Index.
uint32_t AxmlBuilder::Intern(const std::string& utf8)
{
    const auto found = shared_.find(utf8);
    if (found != shared_.end())
        return found->second;
    const uint32_t index = static_cast<uint32_t>(entries_.size());
    entries_.push_back(encoding_ == Encoding::Utf8 ? EncodeUtf8(utf8) : EncodeUtf16(Utf8ToUnits(utf8)));
    shared_.emplace(utf8, index);
    return index;
}

uint32_t AxmlBuilder::InternUnits(const std::u16string& units)
{
    if (encoding_ != Encoding::Utf16)
        throw std::logic_error("UTF-16 units in a UTF-8 pool");
    // Not entered in shared_, so a later Intern of the same text adds another entry.
    entries_.push_back(EncodeUtf16(units));
    return static_cast<uint32_t>(entries_.size() - 1);
}

uint32_t AxmlBuilder::Index(const std::string& utf8OrEmpty)
{
    return utf8OrEmpty.empty() ? kNone : Intern(utf8OrEmpty);
}

// The format pairs the id at position i with pool string i. Attribute names that need ids must
// therefore be interned first, in the order of the ids, before a tag adds other strings.
AxmlBuilder& AxmlBuilder::ResourceIds(const std::vector<uint32_t>& ids)
{
    resourceIds_ = ids;
    return *this;
}

AxmlBuilder& AxmlBuilder::WithStyle()
{
    // The span refers to string 0, so the pool should hold at least one string.
    style_ = true;
    return *this;
}

void AxmlBuilder::Chunk(const std::string& bytes)
{
    body_ += bytes;
    // One end is recorded per call, so several chunks passed to Raw at once count as a single one.
    chunkEnds_.push_back(body_.size());
}

AxmlBuilder& AxmlBuilder::StartNamespace(const std::string& prefix, const std::string& uri)
{
    // Braced lists are evaluated left to right, so the prefix enters the pool before the uri.
    // line_ gives each chunk except raw ones its own line number.
    Chunk(AxmlWords({0x00100100, 24, line_++, kNone, Index(prefix), Index(uri)}));
    return *this;
}

AxmlBuilder& AxmlBuilder::EndNamespace(const std::string& prefix, const std::string& uri)
{
    Chunk(AxmlWords({0x00100101, 24, line_++, kNone, Index(prefix), Index(uri)}));
    return *this;
}

AxmlBuilder& AxmlBuilder::StartTag(const std::string& ns, const std::string& name,
                                   const std::vector<AxmlBuilderAttr>& attrs)
{
    // The fixed part is nine words and each attribute adds five, so two attributes make a chunk of
    // 36 + 40 = 76 bytes.
    const uint32_t count = static_cast<uint32_t>(attrs.size());
    const uint32_t nsIndex = Index(ns);
    const uint32_t nameIndex = Index(name);
    // attribute start and size 0x14; count; id, class and style attribute indices 0
    std::string chunk = AxmlWords({0x00100102, 36 + 20 * count, line_++, kNone, nsIndex, nameIndex,
                                   0x00140014, count, 0});
    for (const AxmlBuilderAttr& a : attrs) {
        // Uses Intern rather than Index, so an empty raw value still points to a pool string
        // instead of reading as absent. The value also enters the pool before the attribute's own
        // namespace and name.
        const uint32_t raw = a.hasRaw ? Intern(a.raw) : kNone;
        // A string attribute without a raw value keeps the data the caller gave.
        const uint32_t data = a.type == 3 && a.hasRaw ? raw : a.data;
        // The type sits in the top byte of the word: type 3 gives 0x03000008.
        chunk += AxmlWords({Index(a.ns), Index(a.name), raw, static_cast<uint32_t>(a.type) << 24 | kResValueSize, data});
    }
    Chunk(chunk);
    return *this;
}

AxmlBuilder& AxmlBuilder::EndTag(const std::string& ns, const std::string& name)
{
    const uint32_t nsIndex = Index(ns);
    Chunk(AxmlWords({0x00100103, 24, line_++, kNone, nsIndex, Index(name)}));
    return *this;
}

AxmlBuilder& AxmlBuilder::Text(const std::string& text)
{
    // the typed value of a text chunk is an empty (null-typed) value
    Chunk(AxmlWords({0x00100104, 28, line_++, kNone, Index(text), kResValueSize, 0}));
    return *this;
}

AxmlBuilder& AxmlBuilder::Raw(const std::string& bytes)
{
    Chunk(bytes);
    return *this;
}

// String offsets count from the start of the string data. A UTF-16 pool holding just "a" has 6
// bytes of text padded to 8, starts its strings at 32 and is 40 bytes long; a style moves the
// strings to 36, starts at 44 and brings the size to 68.
std::string AxmlBuilder::Pool() const
{
    const uint32_t count = static_cast<uint32_t>(entries_.size());
    const uint32_t styleCount = style_ ? 1 : 0;
    std::string offsets;
    std::string strings;
    for (const std::string& e : entries_) {
        Put32(offsets, static_cast<uint32_t>(strings.size()));
        strings += e;
    }
    // Keeps the style data, or the chunk that follows the pool, on a 4-byte boundary.
    Pad4(strings);
    std::string styles;
    if (style_) {
        // Style offsets come directly after the string offsets, so this has to follow the loop.
        Put32(offsets, 0);  // the style's offset
        // a span over the first two characters named by string 0, the style's end, the pool's end
        styles = AxmlWords({0, 0, 1, kNone, kNone, kNone});
    }
    const uint32_t stringsStart = 28 + 4 * (count + styleCount);
    const uint32_t stylesStart = style_ ? stringsStart + static_cast<uint32_t>(strings.size()) : 0;
    const uint32_t size = stringsStart + static_cast<uint32_t>(strings.size() + styles.size());
    const uint32_t flags = encoding_ == Encoding::Utf8 ? 0x100 : 0;
    return AxmlWords({0x001C0001, size, count, styleCount, flags, stringsStart, stylesStart}) + offsets + strings +
           styles;
}

// Written even without ids, as a bare 8-byte header.
std::string AxmlBuilder::ResourceChunk() const
{
    std::string chunk = AxmlWords({0x00080180, static_cast<uint32_t>(8 + 4 * resourceIds_.size())});
    for (uint32_t id : resourceIds_)
        Put32(chunk, id);
    return chunk;
}

std::string AxmlBuilder::Build() const
{
    const std::string content = Pool() + ResourceChunk() + body_;
    // The file size includes this 8-byte header.
    return AxmlWords({0x00080003, static_cast<uint32_t>(8 + content.size())}) + content;
}

// Valid for the present state only: adding a string or an id later moves the body. With no strings
// and no ids the body starts at 8 + 28 + 8 = 44, so one 24-byte chunk gives 44 and 68.
std::vector<size_t> AxmlBuilder::BodyBoundaries() const
{
    const size_t bodyStart = 8 + Pool().size() + ResourceChunk().size();
    std::vector<size_t> out{bodyStart};
    for (size_t end : chunkEnds_)
        out.push_back(bodyStart + end);
    return out;
}

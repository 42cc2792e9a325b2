#include "AxmlParser.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Chunk layouts as read: the type word, 3 header words (size, line, comment), then the body.
constexpr size_t kChunkHead = 16;
// AxmlNext demands and steps over these fixed sizes; it does not use the size word inside the
// chunk.
constexpr size_t kNamespaceChunk = kChunkHead + 8;   // prefix, uri
constexpr size_t kStartTagChunk = kChunkHead + 20;   // uri, name, 1 word, count word, 1 word
constexpr size_t kEndTagChunk = kChunkHead + 8;      // uri, name
constexpr size_t kTextChunk = kChunkHead + 12;       // text, 2 words
constexpr size_t kAttributeSize = 20;                // five words

// Enough for the longest fixed-size text, such as <0xffffffff, type 0xff> with 23 characters.
// Strings get a buffer of their own length.
constexpr size_t kValueTextSize = 32;
const char kEmptyText[] = "";

// Little-endian and byte by byte, so p needs no alignment: 03 00 08 00 gives 0x00080003. The
// caller must have checked that 4 bytes are there.
uint32_t Word(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// text NULL: the failure was reported already.
AxmlParser* FailOpen(AxmlParser* parser, const char* text)
{
    if (text)
        fputs(text, stderr);
    // Both lists are still empty here because calloc zeroed them, so only the pool and the parser
    // itself are left to release.
    AxmlClose(parser);
    return nullptr;
}

// Storing the event is what makes AE_ERROR and AE_DOC_END stick, as AxmlNext looks at it first.
AxmlEvent Record(AxmlParser* parser, AxmlEvent event)
{
    parser->previousEvent = event;
    return event;
}

AxmlEvent FailNext(AxmlParser* parser, const char* text)
{
    fputs(text, stderr);
    return Record(parser, AE_ERROR);
}

// The oldest open declaration of uri gives the prefix.
const char* PrefixOf(AxmlParser* parser, uint32_t uri)
{
    // The list runs from newest to oldest and the loop does not stop at a match, so the last match
    // wins. If uri 7 was opened with prefix 3 and later with prefix 5, the result is 3. Without a
    // match the index stays kAxmlNoIndex, which gives the empty text.
    uint32_t prefix = kAxmlNoIndex;
    for (const AxmlNamespace* ns = parser->namespaces; ns; ns = ns->next) {
        if (ns->uri == uri)
            prefix = ns->prefix;
    }
    return AxmlStringPoolGet(parser->pool, prefix);
}

const AxmlAttribute* AttributeAt(const AxmlParser* parser, uint32_t i)
{
    if (!parser || !parser->attrFrames || i >= parser->attrFrames->count)
        return nullptr;
    return &parser->attrFrames->attributes[i];
}

// A tag without attributes has a null array here, which free accepts.
void FreeFrame(AxmlAttrFrame* frame)
{
    free(frame->attributes);
    free(frame);
}

AxmlEvent ReadStartTag(AxmlParser* parser, const unsigned char* chunk, size_t remaining)
{
    const uint32_t count = Word(chunk + kChunkHead + 12) & 0xFFFF;
    if (count > (remaining - kStartTagChunk) / kAttributeSize)
        return FailNext(parser, "Error: not complete chunk.\n");
    if (parser->depth >= kAxmlMaxDepth)
        return FailNext(parser, "Error: tags nested too deep.\n");

    AxmlAttrFrame* frame = static_cast<AxmlAttrFrame*>(calloc(1, sizeof(AxmlAttrFrame)));
    if (!frame)
        return FailNext(parser, "Error: init attribute.\n");
    if (count > 0) {
        frame->attributes = static_cast<AxmlAttribute*>(malloc(count * sizeof(AxmlAttribute)));
        if (!frame->attributes) {
            free(frame);
            return FailNext(parser, "Error: init attribute list.\n");
        }
    }
    frame->count = count;
    const unsigned char* p = chunk + kStartTagChunk;
    for (uint32_t i = 0; i < count; ++i, p += kAttributeSize) {
        frame->attributes[i] = {Word(p), Word(p + 4), Word(p + 8), Word(p + 12), Word(p + 16)};
    }
    frame->next = parser->attrFrames;
    parser->attrFrames = frame;
    ++parser->depth;

    parser->tagUri = Word(chunk + kChunkHead);
    parser->tagName = Word(chunk + kChunkHead + 4);
    parser->cursor += kStartTagChunk + count * kAttributeSize;
    return Record(parser, AE_TAG_START);
}

// Dimensions and fractions: a signed 24-bit mantissa in the top bits, a radix in bits 4-5 and
// a unit in the low 4 bits.
void FormatComplex(char* text, uint32_t d, const char* const (&units)[8])
{
    // The mantissa is not shifted down from its top 24 bits, so each factor includes the missing
    // division by 256. For 0x00001001 the number is 4096 / 256 = 16 and the unit is 1, which gives
    // 16.000000dip as a dimension.
    static const double kRadix[4] = {1.0 / (1 << 8), 1.0 / (1 << 15), 1.0 / (1 << 23), 1.0 / (1u << 31)};
    const double number = static_cast<double>(static_cast<int32_t>(d & 0xFFFFFF00u)) * kRadix[(d >> 4) & 3];
    const uint32_t unit = d & 0xF;
    // The longest result, -8388608.000000dip, has 18 characters and fits in 20 with its end.
    snprintf(text, 20, "%f%s", number, unit < 8 ? units[unit] : "");
}

}  // namespace

AxmlParser* AxmlOpen(const void* data, size_t size)
{
    if (!data) {
        fputs("Error: AxmlOpen get an invalid parameter.\n", stderr);
        return nullptr;
    }
    AxmlParser* parser = static_cast<AxmlParser*>(calloc(1, sizeof(AxmlParser)));
    if (!parser) {
        fputs("Error: init parser.\n", stderr);
        return nullptr;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    parser->data = bytes;
    parser->size = size;
    // Index 0 is a real string, so the zeros from calloc would not do: these must say "none" until
    // a tag or text is read.
    parser->tagName = parser->tagUri = parser->text = kAxmlNoIndex;
    parser->previousEvent = kAxmlNoEvent;

    if (size < 4 || Word(bytes) != kAxmlFileChunk)
        return FailOpen(parser, "Error: not valid AXML file.\n");
    // The size in the header must equal the buffer size exactly; both a cut-off file and one with
    // extra bytes are refused.
    if (size < 8 || Word(bytes + 4) != size)
        return FailOpen(parser, "Error: not complete file.\n");
    parser->cursor = 8;

    // The pool reader starts at byte 8 and moves the cursor through the pointer. The code below
    // needs it to end no further than size, or remaining would wrap around.
    parser->pool = AxmlStringPoolRead(bytes, size, &parser->cursor);
    if (!parser->pool)
        return FailOpen(parser, nullptr);

    const size_t remaining = size - parser->cursor;
    const unsigned char* chunk = bytes + parser->cursor;
    if (remaining < 8 || Word(chunk) != kAxmlResourceIdChunk)
        return FailOpen(parser, "Error: not valid resource chunk.\n");
    const uint32_t chunkSize = Word(chunk + 4);
    // The upper limit keeps the cursor inside the buffer after the skip.
    if (chunkSize % 4 != 0 || chunkSize < 8 || chunkSize > remaining)
        return FailOpen(parser, "Error: not valid resource chunk.\n");
    parser->cursor += chunkSize;  // the resource ids themselves are not needed
    return parser;
}

AxmlEvent AxmlNext(AxmlParser* parser)
{
    if (!parser)
        return AE_ERROR;
    if (parser->previousEvent == kAxmlNoEvent)
        return Record(parser, AE_DOC_START);
    if (parser->previousEvent == AE_DOC_END || parser->previousEvent == AE_ERROR)
        return static_cast<AxmlEvent>(parser->previousEvent);

    for (;;) {
        if (parser->cursor >= parser->size)
            return Record(parser, AE_DOC_END);
        const size_t remaining = parser->size - parser->cursor;
        const unsigned char* chunk = parser->data + parser->cursor;
        const uint32_t type = remaining >= 4 ? Word(chunk) : 0;
        size_t needed = 0;
        switch (type) {
        case kAxmlStartNamespaceChunk:
        case kAxmlEndNamespaceChunk: needed = kNamespaceChunk; break;
        case kAxmlStartTagChunk: needed = kStartTagChunk; break;
        case kAxmlEndTagChunk: needed = kEndTagChunk; break;
        case kAxmlTextChunk: needed = kTextChunk; break;
        default:
            if (remaining < 4)
                return FailNext(parser, "Error: not complete chunk.\n");
            return FailNext(parser, "Error: unknown chunk type.\n");
        }
        if (remaining < needed)
            return FailNext(parser, "Error: not complete chunk.\n");

        switch (type) {
        case kAxmlStartNamespaceChunk: {
            if (parser->namespaceCount >= kAxmlMaxNamespaces)
                return FailNext(parser, "Error: too many namespaces.\n");
            AxmlNamespace* ns = static_cast<AxmlNamespace*>(malloc(sizeof(AxmlNamespace)));
            if (!ns)
                return FailNext(parser, "Error: init namespace.\n");
            *ns = {Word(chunk + kChunkHead), Word(chunk + kChunkHead + 4), parser->namespaces};
            parser->namespaces = ns;
            ++parser->namespaceCount;
            parser->newNamespace = true;
            parser->cursor += kNamespaceChunk;
            continue;
        }
        case kAxmlEndNamespaceChunk: {
            AxmlNamespace* ns = parser->namespaces;
            if (!ns)
                return FailNext(parser, "Error: end a namespace.\n");
            parser->namespaces = ns->next;
            --parser->namespaceCount;
            free(ns);
            parser->cursor += kNamespaceChunk;
            continue;
        }
        case kAxmlStartTagChunk:
            return ReadStartTag(parser, chunk, remaining);
        case kAxmlEndTagChunk:
            parser->tagUri = Word(chunk + kChunkHead);
            parser->tagName = Word(chunk + kChunkHead + 4);
            if (AxmlAttrFrame* frame = parser->attrFrames) {
                parser->attrFrames = frame->next;
                --parser->depth;
                FreeFrame(frame);
            }
            parser->cursor += kEndTagChunk;
            return Record(parser, AE_TAG_END);
        default:  // text
            parser->text = Word(chunk + kChunkHead);
            parser->cursor += kTextChunk;
            return Record(parser, AE_TEXT_NODE);
        }
    }
}

int AxmlClose(AxmlParser* parser)
{
    if (!parser)
        return -1;
    // The head moves on before its node is freed, so next is never read from freed memory.
    while (AxmlNamespace* ns = parser->namespaces) {
        parser->namespaces = ns->next;
        free(ns);
    }
    while (AxmlAttrFrame* frame = parser->attrFrames) {
        parser->attrFrames = frame->next;
        FreeFrame(frame);
    }
    AxmlStringPoolFree(parser->pool);
    free(parser);
    return 0;
}

const char* AxmlTagName(AxmlParser* parser) { return parser ? AxmlStringAt(parser, parser->tagName) : kEmptyText; }
const char* AxmlTagPrefix(AxmlParser* parser) { return parser ? PrefixOf(parser, parser->tagUri) : kEmptyText; }
const char* AxmlText(AxmlParser* parser) { return parser ? AxmlStringAt(parser, parser->text) : kEmptyText; }

uint32_t AxmlAttrCount(AxmlParser* parser)
{
    return parser && parser->attrFrames ? parser->attrFrames->count : 0;
}

const char* AxmlAttrPrefix(AxmlParser* parser, uint32_t i)
{
    const AxmlAttribute* a = AttributeAt(parser, i);
    return a ? PrefixOf(parser, a->uri) : kEmptyText;
}

const char* AxmlAttrName(AxmlParser* parser, uint32_t i)
{
    const AxmlAttribute* a = AttributeAt(parser, i);
    return a ? AxmlStringAt(parser, a->name) : kEmptyText;
}

char* AxmlAttrValueText(AxmlParser* parser, uint32_t i)
{
    const AxmlAttribute* a = AttributeAt(parser, i);
    if (!a)
        return nullptr;
    // For a type word of 0x10000008 this gives 16, a decimal integer.
    const uint32_t type = a->type >> 24;
    const uint32_t d = a->data;
    if (type == kAxmlTypeString) {
        // The text comes from the raw string index, not from data. The caller gets a copy, which
        // stays valid after AxmlClose.
        const char* s = AxmlStringAt(parser, a->rawString);
        const size_t length = strlen(s);
        char* copy = static_cast<char*>(malloc(length + 1));
        if (copy)
            memcpy(copy, s, length + 1);
        return copy;
    }

    // Zero-filled, so the null type can leave it alone and return the empty text.
    char* text = static_cast<char*>(calloc(kValueTextSize, 1));
    if (!text)
        return nullptr;
    static const char* const kDimensionUnits[8] = {"px", "dip", "sp", "pt", "in", "mm", "", ""};
    static const char* const kFractionUnits[8] = {"%", "%p", "", "", "", "", "", ""};
    switch (type) {
    case kAxmlTypeNull:
        break;
    case kAxmlTypeReference:
        // A top byte of 1 marks a resource of the Android framework: 0x01010003 gives
        // @android:01010003, while 0x7F020001 gives @7F020001. The limits of 18 and 10 are those
        // lengths plus the end.
        if (d >> 24 == 1)
            snprintf(text, 18, "@android:%08X", static_cast<unsigned>(d));
        else
            snprintf(text, 10, "@%08X", static_cast<unsigned>(d));
        break;
    case kAxmlTypeAttribute:
        if (d >> 24 == 1)
            snprintf(text, 18, "?android:%08x", static_cast<unsigned>(d));
        else
            snprintf(text, 10, "?%08X", static_cast<unsigned>(d));
        break;
    case kAxmlTypeFloat: {
        float f;
        // The data word holds the bits of the float, not a number to convert: 0x3F800000 gives 1.
        memcpy(&f, &d, sizeof f);
        snprintf(text, 20, "%g", static_cast<double>(f));
        break;
    }
    case kAxmlTypeDimension:
        FormatComplex(text, d, kDimensionUnits);
        break;
    case kAxmlTypeFraction:
        FormatComplex(text, d, kFractionUnits);
        break;
    case kAxmlTypeIntHex:
        snprintf(text, 11, "0x%08x", static_cast<unsigned>(d));
        break;
    case kAxmlTypeIntBoolean:
        snprintf(text, kValueTextSize, "%s", d != 0 ? "true" : "false");
        break;
    default:
        // Colours print all eight digits whichever of the four colour types it is. The integer
        // types below are signed, so 0xFFFFFFFF gives -1.
        if (type >= kAxmlTypeColorFirst && type <= kAxmlTypeColorLast)
            snprintf(text, 10, "#%08x", static_cast<unsigned>(d));
        else if (type == kAxmlTypeIntDec || (type >= 19 && type <= 27))
            snprintf(text, kValueTextSize, "%d", static_cast<int>(d));
        else  // 7-15 and 32 on
            snprintf(text, kValueTextSize, "<0x%x, type 0x%02x>", static_cast<unsigned>(d), static_cast<unsigned>(type));
        break;
    }
    return text;
}

bool AxmlTakeNewNamespace(AxmlParser* parser)
{
    if (!parser || !parser->newNamespace)
        return false;
    parser->newNamespace = false;
    return true;
}

const char* AxmlNsPrefix(AxmlParser* parser)
{
    // Takes the newest namespace, while PrefixOf searches for the oldest match, so the two can
    // differ when a uri is declared twice.
    return parser && parser->namespaces ? AxmlStringAt(parser, parser->namespaces->prefix) : kEmptyText;
}

const char* AxmlNsUri(AxmlParser* parser)
{
    return parser && parser->namespaces ? AxmlStringAt(parser, parser->namespaces->uri) : kEmptyText;
}

const char* AxmlStringAt(AxmlParser* parser, uint32_t index)
{
    return parser ? AxmlStringPoolGet(parser->pool, index) : kEmptyText;
}

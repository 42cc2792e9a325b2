// Pull parser of Android binary XML (the compiled form of AndroidManifest.xml) held in memory.
//
// AxmlOpen checks the file header and reads the string pool and the resource-id chunk;
// AxmlNext then steps through the document one event at a time. Namespace chunks are not
// events: they open and close the namespaces that the prefix accessors look up.
//
// Failures are written to stderr as texts beginning "Error: " and become NULL, AE_ERROR or -1.
// The parser never reads outside the buffer it was given; anything in the file that would lead
// outside is a failure. Strings handed out by the accessors belong to the parser and stay valid
// until AxmlClose; a bad string index or undecodable string gives the empty text.
#pragma once

#include "AxmlStringPool.h"

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kAxmlNoIndex = 0xFFFFFFFF;  // string index meaning "none"

constexpr uint32_t kAxmlFileChunk = 0x00080003;
constexpr uint32_t kAxmlResourceIdChunk = 0x00080180;
constexpr uint32_t kAxmlStartNamespaceChunk = 0x00100100;
constexpr uint32_t kAxmlEndNamespaceChunk = 0x00100101;
constexpr uint32_t kAxmlStartTagChunk = 0x00100102;
constexpr uint32_t kAxmlEndTagChunk = 0x00100103;
constexpr uint32_t kAxmlTextChunk = 0x00100104;

enum AxmlEvent {
    AE_DOC_START = 0,
    AE_DOC_END = 1,
    AE_TAG_START = 2,
    AE_TAG_END = 3,
    AE_TEXT_NODE = 4,
    AE_ERROR = 5,
};

// Value types of an attribute (the top byte of its type word).
enum AxmlValueType : uint8_t {
    kAxmlTypeNull = 0,
    kAxmlTypeReference = 1,
    kAxmlTypeAttribute = 2,
    kAxmlTypeString = 3,
    kAxmlTypeFloat = 4,
    kAxmlTypeDimension = 5,
    kAxmlTypeFraction = 6,
    kAxmlTypeIntDec = 16,
    kAxmlTypeIntHex = 17,
    kAxmlTypeIntBoolean = 18,
    kAxmlTypeColorFirst = 28,
    kAxmlTypeColorLast = 31,
};

struct AxmlAttribute {
    uint32_t uri;        // namespace uri index
    uint32_t name;       // name index
    uint32_t rawString;  // raw value string index
    uint32_t type;       // the value type is its top byte
    uint32_t data;
};

struct AxmlNamespace {
    uint32_t prefix;
    uint32_t uri;
    AxmlNamespace* next;
};

struct AxmlAttrFrame {
    AxmlAttribute* attributes;
    uint32_t count;
    AxmlAttrFrame* next;
};

struct AxmlParser {
    const unsigned char* data;  // borrowed: must outlive the parser
    size_t size;
    size_t cursor;              // byte offset of the next chunk
    AxmlStringPool* pool;
    AxmlNamespace* namespaces;  // open namespaces, newest first
    bool newNamespace;          // a namespace was opened since AxmlTakeNewNamespace last ran
    uint32_t tagName;
    uint32_t tagUri;
    uint32_t text;
    AxmlAttrFrame* attrFrames;  // attributes of the open start tags, innermost first
    int previousEvent;          // an AxmlEvent, or kAxmlNoEvent before the first AxmlNext
    uint32_t depth;             // frames in attrFrames
    uint32_t namespaceCount;    // entries in namespaces
};

// Bounds of a document: real manifests nest a few levels and declare a few namespaces; a
// start tag or namespace beyond them fails the parse.
constexpr uint32_t kAxmlMaxDepth = 1024;
constexpr uint32_t kAxmlMaxNamespaces = 256;

constexpr int kAxmlNoEvent = -1;

// NULL on failure. The data must stay valid until AxmlClose.
AxmlParser* AxmlOpen(const void* data, size_t size);

// The next event. After AE_DOC_END the document stays ended; after AE_ERROR it stays in error.
AxmlEvent AxmlNext(AxmlParser* parser);

// Frees the parser and everything it owns: 0, or -1 for NULL.
int AxmlClose(AxmlParser* parser);

const char* AxmlTagName(AxmlParser* parser);
const char* AxmlTagPrefix(AxmlParser* parser);  // empty when the tag's uri has no open namespace
const char* AxmlText(AxmlParser* parser);

// Attributes of the innermost open start tag; i must be below AxmlAttrCount (else the empty
// text, or NULL from AxmlAttrValueText).
uint32_t AxmlAttrCount(AxmlParser* parser);
const char* AxmlAttrPrefix(AxmlParser* parser, uint32_t i);
const char* AxmlAttrName(AxmlParser* parser, uint32_t i);
// The value as text in a new buffer that the caller frees with free(); NULL without memory.
char* AxmlAttrValueText(AxmlParser* parser, uint32_t i);

// True once after each start-namespace chunk: the flag is cleared.
bool AxmlTakeNewNamespace(AxmlParser* parser);
// Prefix and uri of the newest open namespace (empty when none is open).
const char* AxmlNsPrefix(AxmlParser* parser);
const char* AxmlNsUri(AxmlParser* parser);

const char* AxmlStringAt(AxmlParser* parser, uint32_t index);

#include "AxmlWriter.h"

#include "AxmlParser.h"
#include "AxmlTextBuffer.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

namespace {

// The longest fixed part, that of the xmlns declaration, has 10 characters.
constexpr size_t kSlack = 16;  // room for the fixed characters of a piece

// Upper bound of a piece's length: its strings plus the slack, saturating (a saturated bound
// makes the append fail instead of wrapping).
size_t Bound(std::initializer_list<const char*> strings)
{
    size_t total = kSlack;
    for (const char* s : strings) {
        const size_t length = strlen(s);
        total = length > SIZE_MAX - total ? SIZE_MAX : total + length;
    }
    return total;
}

void AppendIndent(AxmlTextBuffer* buffer, int depth)
{
    // The upper limit keeps depth * 4 within int, the type that the * width of printf takes.
    if (depth <= 0 || depth > INT_MAX / 4)
        return;
    // Pads an empty string to the wanted width: depth 2 prints 8 spaces, under a bound of 9.
    AxmlTextBufferAppend(buffer, static_cast<size_t>(depth) * 4 + 1, "%*s", depth * 4, "");
}

void AppendStartTag(AxmlTextBuffer* buffer, AxmlParser* parser)
{
    const char* prefix = AxmlTagPrefix(parser);
    const char* name = AxmlTagName(parser);
    if (*prefix)
        AxmlTextBufferAppend(buffer, Bound({prefix, name}), "<%s:%s ", prefix, name);
    else
        AxmlTextBufferAppend(buffer, Bound({name}), "<%s ", name);

    // One declaration: the newest namespace, however many were opened before this tag.
    if (AxmlTakeNewNamespace(parser)) {
        const char* nsPrefix = AxmlNsPrefix(parser);
        const char* nsUri = AxmlNsUri(parser);
        AxmlTextBufferAppend(buffer, Bound({nsPrefix, nsUri}), "xmlns:%s=\"%s\" ", nsPrefix, nsUri);
    }

    const uint32_t count = AxmlAttrCount(parser);
    for (uint32_t i = 0; i < count && !buffer->full; ++i) {
        const char* attrPrefix = AxmlAttrPrefix(parser, i);
        const char* attrName = AxmlAttrName(parser, i);
        char* value = AxmlAttrValueText(parser, i);
        const char* shown = value ? value : "";
        if (*attrPrefix)
            AxmlTextBufferAppend(buffer, Bound({attrPrefix, attrName, shown}), "%s:%s=\"%s\" ", attrPrefix, attrName,
                                 shown);
        else
            AxmlTextBufferAppend(buffer, Bound({attrName, shown}), "%s=\"%s\" ", attrName, shown);
        free(value);
    }
    AxmlTextBufferAppend(buffer, kSlack, ">\n");
}

void AppendEndTag(AxmlTextBuffer* buffer, AxmlParser* parser)
{
    const char* prefix = AxmlTagPrefix(parser);
    const char* name = AxmlTagName(parser);
    if (*prefix)
        AxmlTextBufferAppend(buffer, Bound({prefix, name}), "</%s:%s>\n", prefix, name);
    else
        AxmlTextBufferAppend(buffer, Bound({name}), "</%s>\n", name);
}

}  // namespace

int AxmlWriteXml(char** text, size_t* length, const void* data, size_t size)
{
    if (!text || !length)
        return -1;
    AxmlTextBuffer buffer;
    if (AxmlTextBufferInit(&buffer) != 0)
        return -1;
    AxmlParser* parser = AxmlOpen(data, size);
    if (!parser) {
        AxmlTextBufferFree(&buffer);
        return -1;
    }

    // A failed append loses its piece only; the conversion goes on, unless the text has
    // reached its limit.
    int depth = 0;
    for (;;) {
        if (buffer.full) {
            fputs("Error: the text is longer than its limit.\n", stderr);
            AxmlClose(parser);
            AxmlTextBufferFree(&buffer);
            return -1;
        }
        switch (AxmlNext(parser)) {
        case AE_DOC_START:
            AxmlTextBufferAppend(&buffer, 64, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
            break;
        case AE_TAG_START:
            AppendIndent(&buffer, depth++);  // a start tag takes 36 bytes: depth cannot overflow
            AppendStartTag(&buffer, parser);
            break;
        case AE_TAG_END:
            AppendIndent(&buffer, --depth);  // stray end tags take it below 0: no indent
            AppendEndTag(&buffer, parser);
            break;
        case AE_TEXT_NODE: {
            const char* node = AxmlText(parser);
            AxmlTextBufferAppend(&buffer, Bound({node}), "%s\n", node);
            break;
        }
        case AE_ERROR:
            fputs("Error: AxmlNext() returns a AE_ERROR event.\n", stderr);
            AxmlClose(parser);
            AxmlTextBufferFree(&buffer);
            return -1;
        case AE_DOC_END:
            AxmlClose(parser);
            *text = buffer.data;
            *length = buffer.used;
            return 0;
        }
    }
}

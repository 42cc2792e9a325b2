/*
 * Turns call arguments into printable text for one log line. Both text overloads measure up to the
 * limit, walk the units and send ASCII through AppendByte, which does the escaping; the wide one
 * encodes the rest as UTF-8 itself. NULL comes out unquoted, so it differs from a text that reads
 * NULL.
 */
#include "ArgText.h"

#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

namespace {

void AppendByte(std::string& out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    default: break;
    }
    // 0x7F (DEL) counts as a control byte too; 0x1B gives \x1B.
    if (c < 0x20 || c >= 0x7F) {
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
    } else {
        out += static_cast<char>(c);
    }
}

}  // namespace

std::string ArgText(const char* text)
{
    if (!text)
        return "NULL";
    // Measuring one unit past the limit tells a text of exactly 300 units, which gets no mark,
    // from one of 301, which does.
    const size_t length = strnlen(text, kArgTextLimit + 1);
    std::string out = "\"";
    for (size_t i = 0; i < length && i < kArgTextLimit; ++i)
        AppendByte(out, static_cast<unsigned char>(text[i]));
    out += '"';
    if (length > kArgTextLimit)
        out += "...";
    return out;
}

std::string ArgText(const wchar_t* text)
{
    if (!text)
        return "NULL";
    const size_t length = wcsnlen(text, kArgTextLimit + 1);
    const size_t shown = length < kArgTextLimit ? length : kArgTextLimit;
    std::string out = "L\"";
    for (size_t i = 0; i < shown; ++i) {
        const wchar_t c = text[i];
        if (c < 0x80) {
            AppendByte(out, static_cast<unsigned char>(c));
            continue;
        }
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < shown && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (c >= 0xD800 && c <= 0xDFFF && !pair) {
            char hex[8];
            snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
            continue;
        }
        char utf8[8];
        // With an explicit length no terminator is written; a pair gives four bytes, so the buffer
        // suffices.
        const int n = WideCharToMultiByte(CP_UTF8, 0, text + i, pair ? 2 : 1, utf8, sizeof utf8, nullptr, nullptr);
        out.append(utf8, n > 0 ? static_cast<size_t>(n) : 0);
        if (pair)
            ++i;
    }
    out += '"';
    if (length > kArgTextLimit)
        out += "...";
    return out;
}

std::string ArgText(int value)
{
    return std::to_string(value);
}

std::string ArgText(const int* value)
{
    return value ? "&" + std::to_string(*value) : std::string("NULL");
}

std::string ArgBuffer(const void* buffer)
{
    if (!buffer)
        return "NULL";
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(buffer)));
    return text;
}

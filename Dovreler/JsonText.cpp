#include "JsonText.h"

#include <windows.h>

#include <json/reader.h>

#include <exception>
#include <memory>

namespace {

constexpr UINT kChineseCodePage = 936;

void AppendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint <= 0x7F) {
        out += static_cast<char>(codePoint);
    } else if (codePoint <= 0x7FF) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsGbkIdeograph(unsigned codePoint)
{
    return (codePoint >= 0x4E00 && codePoint <= 0x9FA5) || (codePoint >= 0xF900 && codePoint <= 0xFA2D);
}

// Code page 936 directly rather than through the process locale, which other threads set.
std::string ToGbk(unsigned codePoint)
{
    const wchar_t unit = static_cast<wchar_t>(codePoint);
    char bytes[5];
    BOOL usedDefault = FALSE;
    const int written = WideCharToMultiByte(kChineseCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes,
                                            nullptr, &usedDefault);
    if (written <= 0 || usedDefault)
        return std::string();
    return std::string(bytes, static_cast<size_t>(written));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the "\uXXXX" escape at text[at], or -1 when there is none.
long EscapedUnit(const std::string& text, size_t at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    long unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Appends bytes that the library copies back unchanged inside a string: a backslash (a GBK
// trail byte can be 0x5C) or a quote is escaped again, every other byte is non-ASCII.
void AppendForLibrary(std::string& out, const std::string& bytes)
{
    for (const char c : bytes) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
}

// Replaces each "\u" escape of a non-ASCII character inside a string by the bytes of
// CodePointToNarrow. ASCII escapes and lone surrogates stay for the library, which decodes or
// reports them as it always does. A "\u" without four hex digits fails here: an escape that
// gives no bytes (an ideograph code page 936 cannot hold) could otherwise complete it.
bool DecodeUnicodeEscapes(const std::string& text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    bool inString = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!inString) {
            if (c == '"') {
                inString = true;
            } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
                // Comments are copied whole: a quote inside one starts no string.
                const bool line = text[i + 1] == '/';
                size_t end = line ? text.find('\n', i + 2) : text.find("*/", i + 2);
                end = end == text.npos ? text.size() : end + (line ? 1 : 2);
                out.append(text, i, end - i);
                i = end;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out += c;
            ++i;
            continue;
        }
        if (c != '\\') {
            out += c;
            ++i;
            continue;
        }
        const long unit = EscapedUnit(text, i);
        if (unit < 0 && i + 1 < text.size() && text[i + 1] == 'u')
            return false;
        if (unit < 0x80) {  // no "\u" escape, or an ASCII one: the escape pair stays as it is
            out.append(text, i, i + 1 < text.size() ? 2 : 1);
            i += 2;
            continue;
        }
        unsigned codePoint = static_cast<unsigned>(unit);
        size_t length = 6;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const long low = EscapedUnit(text, i + 6);
            if (low < 0xDC00 || low > 0xDFFF) {
                out.append(text, i, 6);
                i += 6;
                continue;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + static_cast<unsigned>(low - 0xDC00);
            length = 12;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            out.append(text, i, 6);
            i += 6;
            continue;
        }
        AppendForLibrary(out, CodePointToNarrow(codePoint));
        i += length;
    }
    return true;
}

}  // namespace

std::string CodePointToNarrow(unsigned codePoint)
{
    if (codePoint > 0x10FFFF)
        return std::string();
    if (codePoint <= 0xFFFF && IsGbkIdeograph(codePoint))
        return ToGbk(codePoint);
    std::string bytes;
    AppendUtf8(bytes, codePoint);
    return bytes;
}

bool ParseJson(const std::string& text, Json::Value& root, std::string* errors)
{
    std::string messages;
    bool parsed = false;
    std::string decoded;
    if (text.size() > kMaxJsonText) {
        messages = "JSON text longer than its limit";
    } else if (!DecodeUnicodeEscapes(text, decoded)) {
        messages = "Bad unicode escape sequence in string: four hexadecimal digits expected.";
    } else {
        Json::CharReaderBuilder builder;
        builder["stackLimit"] = static_cast<int>(kMaxJsonDepth);
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // The library throws for nesting past its stack limit (and on running out of memory):
        // outside text ends as a failed parse, never as an exception.
        try {
            parsed = reader->parse(decoded.data(), decoded.data() + decoded.size(), &root, &messages);
        } catch (const std::exception& e) {
            messages = e.what();
            parsed = false;
        }
    }
    if (!parsed)
        root = Json::Value();
    if (errors)
        *errors = messages;
    return parsed;
}

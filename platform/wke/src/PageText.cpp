/*
 * Decodes a page's bytes in one call to DecodePageText. A byte-order mark picks the decoder
 * directly; otherwise a charset name is looked for, mapped to a Windows code page and used for the
 * conversion. Both routes end in the same pass, which replaces control characters. The helpers
 * keep no state.
 */
#include "PageText.h"

#include <windows.h>

#include <ctype.h>

namespace wke {
namespace {

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The charset token after the first "charset" in text, lower case, or "".
std::string CharsetIn(const std::string& text)
{
    const std::string lower = LowerAscii(text);
    const size_t at = lower.find("charset");
    if (at == std::string::npos)
        return {};
    size_t i = at + 7;
    // Skips separators and an opening quote, so charset=GBK yields "gbk" and charset="gb2312"
    // yields "gb2312".
    while (i < lower.size() && (lower[i] == ' ' || lower[i] == '=' || lower[i] == '"' || lower[i] == '\''))
        ++i;
    size_t end = i;
    while (end < lower.size() && (isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '-' ||
                                  lower[end] == '_' || lower[end] == ':'))
        ++end;
    return lower.substr(i, end - i);
}

// Expects a lower-case name, as CharsetIn returns it. An unknown or empty name means UTF-8.
UINT CodePageOf(const std::string& charset)
{
    if (charset == "gbk" || charset == "gb2312" || charset == "x-gbk" || charset == "cp936" ||
        charset == "euc-cn" || charset == "gb_2312-80")
        return 936;
    if (charset == "gb18030")
        return IsValidCodePage(54936) ? 54936 : 936;
    if (charset == "big5")
        return 950;
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252" || charset == "us-ascii")
        return 1252;
    return CP_UTF8;
}

std::wstring Decode(UINT codePage, const char* data, size_t size)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty input returns early. The
    // first call only measures the result.
    if (size == 0)
        return {};
    const int n = MultiByteToWideChar(codePage, 0, data, static_cast<int>(size), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, data, static_cast<int>(size), &out[0], n);
    return out;
}

// Joins byte pairs by hand: 41 00 in little-endian order gives 0x0041. An odd last byte is
// dropped.
std::wstring DecodeUtf16(const char* data, size_t size, bool bigEndian)
{
    std::wstring out(size / 2, L'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(data[2 * i]);
        const unsigned char b = static_cast<unsigned char>(data[2 * i + 1]);
        out[i] = static_cast<wchar_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
    return out;
}

}  // namespace

std::wstring DecodePageText(const std::string& bytes, const std::string& contentType)
{
    std::wstring text;
    const char* data = bytes.data();
    const size_t size = bytes.size();
    // The mark is cut off before decoding, so it does not show up in the text.
    if (size >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text = Decode(CP_UTF8, data + 3, size - 3);
    } else if (size >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0) {
        text = DecodeUtf16(data + 2, size - 2, false);
    } else if (size >= 2 && bytes.compare(0, 2, "\xFE\xFF") == 0) {
        text = DecodeUtf16(data + 2, size - 2, true);
    } else {
        std::string charset = CharsetIn(contentType);
        if (charset.empty())
            charset = CharsetIn(bytes.substr(0, 2048));
        text = Decode(CodePageOf(charset), data, size);
    }
    for (wchar_t& c : text)
        if ((c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r' && c != L'\f') || c == 0x7F)
            c = 0xFFFD;
    return text;
}

}  // namespace wke

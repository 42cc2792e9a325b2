/*
 * Converts bytes to UTF-16 and back. UTF-8 input is decoded by hand, so that malformed text is
 * refused with its line number, while ANSI input and UTF-8 output go through the Windows
 * conversion calls, once to measure and once to fill.
 */
#include "TextCodec.h"

namespace UiLib {

// On failure, out keeps the text decoded up to the bad sequence, so callers must go by the result.
// badLine is written only on failure.
bool DecodeUtf8(const BYTE* data, size_t size, std::wstring& out, int& badLine)
{
    size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        i = 3;
    out.clear();
    out.reserve(size - i);
    int line = 1;
    while (i < size) {
        const BYTE b = data[i];
        if (b < 0x80) {
            if (b == '\n')
                ++line;
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        int extra = 0;
        unsigned cp = 0;
        // The lead byte tells how many continuation bytes follow and supplies the top bits. E4 B8
        // AD starts with 4, becomes 0x138 and then 0x4E2D.
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            badLine = line;
            return false;
        }
        if (i + extra >= size) {  // cut short
            badLine = line;
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const BYTE c = data[i + k];
            if ((c & 0xC0) != 0x80) {
                badLine = line;
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        static const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as C0 80 for zero, as well as surrogate code points and
        // values past the Unicode range.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            badLine = line;
            return false;
        }
        if (cp >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which
            // gives D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
        i += extra + 1;
    }
    return true;
}

std::wstring DecodeAnsi(const BYTE* data, size_t size)
{
    std::wstring out;
    // MultiByteToWideChar treats a length of 0 as an error, so empty input is answered here.
    if (size == 0)
        return out;
    const int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(size),
                                      nullptr, 0);
    if (n <= 0)
        return out;
    out.resize(n);
    MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), static_cast<int>(size), &out[0], n);
    return out;
}

// A negative length means that text ends with a null. The measured size then includes that null,
// so "ab" measures 3 bytes and is cut back to 2.
std::string EncodeUtf8(const wchar_t* text, int length)
{
    std::string out;
    if (text == nullptr)
        return out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return out;
    out.resize(n);
    WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], n, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back();  // the terminator
    return out;
}

}  // namespace UiLib

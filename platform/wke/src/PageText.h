// Turns the bytes of a page into UTF-16: a byte-order mark, else the charset of the HTTP
// Content-Type, else a charset declared in the page's first 2048 bytes, else UTF-8. GBK and
// GB2312 are decoded with code page 936. Invalid sequences and control characters become
// U+FFFD, so the parser never sees a NUL.
#pragma once

#include <string>

namespace wke {

std::wstring DecodePageText(const std::string& bytes, const std::string& contentType);

}  // namespace wke

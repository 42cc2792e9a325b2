// Conversions between the byte encodings of skin files and UTF-16.
#pragma once

#include <windows.h>

#include <string>

namespace UiLib {

// Decodes UTF-8 (a leading byte-order mark is dropped). On invalid input gives false and the
// 1-based line of the first bad byte.
bool DecodeUtf8(const BYTE* data, size_t size, std::wstring& out, int& badLine);
std::wstring DecodeAnsi(const BYTE* data, size_t size);
std::string EncodeUtf8(const wchar_t* text, int length = -1);

}  // namespace UiLib

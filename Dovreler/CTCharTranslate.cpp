/*
 * Converts in two passes: the first asks Windows for the size, the second fills a new buffer of
 * that size plus a terminator. Each conversion frees both buffers first, so ToWide also ends the
 * life of an earlier ToNarrow result, and the input must not be this object's own last result.
 */
#include "CTCharTranslate.h"

#include <windows.h>

#include <string.h>
#include <wchar.h>

namespace {

int LengthOf(size_t length)
{
    return length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
}

}  // namespace

CTCharTranslate::~CTCharTranslate()
{
    Free();
}

void CTCharTranslate::Free()
{
    delete[] narrow_;
    narrow_ = nullptr;
    delete[] wide_;
    wide_ = nullptr;
}

const char* CTCharTranslate::ToNarrow(const wchar_t* text)
{
    Free();
    const int length = text ? LengthOf(wcslen(text)) : 0;
    // The length passed excludes the terminator, so needed does too: "abc" gives 3 and a buffer of
    // 4. A failed conversion gives 0 and ends as an empty text.
    const int needed = length ? WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
    narrow_ = new char[needed + 1];
    if (needed)
        WideCharToMultiByte(CP_ACP, 0, text, length, narrow_, needed, nullptr, nullptr);
    narrow_[needed] = '\0';
    return narrow_;
}

const char* CTCharTranslate::ToNarrow(const std::wstring& text)
{
    return ToNarrow(text.c_str());
}

const wchar_t* CTCharTranslate::ToWide(const char* text)
{
    Free();
    const int length = text ? LengthOf(strlen(text)) : 0;
    const int needed = length ? MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0) : 0;
    wide_ = new wchar_t[needed + 1];
    if (needed)
        MultiByteToWideChar(CP_ACP, 0, text, length, wide_, needed);
    wide_[needed] = L'\0';
    return wide_;
}

const wchar_t* CTCharTranslate::ToWide(const std::string& text)
{
    return ToWide(text.c_str());
}

std::wstring CTCharTranslate::ToWideString(const std::string& text)
{
    // The returned string is a copy and outlives the buffer.
    return ToWide(text);
}

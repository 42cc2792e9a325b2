// Converts between UTF-16 and the ANSI code page. The object owns the result of its last
// conversion: a returned pointer is valid until the next conversion on the same object or the
// object's end. Make one on the stack, convert, use the text, let it go; never share it
// between threads.
#pragma once

#include <string>

class CTCharTranslate {
public:
    CTCharTranslate() = default;
    virtual ~CTCharTranslate();
    CTCharTranslate(const CTCharTranslate&) = delete;
    CTCharTranslate& operator=(const CTCharTranslate&) = delete;

    // NULL converts as an empty text.
    const char* ToNarrow(const wchar_t* text);
    const char* ToNarrow(const std::wstring& text);
    const wchar_t* ToWide(const char* text);
    const wchar_t* ToWide(const std::string& text);
    std::wstring ToWideString(const std::string& text);

private:
    void Free();

    char* narrow_ = nullptr;
    wchar_t* wide_ = nullptr;
};

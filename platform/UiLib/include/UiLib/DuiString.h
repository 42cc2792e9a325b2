// CDuiString: the library's UTF-16 string. Its members are implemented inside UiLib_u.dll,
// so a string may be created in one module and copied or destroyed in another.
#pragma once

#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class UILIB_API CDuiString {
public:
    CDuiString();
    CDuiString(const CDuiString& other);
    CDuiString(CDuiString&& other) noexcept;
    CDuiString(LPCTSTR text, int length = -1);  // NULL gives an empty string
    explicit CDuiString(TCHAR ch);
    ~CDuiString();

    CDuiString& operator=(const CDuiString& other);
    CDuiString& operator=(CDuiString&& other) noexcept;
    CDuiString& operator=(LPCTSTR text);
    CDuiString& operator=(TCHAR ch);

    void Empty();
    int GetLength() const { return length_; }
    bool IsEmpty() const { return length_ == 0; }
    TCHAR GetAt(int index) const;
    void SetAt(int index, TCHAR ch);
    LPCTSTR GetData() const { return data_; }
    operator LPCTSTR() const { return data_; }
    TCHAR operator[](int index) const { return GetAt(index); }

    void Assign(LPCTSTR text, int length = -1);
    void Append(LPCTSTR text, int length = -1);

    CDuiString operator+(const CDuiString& other) const;
    CDuiString operator+(LPCTSTR text) const;
    CDuiString operator+(TCHAR ch) const;
    CDuiString& operator+=(const CDuiString& other);
    CDuiString& operator+=(LPCTSTR text);
    CDuiString& operator+=(TCHAR ch);

    // Ordinal comparisons (code unit order); NULL compares as the empty string.
    int Compare(LPCTSTR text) const;
    int CompareNoCase(LPCTSTR text) const;
    bool operator==(LPCTSTR text) const { return Compare(text) == 0; }
    bool operator!=(LPCTSTR text) const { return Compare(text) != 0; }
    bool operator<(LPCTSTR text) const { return Compare(text) < 0; }
    bool operator<=(LPCTSTR text) const { return Compare(text) <= 0; }
    bool operator>(LPCTSTR text) const { return Compare(text) > 0; }
    bool operator>=(LPCTSTR text) const { return Compare(text) >= 0; }
    bool operator==(const CDuiString& other) const { return Compare(other.data_) == 0; }
    bool operator!=(const CDuiString& other) const { return Compare(other.data_) != 0; }
    bool operator<(const CDuiString& other) const { return Compare(other.data_) < 0; }

    void MakeUpper();
    void MakeLower();
    CDuiString Left(int count) const;
    CDuiString Mid(int pos, int count = -1) const;
    CDuiString Right(int count) const;

    // Positions of the first match at or after start, or -1.
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR text, int start = 0) const;
    int ReverseFind(TCHAR ch) const;
    // Replaces every occurrence; gives the number replaced.
    int Replace(LPCTSTR from, LPCTSTR to);

    // printf-style formatting with the C runtime's wide rules (%s takes a wide string).
    int __cdecl Format(LPCTSTR format, ...);

private:
    void Reserve(int length);

    static constexpr int kInlineUnits = 24;
    LPTSTR data_;
    int length_;
    int capacity_;  // units the buffer holds, terminator excluded
    TCHAR inline_[kInlineUnits + 1];
};

UILIB_API bool operator==(LPCTSTR text, const CDuiString& s);
UILIB_API bool operator!=(LPCTSTR text, const CDuiString& s);
UILIB_API CDuiString operator+(LPCTSTR text, const CDuiString& s);

}  // namespace UiLib

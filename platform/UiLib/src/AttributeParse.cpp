/*
 * Turns skin attribute text into rectangles, sizes, colours, booleans and name/value pairs.
 * ParseRect and ParseSize read through one moving cursor that NextNumber advances, while
 * ForEachAttribute walks a quoted list and hands each pair to a callback. Bad input raises no
 * error: numbers fall back to 0 and a list simply ends.
 */
#include "AttributeParse.h"

#include <wchar.h>
#include <wctype.h>

namespace UiLib {

namespace {

// Without digits wcstol returns 0 and leaves the cursor where it was, so a missing field reads as
// 0: "4,,6" gives 4, 0, 6, 0 in ParseRect. Other text such as "x" is not skipped, so the numbers
// after it read as 0 too.
long NextNumber(const wchar_t*& p)
{
    while (*p == L' ' || *p == L'\t')
        ++p;
    wchar_t* end = nullptr;
    const long v = wcstol(p, &end, 10);
    p = end;
    while (*p == L' ' || *p == L'\t')
        ++p;
    if (*p == L',')
        ++p;
    return v;
}

bool IsNameChar(wchar_t c) { return iswalnum(c) || c == L'_' || c == L'-'; }

}  // namespace

RECT ParseRect(LPCTSTR value)
{
    RECT rc = {0, 0, 0, 0};
    if (value == nullptr)
        return rc;
    const wchar_t* p = value;
    rc.left = NextNumber(p);
    rc.top = NextNumber(p);
    rc.right = NextNumber(p);
    rc.bottom = NextNumber(p);
    return rc;
}

SIZE ParseSize(LPCTSTR value)
{
    SIZE size = {0, 0};
    if (value == nullptr)
        return size;
    const wchar_t* p = value;
    size.cx = NextNumber(p);
    size.cy = NextNumber(p);
    return size;
}

DWORD ParseColor(LPCTSTR value)
{
    if (value == nullptr)
        return 0;
    while (*value == L' ')
        ++value;
    if (*value == L'#') {
        ++value;
        const size_t digits = wcslen(value);
        const DWORD v = static_cast<DWORD>(wcstoul(value, nullptr, 16));
        // Up to six digits means no alpha was given: "#FF8000" becomes 0xFFFF8000, while
        // "#80FF8000" keeps its alpha of 0x80.
        return digits <= 6 ? (0xFF000000 | v) : v;
    }
    // Base 0 lets the prefix decide: 0x is hexadecimal, a leading 0 octal, anything else decimal.
    return static_cast<DWORD>(wcstoul(value, nullptr, 0));
}

bool ParseBool(LPCTSTR value)
{
    if (value == nullptr)
        return false;
    if (_wcsicmp(value, L"true") == 0)
        return true;
    return _wtoi(value) != 0;
}

bool LooksLikeAttributeList(LPCTSTR text)
{
    if (text == nullptr)
        return false;
    const wchar_t* p = text;
    while (*p == L' ')
        ++p;
    const wchar_t* start = p;
    while (IsNameChar(*p))
        ++p;
    if (p == start)
        return false;
    while (*p == L' ')
        ++p;
    if (*p != L'=')
        return false;
    ++p;
    while (*p == L' ')
        ++p;
    // Checks only as far as the opening quote; a missing closing quote still counts as a match.
    return *p == L'\'' || *p == L'"';
}

// Pairs before a malformed piece have already reached fn when the walk stops; nothing is undone.
void ForEachAttribute(LPCTSTR list, const std::function<void(const CDuiString&, const CDuiString&)>& fn)
{
    if (list == nullptr)
        return;
    const wchar_t* p = list;
    for (;;) {
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n')
            ++p;
        if (*p == 0)
            return;
        const wchar_t* nameStart = p;
        while (IsNameChar(*p))
            ++p;
        if (p == nameStart)
            return;
        CDuiString name(nameStart, static_cast<int>(p - nameStart));
        while (*p == L' ')
            ++p;
        if (*p != L'=')
            return;
        ++p;
        while (*p == L' ')
            ++p;
        const wchar_t quote = *p;
        if (quote != L'\'' && quote != L'"')
            return;
        ++p;
        const wchar_t* valueStart = p;
        // Only the quote that opened the value ends it, so the other kind may appear inside, as in
        // a="file='x'".
        while (*p != 0 && *p != quote)
            ++p;
        if (*p != quote)
            return;
        CDuiString value(valueStart, static_cast<int>(p - valueStart));
        ++p;
        fn(name, value);
    }
}

}  // namespace UiLib

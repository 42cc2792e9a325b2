/*
 * A wide string that keeps short text inside the object and longer text on the heap. data_ points
 * at the buffer in use; length_ counts its characters and capacity_ the characters that fit, both
 * without the closing zero. Constructors and operators go through Assign, Append and Reserve,
 * which keep the zero in place so that the C string functions can read data_ directly.
 */
#include "UiLib/DuiString.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace UiLib {

namespace {

// Counts the characters to take: 0 for null, up to the closing zero for a negative length,
// otherwise at most length. For "abc" a length of 2 gives 2 and a length of 9 gives 3.
int Length(LPCTSTR text, int length)
{
    if (text == nullptr)
        return 0;
    if (length < 0)
        return static_cast<int>(wcslen(text));
    int n = 0;
    while (n < length && text[n] != 0)
        ++n;
    return n;
}

LPCTSTR OrEmpty(LPCTSTR text) { return text != nullptr ? text : L""; }

}  // namespace

CDuiString::CDuiString() : data_(inline_), length_(0), capacity_(kInlineUnits) { inline_[0] = 0; }

CDuiString::CDuiString(const CDuiString& other) : CDuiString() { Assign(other.data_, other.length_); }

// Inline text must be copied, as it lives inside other, while a heap buffer just changes hands.
// Either way other ends as an empty string on its inline buffer, so its destructor does not free
// the buffer taken from it.
CDuiString::CDuiString(CDuiString&& other) noexcept : CDuiString()
{
    if (other.data_ == other.inline_) {
        wmemcpy(inline_, other.inline_, other.length_ + 1);
        length_ = other.length_;
    } else {
        data_ = other.data_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.data_ = other.inline_;
        other.capacity_ = kInlineUnits;
    }
    other.length_ = 0;
    other.inline_[0] = 0;
}

CDuiString::CDuiString(LPCTSTR text, int length) : CDuiString() { Assign(text, length); }

CDuiString::CDuiString(TCHAR ch) : CDuiString()
{
    inline_[0] = ch;
    inline_[1] = 0;
    length_ = ch != 0 ? 1 : 0;
}

CDuiString::~CDuiString()
{
    if (data_ != inline_)
        free(data_);
}

CDuiString& CDuiString::operator=(const CDuiString& other)
{
    if (this != &other)
        Assign(other.data_, other.length_);
    return *this;
}

// Works like the move constructor but first frees its own heap buffer. Moving a string onto itself
// is caught before that, since it would free the text being moved.
CDuiString& CDuiString::operator=(CDuiString&& other) noexcept
{
    if (this == &other)
        return *this;
    if (other.data_ == other.inline_) {
        Assign(other.data_, other.length_);
    } else {
        if (data_ != inline_)
            free(data_);
        data_ = other.data_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.data_ = other.inline_;
        other.capacity_ = kInlineUnits;
    }
    other.length_ = 0;
    other.inline_[0] = 0;
    return *this;
}

CDuiString& CDuiString::operator=(LPCTSTR text)
{
    Assign(text);
    return *this;
}

CDuiString& CDuiString::operator=(TCHAR ch)
{
    TCHAR buf[2] = {ch, 0};
    Assign(buf);
    return *this;
}

// Makes room for length characters and the closing zero, keeping the text. Capacity at least
// doubles, so repeated small appends seldom copy: from 100, a request for 101 gives 200 and one
// for 500 gives 500.
void CDuiString::Reserve(int length)
{
    if (length <= capacity_)
        return;
    int capacity = capacity_ * 2;
    if (capacity < length)
        capacity = length;
    LPTSTR buffer = static_cast<LPTSTR>(malloc((capacity + 1) * sizeof(TCHAR)));
    if (buffer == nullptr)
        abort();  // out of memory: nothing sensible is left to do
    wmemcpy(buffer, data_, length_ + 1);
    if (data_ != inline_)
        free(data_);
    data_ = buffer;
    capacity_ = capacity;
}

// The buffer is kept, so filling the string again needs no new allocation.
void CDuiString::Empty()
{
    length_ = 0;
    data_[0] = 0;
}

TCHAR CDuiString::GetAt(int index) const { return index >= 0 && index < length_ ? data_[index] : 0; }

void CDuiString::SetAt(int index, TCHAR ch)
{
    if (index < 0 || index >= length_)
        return;
    data_[index] = ch;
    // Writing a zero cuts the string there, which keeps length_ in step with what the C functions
    // see.
    if (ch == 0)
        length_ = index;
}

void CDuiString::Assign(LPCTSTR text, int length)
{
    const int n = Length(text, length);
    // A piece of this string is never longer than the string, so no growth is needed. Source and
    // target may overlap, which wmemmove allows and wmemcpy does not.
    if (text >= data_ && text <= data_ + length_) {  // a piece of this string
        wmemmove(data_, text, n);
    } else {
        Reserve(n);
        if (n > 0)
            wmemcpy(data_, text, n);
    }
    length_ = n;
    data_[n] = 0;
}

void CDuiString::Append(LPCTSTR text, int length)
{
    const int n = Length(text, length);
    if (n == 0)
        return;
    // Reserve can free the buffer that text points into, so a piece of this string is copied out
    // first. The second call then sees foreign text and takes the plain path.
    if (text >= data_ && text <= data_ + length_) {
        CDuiString copy(text, n);
        Append(copy.data_, n);
        return;
    }
    Reserve(length_ + n);
    wmemcpy(data_ + length_, text, n);
    length_ += n;
    data_[length_] = 0;
}

CDuiString CDuiString::operator+(const CDuiString& other) const
{
    CDuiString s(*this);
    s.Append(other.data_, other.length_);
    return s;
}

CDuiString CDuiString::operator+(LPCTSTR text) const
{
    CDuiString s(*this);
    s.Append(text);
    return s;
}

CDuiString CDuiString::operator+(TCHAR ch) const
{
    CDuiString s(*this);
    s += ch;
    return s;
}

CDuiString& CDuiString::operator+=(const CDuiString& other)
{
    Append(other.data_, other.length_);
    return *this;
}

CDuiString& CDuiString::operator+=(LPCTSTR text)
{
    Append(text);
    return *this;
}

CDuiString& CDuiString::operator+=(TCHAR ch)
{
    if (ch == 0)
        return *this;
    Reserve(length_ + 1);
    data_[length_++] = ch;
    data_[length_] = 0;
    return *this;
}

// Null compares like an empty string here and in CompareNoCase.
int CDuiString::Compare(LPCTSTR text) const { return wcscmp(data_, OrEmpty(text)); }

int CDuiString::CompareNoCase(LPCTSTR text) const { return _wcsicmp(data_, OrEmpty(text)); }

void CDuiString::MakeUpper()
{
    if (length_ > 0)
        CharUpperBuffW(data_, length_);
}

void CDuiString::MakeLower()
{
    if (length_ > 0)
        CharLowerBuffW(data_, length_);
}

CDuiString CDuiString::Left(int count) const
{
    if (count < 0)
        count = 0;
    if (count > length_)
        count = length_;
    return CDuiString(data_, count);
}

// Clamps the range instead of failing: on "abcdef", Mid(4, 5) gives "ef" and Mid(-2, 2) gives
// "ab". A negative count takes the rest.
CDuiString CDuiString::Mid(int pos, int count) const
{
    if (pos < 0)
        pos = 0;
    if (pos >= length_)
        return CDuiString();
    if (count < 0 || pos + count > length_)
        count = length_ - pos;
    return CDuiString(data_ + pos, count);
}

CDuiString CDuiString::Right(int count) const
{
    if (count < 0)
        count = 0;
    if (count > length_)
        count = length_;
    return CDuiString(data_ + length_ - count, count);
}

int CDuiString::Find(TCHAR ch, int start) const
{
    if (start < 0 || start >= length_)
        return -1;
    const wchar_t* p = wcschr(data_ + start, ch);
    // wcschr also finds the closing zero, so a search for the zero character is ruled out.
    return p != nullptr && ch != 0 ? static_cast<int>(p - data_) : -1;
}

int CDuiString::Find(LPCTSTR text, int start) const
{
    // A start equal to length_ is allowed, unlike in the overload for one character; an empty text
    // is found there.
    if (text == nullptr || start < 0 || start > length_)
        return -1;
    const wchar_t* p = wcsstr(data_ + start, text);
    return p != nullptr ? static_cast<int>(p - data_) : -1;
}

int CDuiString::ReverseFind(TCHAR ch) const
{
    if (ch == 0)
        return -1;
    const wchar_t* p = wcsrchr(data_, ch);
    return p != nullptr ? static_cast<int>(p - data_) : -1;
}

// Builds the result in one pass over the old text, so inserted text is not searched again:
// replacing "aa" by "a" turns "aaaa" into "aa" and returns 2.
int CDuiString::Replace(LPCTSTR from, LPCTSTR to)
{
    const int fromLength = Length(from, -1);
    // An empty text would match at once without moving pos forward, and the loop would not end.
    if (fromLength == 0)
        return 0;
    CDuiString result;
    int count = 0;
    int pos = 0;
    for (int hit = Find(from, 0); hit >= 0; hit = Find(from, pos)) {
        result.Append(data_ + pos, hit - pos);
        result.Append(to);
        pos = hit + fromLength;
        ++count;
    }
    if (count > 0) {
        result.Append(data_ + pos, length_ - pos);
        *this = static_cast<CDuiString&&>(result);
    }
    return count;
}

int __cdecl CDuiString::Format(LPCTSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // The arguments are walked twice, first to count and then to write. A va_list cannot be used
    // again after a walk, hence the copy.
    va_list copy;
    va_copy(copy, args);
    const int n = _vscwprintf(OrEmpty(format), copy);
    va_end(copy);
    // A negative count means that formatting failed; the string is then emptied.
    if (n < 0) {
        va_end(args);
        Empty();
        return 0;
    }
    // The text is written to a separate string, so an argument may point into this string's own
    // text.
    CDuiString result;
    result.Reserve(n);
    _vsnwprintf(result.data_, n + 1, OrEmpty(format), args);
    va_end(args);
    result.data_[n] = 0;
    result.length_ = n;
    *this = static_cast<CDuiString&&>(result);
    return n;
}

bool operator==(LPCTSTR text, const CDuiString& s) { return s.Compare(text) == 0; }
bool operator!=(LPCTSTR text, const CDuiString& s) { return s.Compare(text) != 0; }

CDuiString operator+(LPCTSTR text, const CDuiString& s)
{
    CDuiString result(text);
    result += s;
    return result;
}

}  // namespace UiLib

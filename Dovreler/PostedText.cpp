/*
 * Makes and frees fixed-size heap texts. The wipe covers all 260 characters, so FreePostedText may
 * only be given buffers from NewPostedText.
 */
#include "PostedText.h"

#include <windows.h>

#include <wchar.h>

wchar_t* NewPostedText(const wchar_t* text)
{
    // The zero fill supplies the terminator, which wcsncpy leaves out when it cuts the text.
    wchar_t* copy = new wchar_t[kPostedTextChars]();
    if (text != nullptr)
        wcsncpy(copy, text, kPostedTextChars - 1);
    return copy;
}

void FreePostedText(wchar_t* text)
{
    if (text == nullptr)
        return;
    SecureZeroMemory(text, kPostedTextChars * sizeof(wchar_t));
    delete[] text;
}

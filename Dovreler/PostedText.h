// The heap texts of WM_LOGIN_DONE: 260 characters, made by the sender, freed by the receiver.
#pragma once

#include <stddef.h>

constexpr size_t kPostedTextChars = 260;

// A new buffer of 260 characters holding text cut to 259 (an empty text for NULL).
wchar_t* NewPostedText(const wchar_t* text);

// Wipes the buffer (it may hold a password) and frees it; NULL does nothing.
void FreePostedText(wchar_t* text);

// How the call log shows an argument. Texts are quoted and escaped so that a log line stays
// one line of tab-separated fields: \" \\ \t \r \n, and \xNN for other control bytes. A
// narrow text (ANSI or UTF-8, the stand-in cannot tell) shows its bytes from 0x80 up as \xNN;
// a wide text is written L"..." in UTF-8. At most kArgTextLimit units of a text are read; a
// longer one is cut and marked with "..." after the closing quote.
#pragma once

#include <stddef.h>

#include <string>

constexpr size_t kArgTextLimit = 300;

std::string ArgText(const char* text);     // "..." or NULL
std::string ArgText(const wchar_t* text);  // L"..." or NULL
std::string ArgText(int value);            // decimal
std::string ArgText(const int* value);     // &<pointee> or NULL
std::string ArgBuffer(const void* buffer); // an out buffer: its address, or NULL

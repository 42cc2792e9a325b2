// Growing text buffer of the binary-XML printer: starts with kAxmlTextBufferStep bytes and
// doubles when a piece does not fit, so printing stays linear in the text. It holds at most
// kAxmlTextLimit bytes: a manifest printed longer than that is hostile, not real. The text in
// it is always terminated.
#pragma once

#include <stdio.h>
#include <stddef.h>

constexpr size_t kAxmlTextBufferStep = 32768;
constexpr size_t kAxmlTextLimit = 16 * 1024 * 1024;

struct AxmlTextBuffer {
    char* data;  // malloc'd; handed to the caller by AxmlWriteXml
    size_t capacity;
    size_t used;
    bool full;   // a piece would have taken the text past kAxmlTextLimit
};

// 0, or -1 with "Error: init buffer.\n" on stderr.
int AxmlTextBufferInit(AxmlTextBuffer* buffer);
void AxmlTextBufferFree(AxmlTextBuffer* buffer);

// Appends the formatted piece, whose length the caller bounds by maximum (the lengths of its
// strings, its fixed characters and a little more). The buffer first grows until more than
// maximum bytes are free; the piece is then printed into the free space. A piece longer than
// maximum is not kept. 0, or -1 with "Error: realloc buffer.\n" or
// "Error: length more than expected.\n" on stderr. A piece that could take the text past the
// limit is not kept either and marks the buffer full: -1 without a text, as is every later
// append.
int AxmlTextBufferAppend(AxmlTextBuffer* buffer, size_t maximum, const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 3, 4)));

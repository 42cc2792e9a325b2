// Growing text buffer of the binary-XML printer: starts with kAxmlTextBufferStep bytes and
// grows by that much at a time. The text in it is always terminated.
#pragma once

#include <stdio.h>
#include <stddef.h>

constexpr size_t kAxmlTextBufferStep = 32768;

struct AxmlTextBuffer {
    char* data;  // malloc'd; handed to the caller by AxmlWriteXml
    size_t capacity;
    size_t used;
};

// 0, or -1 with "Error: init buffer.\n" on stderr.
int AxmlTextBufferInit(AxmlTextBuffer* buffer);
void AxmlTextBufferFree(AxmlTextBuffer* buffer);

// Appends the formatted piece, whose length the caller bounds by maximum (the lengths of its
// strings, its fixed characters and a little more). The buffer first grows until more than
// maximum bytes are free; the piece is then printed into the free space. A piece longer than
// maximum is not kept. 0, or -1 with "Error: realloc buffer.\n" or
// "Error: length more than expected.\n" on stderr.
int AxmlTextBufferAppend(AxmlTextBuffer* buffer, size_t maximum, const char* format, ...)
    __attribute__((format(__MINGW_PRINTF_FORMAT, 3, 4)));

#include "AxmlTextBuffer.h"

#include <stdarg.h>
#include <stdlib.h>

int AxmlTextBufferInit(AxmlTextBuffer* buffer)
{
    buffer->data = static_cast<char*>(malloc(kAxmlTextBufferStep));
    if (!buffer->data) {
        fputs("Error: init buffer.\n", stderr);
        return -1;
    }
    buffer->data[0] = '\0';
    buffer->capacity = kAxmlTextBufferStep;
    buffer->used = 0;
    buffer->full = false;
    return 0;
}

void AxmlTextBufferFree(AxmlTextBuffer* buffer)
{
    free(buffer->data);
    buffer->data = nullptr;
    buffer->capacity = buffer->used = 0;
}

int AxmlTextBufferAppend(AxmlTextBuffer* buffer, size_t maximum, const char* format, ...)
{
    if (buffer->full || maximum >= kAxmlTextLimit - buffer->used) {
        buffer->full = true;
        return -1;
    }
    const size_t room = buffer->capacity - buffer->used;
    if (maximum >= room) {
        // Doubling, in one reallocation, until maximum is below the free space.
        size_t capacity = buffer->capacity;
        while (maximum >= capacity - buffer->used)
            capacity *= 2;
        char* data = static_cast<char*>(realloc(buffer->data, capacity));
        if (!data) {
            fputs("Error: realloc buffer.\n", stderr);
            return -1;
        }
        buffer->data = data;
        buffer->capacity = capacity;
    }

    va_list args;
    va_start(args, format);
    const int length = vsnprintf(buffer->data + buffer->used, buffer->capacity - buffer->used, format, args);
    va_end(args);
    if (length < 0 || static_cast<size_t>(length) > maximum) {
        buffer->data[buffer->used] = '\0';
        fputs("Error: length more than expected.\n", stderr);
        return -1;
    }
    buffer->used += static_cast<size_t>(length);
    return 0;
}

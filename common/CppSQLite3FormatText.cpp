#include "CppSQLite3.h"

#include <sqlite3.h>

#include <stdarg.h>

CppSQLite3FormatText::CppSQLite3FormatText() : text_(nullptr)
{
}

CppSQLite3FormatText::~CppSQLite3FormatText()
{
    sqlite3_free(text_);
}

const char* CppSQLite3FormatText::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = sqlite3_vmprintf(format, args);
    va_end(args);
    // Released only now, since the arguments may include the previous text.
    sqlite3_free(text_);
    text_ = text;
    return text_;
}

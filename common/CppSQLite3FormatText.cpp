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
    sqlite3_free(text_);
    va_list args;
    va_start(args, format);
    text_ = sqlite3_vmprintf(format, args);
    va_end(args);
    return text_;
}

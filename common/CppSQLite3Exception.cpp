/*
 * Carries an error code and a readable text built from the code's name, its number and a message.
 * The text is allocated by SQLite and owned by the exception, so each copy makes its own and the
 * destructor frees it with sqlite3_free.
 */
#include "CppSQLite3.h"

#include <sqlite3.h>

namespace {

// Indexed directly by result code, so the order must follow SQLite's numbering from 0 (SQLITE_OK)
// to 25 (SQLITE_RANGE).
const char* const kSqliteNames[] = {
    "SQLITE_OK",       "SQLITE_ERROR",  "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
    "SQLITE_BUSY",     "SQLITE_LOCKED", "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
    "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",    "SQLITE_CANTOPEN",
    "SQLITE_PROTOCOL", "SQLITE_EMPTY",  "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
    "SQLITE_MISMATCH", "SQLITE_MISUSE", "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
    "SQLITE_RANGE",
};

char* FormText(int code, const char* message)
{
    // Code 5 with the message "database is locked" gives "SQLITE_BUSY[5]: database is locked". The
    // result is null when memory runs out.
    return sqlite3_mprintf("%s[%d]: %s", SqliteCodeName(code), code, message ? message : "");
}

}  // namespace

const char* SqliteCodeName(int code)
{
    if (code >= 0 && code < static_cast<int>(sizeof(kSqliteNames) / sizeof(kSqliteNames[0])))
        return kSqliteNames[code];
    switch (code) {
    case SQLITE_ROW: return "SQLITE_ROW";
    case SQLITE_DONE: return "SQLITE_DONE";
    case kCppSqliteError: return "CPPSQLITE_ERROR";
    default: return "UNKNOWN_ERROR";
    }
}

CppSQLite3Exception::CppSQLite3Exception(int code, char* message, bool freeMessage)
    : code_(code), text_(FormText(code, message))
{
    // The message can go now, because the initialiser has already formatted it into text_.
    if (freeMessage && message)
        sqlite3_free(message);
}

CppSQLite3Exception::CppSQLite3Exception(int code, const char* message)
    : code_(code), text_(FormText(code, message))
{
}

CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& other)
    : code_(other.code_), text_(other.text_ ? sqlite3_mprintf("%s", other.text_) : nullptr)
{
}

CppSQLite3Exception& CppSQLite3Exception::operator=(const CppSQLite3Exception& other)
{
    if (this != &other) {
        // The copy is made before the old text is freed; a null text stays null.
        char* text = other.text_ ? sqlite3_mprintf("%s", other.text_) : nullptr;
        sqlite3_free(text_);
        code_ = other.code_;
        text_ = text;
    }
    return *this;
}

CppSQLite3Exception::~CppSQLite3Exception()
{
    sqlite3_free(text_);
}

/*
 * Holds a prepared statement that can be bound and run many times. The usual order is to bind the
 * parameters, run with ExecuteUpdate or ExecuteQuery, then bind again for the next run. Each run
 * must end in a reset before new values can be bound: ExecuteUpdate resets by itself, while
 * ExecuteQuery leaves that to the query it returns. The object owns the statement and can be
 * moved.
 */
#include "CppSQLite3.h"

#include <sqlite3.h>

CppSQLite3Statement::CppSQLite3Statement() : db_(nullptr), stmt_(nullptr)
{
}

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt)
{
}

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_)
{
    // Only the statement is taken away; with it null, the source's destructor has nothing to
    // finalise.
    other.stmt_ = nullptr;
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept
{
    if (this != &other) {
        try {
            FinaliseStatement();
        } catch (const CppSQLite3Exception&) {
        }
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    try {
        FinaliseStatement();
    } catch (const CppSQLite3Exception&) {
    }
}

void CppSQLite3Statement::RequireReady() const
{
    // A default-constructed object fails here, while a finalised or moved-from one still has db_
    // and fails on the statement instead.
    if (!db_)
        throw CppSQLite3Exception(kCppSqliteError, "Database not open");
    RequireStatement();
}

void CppSQLite3Statement::RequireStatement() const
{
    if (!stmt_)
        throw CppSQLite3Exception(kCppSqliteError, "Null Virtual Machine pointer");
}

int CppSQLite3Statement::ExecuteUpdate()
{
    RequireReady();
    if (sqlite3_step(stmt_) != SQLITE_DONE) {
        // Resetting returns the error code of the failed step and makes the statement ready for
        // another try.
        const int rc = sqlite3_reset(stmt_);
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    }
    // Read right after the step, before other work on the connection can change the count.
    const int changes = sqlite3_changes(db_);
    const int rc = sqlite3_reset(stmt_);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    return changes;
}

CppSQLite3Query CppSQLite3Statement::ExecuteQuery()
{
    // The returned query steps this same statement, so this object must outlive it, and one query
    // should be finished before the next run.
    RequireReady();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(db_, stmt_, true, false);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(db_, stmt_, false, false);
    // No query was made to reset the statement later, so it is done here, which also returns the
    // step's error code.
    const int reset = sqlite3_reset(stmt_);
    throw CppSQLite3Exception(reset, sqlite3_errmsg(db_));
}

void CppSQLite3Statement::BindText(int parameter, const char* value)
{
    RequireStatement();
    // Parameters count from 1. The length of -1 reads up to the terminator, SQLITE_TRANSIENT makes
    // SQLite copy the text so the caller may free it at once, and a null value binds NULL.
    const int rc = sqlite3_bind_text(stmt_, parameter, value, -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding string param");
}

void CppSQLite3Statement::BindInt(int parameter, int value)
{
    RequireStatement();
    const int rc = sqlite3_bind_int(stmt_, parameter, value);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding int param");
}

void CppSQLite3Statement::BindDouble(int parameter, double value)
{
    RequireStatement();
    const int rc = sqlite3_bind_double(stmt_, parameter, value);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding double param");
}

void CppSQLite3Statement::BindBlob(int parameter, const void* data, int length)
{
    RequireStatement();
    // The bytes are copied as well, and a null data pointer binds NULL whatever the length.
    const int rc = sqlite3_bind_blob(stmt_, parameter, data, length, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding blob param");
}

void CppSQLite3Statement::BindNull(int parameter)
{
    RequireStatement();
    const int rc = sqlite3_bind_null(stmt_, parameter);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding NULL param");
}

void CppSQLite3Statement::BindText(const char* name, const char* value)
{
    BindText(ParameterIndex(name), value);
}

void CppSQLite3Statement::BindInt(const char* name, int value)
{
    BindInt(ParameterIndex(name), value);
}

void CppSQLite3Statement::BindDouble(const char* name, double value)
{
    BindDouble(ParameterIndex(name), value);
}

void CppSQLite3Statement::BindBlob(const char* name, const void* data, int length)
{
    BindBlob(ParameterIndex(name), data, length);
}

void CppSQLite3Statement::BindNull(const char* name)
{
    BindNull(ParameterIndex(name));
}

int CppSQLite3Statement::ParameterIndex(const char* name) const
{
    RequireStatement();
    // The name must include its prefix, as in ":id". Since parameters count from 1, a result of 0
    // means that no parameter matches.
    const int index = sqlite3_bind_parameter_index(stmt_, name);
    if (index == 0) {
        char message[128];
        // sqlite3_snprintf cuts a long name to fit the buffer and still terminates the text.
        sqlite3_snprintf(sizeof(message), message, "Parameter '%s' is not valid for this statement", name);
        throw CppSQLite3Exception(kCppSqliteError, message);
    }
    return index;
}

void CppSQLite3Statement::ResetStatement()
{
    if (!stmt_)
        return;
    // Resetting reports again the error of the last step, if it failed. Bound values survive the
    // reset.
    const int rc = sqlite3_reset(stmt_);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
}

void CppSQLite3Statement::FinaliseStatement()
{
    if (!stmt_)
        return;
    sqlite3_stmt* stmt = stmt_;
    // Cleared before the finalise, so an exception leaves nothing for the destructor to finalise
    // again.
    stmt_ = nullptr;
    const int rc = sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
}

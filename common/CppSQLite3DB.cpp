/*
 * Owns one SQLite connection and runs SQL over it, either at once or through the query, table and
 * statement objects it returns. Queries and statements keep using the connection's handle, so they
 * have to be finished before CloseDatabase. Work that needs a connection checks for it with
 * RequireOpen and throws when there is none.
 */
#include "CppSQLite3.h"

#include <sqlite3.h>

CppSQLite3DB::CppSQLite3DB() : db_(nullptr), busyTimeoutMs_(60000)
{
}

CppSQLite3DB::~CppSQLite3DB()
{
    try {
        CloseDatabase();
    } catch (const CppSQLite3Exception&) {
    }
}

void CppSQLite3DB::OpenDatabase(const char* path)
{
    // Reopening must not leak the first connection.
    CloseDatabase();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(path, &db);
    if (rc != SQLITE_OK) {
        // sqlite3_open hands out a handle even when it fails; it carries the message and is closed.
        CppSQLite3Exception failure(rc, sqlite3_errmsg(db));
        // The message belongs to the handle, so the exception has to take its copy before this
        // close.
        sqlite3_close(db);
        throw failure;
    }
    db_ = db;
    ApplyBusyTimeout(busyTimeoutMs_);
}

void CppSQLite3DB::CloseDatabase()
{
    if (!db_)
        return;
    // SQLite refuses to close while prepared statements remain. db_ is cleared only after success,
    // so the close can be tried again once they are finalised.
    if (sqlite3_close(db_) != SQLITE_OK)
        throw CppSQLite3Exception(kCppSqliteError, "Unable to close database");
    db_ = nullptr;
}

void CppSQLite3DB::ApplyBusyTimeout(int ms)
{
    // The value is kept even without a connection, and OpenDatabase applies it to the next one.
    busyTimeoutMs_ = ms;
    if (db_)
        sqlite3_busy_timeout(db_, ms);
}

void CppSQLite3DB::RequireOpen() const
{
    if (!db_)
        throw CppSQLite3Exception(kCppSqliteError, "Database not open");
}

sqlite3_stmt* CppSQLite3DB::PrepareSql(const char* sql)
{
    RequireOpen();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
    return stmt;
}

int CppSQLite3DB::RunStatement(const char* sql)
{
    RequireOpen();
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    // SQLite allocated the message; passing true makes the exception free it.
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, message, true);
    return sqlite3_changes(db_);
}

CppSQLite3Query CppSQLite3DB::RunQuery(const char* sql)
{
    sqlite3_stmt* stmt = PrepareSql(sql);
    // The first step is taken here, so the returned query already stands on its first row or at
    // its end.
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(db_, stmt, true, true);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(db_, stmt, false, true);
    // No query has taken the statement over, so it is freed here; finalising also returns the
    // failed step's error code.
    const int finalised = sqlite3_finalize(stmt);
    throw CppSQLite3Exception(finalised, sqlite3_errmsg(db_));
}

CppSQLite3Table CppSQLite3DB::RunTableQuery(const char* sql)
{
    RequireOpen();
    char** results = nullptr;
    int rows = 0;
    int columns = 0;
    char* message = nullptr;
    const int rc = sqlite3_get_table(db_, sql, &results, &rows, &columns, &message);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, message, true);
    return CppSQLite3Table(results, rows, columns);
}

CppSQLite3Statement CppSQLite3DB::CompileStatement(const char* sql)
{
    return CppSQLite3Statement(db_, PrepareSql(sql));
}

int CppSQLite3DB::ScalarOf(CppSQLite3Query& query, int whenNull)
{
    // A result without rows is an error, while a NULL in the first column gives whenNull.
    if (query.AtEnd() || query.FieldCount() < 1)
        throw CppSQLite3Exception(kCppSqliteError, "Invalid scalar query");
    return query.IntAt(0, whenNull);
}

int CppSQLite3DB::QueryInt(const char* sql, int whenNull)
{
    CppSQLite3Query query = RunQuery(sql);
    return ScalarOf(query, whenNull);
}

bool CppSQLite3DB::HasTable(const char* name)
{
    CppSQLite3Statement statement =
        CompileStatement("select count(*) from sqlite_master where type='table' and name=?");
    statement.BindText(1, name);
    // The query borrows the statement and resets it when destroyed. Being declared second it is
    // destroyed first, while the statement still exists.
    CppSQLite3Query query = statement.ExecuteQuery();
    return ScalarOf(query, 0) > 0;
}

long long CppSQLite3DB::LastRowId() const
{
    RequireOpen();
    return sqlite3_last_insert_rowid(db_);
}

bool CppSQLite3DB::IsAutoCommit() const
{
    RequireOpen();
    return sqlite3_get_autocommit(db_) != 0;
}

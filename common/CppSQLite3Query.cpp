/*
 * Walks the rows of a prepared statement whose first step was taken before the query was built.
 * Callers read columns while AtEnd is false and call Advance to reach the next row. The statement
 * is either owned, and finalised at the end, or borrowed from a statement object, and only reset.
 * A null stmt_ marks a query that is finished, failed or moved from, and the accessors then throw.
 */
#include "CppSQLite3.h"

#include <sqlite3.h>

#include <string.h>

CppSQLite3Query::CppSQLite3Query()
    : db_(nullptr), stmt_(nullptr), atEnd_(true), columnCount_(0), ownsStatement_(false)
{
}

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool atEnd, bool ownsStatement)
    : db_(db), stmt_(stmt), atEnd_(atEnd), columnCount_(sqlite3_column_count(stmt)), ownsStatement_(ownsStatement)
{
}

// Copying from a non-const query moves the statement: the source is left without one, so that it
// is not finalised or reset twice.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query& other) : CppSQLite3Query()
{
    Take(other);
}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept : CppSQLite3Query()
{
    Take(other);
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query& other)
{
    return *this = static_cast<CppSQLite3Query&&>(other);
}

CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept
{
    if (this != &other) {
        // The operator is noexcept, so an error from finishing the old statement has to be dropped
        // here.
        try {
            FinishStatement();
        } catch (const CppSQLite3Exception&) {
        }
        Take(other);
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    try {
        FinishStatement();
    } catch (const CppSQLite3Exception&) {
    }
}

// Overwrites the members without finishing what they held, so it may be called only on a query
// that has no statement. The source keeps its other values, but its null stmt_ makes the checks
// reject it.
void CppSQLite3Query::Take(CppSQLite3Query& other) noexcept
{
    db_ = other.db_;
    stmt_ = other.stmt_;
    atEnd_ = other.atEnd_;
    columnCount_ = other.columnCount_;
    ownsStatement_ = other.ownsStatement_;
    other.stmt_ = nullptr;
    other.ownsStatement_ = false;
}

void CppSQLite3Query::RequireStatement() const
{
    if (!stmt_)
        throw CppSQLite3Exception(kCppSqliteError, "Null Virtual Machine pointer");
}

void CppSQLite3Query::RequireColumn(int column) const
{
    RequireStatement();
    // columnCount_ was read when the query was built; with 3 columns the valid indexes are 0 to 2.
    if (column < 0 || column > columnCount_ - 1)
        throw CppSQLite3Exception(kCppSqliteError, "Invalid field index requested");
}

int CppSQLite3Query::FieldCount() const
{
    RequireStatement();
    return columnCount_;
}

int CppSQLite3Query::ColumnIndexOf(const char* name) const
{
    RequireStatement();
    if (name) {
        // The comparison is case-sensitive, and when two columns share a name the first one wins.
        for (int i = 0; i < columnCount_; ++i) {
            const char* columnName = sqlite3_column_name(stmt_, i);
            if (columnName && strcmp(name, columnName) == 0)
                return i;
        }
    }
    throw CppSQLite3Exception(kCppSqliteError, "Invalid field name requested");
}

const char* CppSQLite3Query::ColumnNameAt(int column) const
{
    RequireColumn(column);
    return sqlite3_column_name(stmt_, column);
}

const char* CppSQLite3Query::DeclaredTypeAt(int column) const
{
    RequireColumn(column);
    return sqlite3_column_decltype(stmt_, column);
}

int CppSQLite3Query::ColumnTypeAt(int column) const
{
    RequireColumn(column);
    return sqlite3_column_type(stmt_, column);
}

const char* CppSQLite3Query::ValueTextAt(int column) const
{
    RequireColumn(column);
    // The text belongs to SQLite and lasts only until the statement is stepped, reset or
    // finalised, or the column is converted to another type. A NULL value gives a null pointer.
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
}

const char* CppSQLite3Query::ValueTextByName(const char* name) const
{
    return ValueTextAt(ColumnIndexOf(name));
}

int CppSQLite3Query::IntAt(int column, int whenNull) const
{
    // ColumnTypeAt also checks the index. The NULL test must come first because SQLite would
    // convert NULL to 0, which could not be told from a stored 0.
    if (ColumnTypeAt(column) == SQLITE_NULL)
        return whenNull;
    return sqlite3_column_int(stmt_, column);
}

int CppSQLite3Query::IntByName(const char* name, int whenNull) const
{
    return IntAt(ColumnIndexOf(name), whenNull);
}

long long CppSQLite3Query::Int64At(int column, long long whenNull) const
{
    if (ColumnTypeAt(column) == SQLITE_NULL)
        return whenNull;
    return sqlite3_column_int64(stmt_, column);
}

long long CppSQLite3Query::Int64ByName(const char* name, long long whenNull) const
{
    return Int64At(ColumnIndexOf(name), whenNull);
}

double CppSQLite3Query::DoubleAt(int column, double whenNull) const
{
    if (ColumnTypeAt(column) == SQLITE_NULL)
        return whenNull;
    return sqlite3_column_double(stmt_, column);
}

double CppSQLite3Query::DoubleByName(const char* name, double whenNull) const
{
    return DoubleAt(ColumnIndexOf(name), whenNull);
}

const char* CppSQLite3Query::TextAt(int column, const char* whenNull) const
{
    if (ColumnTypeAt(column) == SQLITE_NULL)
        return whenNull;
    return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
}

const char* CppSQLite3Query::TextByName(const char* name, const char* whenNull) const
{
    return TextAt(ColumnIndexOf(name), whenNull);
}

const unsigned char* CppSQLite3Query::BlobAt(int column, int* length) const
{
    RequireColumn(column);
    // The blob is fetched before its size, since fetching may convert the value and change the
    // byte count. A NULL value and an empty blob both give a null pointer with length 0.
    const unsigned char* blob = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
    if (length)
        *length = sqlite3_column_bytes(stmt_, column);
    return blob;
}

const unsigned char* CppSQLite3Query::BlobByName(const char* name, int* length) const
{
    return BlobAt(ColumnIndexOf(name), length);
}

bool CppSQLite3Query::IsNullAt(int column) const
{
    return ColumnTypeAt(column) == SQLITE_NULL;
}

bool CppSQLite3Query::IsNullByName(const char* name) const
{
    return IsNullAt(ColumnIndexOf(name));
}

bool CppSQLite3Query::AtEnd() const
{
    // A query without a statement throws here instead of reporting its end, so a loop over a
    // finished query fails at once.
    RequireStatement();
    return atEnd_;
}

// Call this only while AtEnd is false: stepping a statement that is already done can start it
// over, and atEnd_ would stay true.
void CppSQLite3Query::Advance()
{
    RequireStatement();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        atEnd_ = true;
        return;
    }
    if (rc == SQLITE_ROW)
        return;
    sqlite3_stmt* stmt = stmt_;
    // The statement is let go before throwing, so the destructor does not touch it again and later
    // calls report a null statement. A borrowed one stays with its owner, which has yet to reset
    // it.
    stmt_ = nullptr;
    if (ownsStatement_) {
        ownsStatement_ = false;
        // Finalising returns the code of the step that failed, so it serves as the exception's
        // code.
        const int finalised = sqlite3_finalize(stmt);
        throw CppSQLite3Exception(finalised, sqlite3_errmsg(db_));
    }
    throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
}

void CppSQLite3Query::FinishStatement()
{
    if (!stmt_)
        return;
    sqlite3_stmt* stmt = stmt_;
    // Cleared first so that a second call does nothing, even when the finalise below throws.
    stmt_ = nullptr;
    if (!ownsStatement_) {
        // The owner may bind and run its statement again. Its last step succeeded (a failed one
        // would have left this query without it), so the reset has nothing to report.
        sqlite3_reset(stmt);
        return;
    }
    ownsStatement_ = false;
    const int rc = sqlite3_finalize(stmt);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db_));
}

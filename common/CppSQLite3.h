// A thin C++ layer over the SQLite 3 C interface: a connection, a forward-only query cursor, a
// whole-result table, a prepared statement with bound parameters, a printf-style SQL text and a
// binary-to-text codec.
//
// Every failure is thrown as a CppSQLite3Exception whose text reads "<code name>[<code>]: <message>":
// SQLite's own failures carry SQLite's result code and message, the wrapper's own carry code
// kCppSqliteError (1000). Destructors never throw; a failure while closing or finalising is
// swallowed there.
//
// Ownership: a query made by CppSQLite3DB::RunQuery owns its statement and finalises it; a query
// made by CppSQLite3Statement::ExecuteQuery borrows the statement (which must outlive the query)
// and only resets it when done, so the statement can be bound and run again. Copying a query or a
// table moves its statement or result array to the copy and leaves the source empty. Queries and
// statements borrow their connection, which must outlive them.
//
// Texts going into and coming out of SQLite are UTF-8. Values from outside belong in bound
// parameters, never in the SQL text.
#pragma once

struct sqlite3;
struct sqlite3_stmt;

constexpr int kCppSqliteError = 1000;

// The name of a result code: "SQLITE_OK" .. "SQLITE_RANGE" for 0-25, "SQLITE_ROW", "SQLITE_DONE",
// "CPPSQLITE_ERROR" for 1000 and "UNKNOWN_ERROR" for anything else.
const char* SqliteCodeName(int code);

class CppSQLite3Exception {
public:
    // freeMessage: the message came from SQLite's allocator (an sqlite3_exec or sqlite3_get_table
    // error text) and is released here once the text is formed. A NULL message counts as empty.
    CppSQLite3Exception(int code, char* message, bool freeMessage);
    CppSQLite3Exception(int code, const char* message);
    CppSQLite3Exception(const CppSQLite3Exception& other);
    CppSQLite3Exception& operator=(const CppSQLite3Exception& other);
    virtual ~CppSQLite3Exception();

    int ErrorCode() const { return code_; }
    const char* ErrorText() const { return text_ ? text_ : ""; }

private:
    int code_;
    char* text_;  // sqlite3_mprintf
};

class CppSQLite3Query {
public:
    CppSQLite3Query();
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* stmt, bool atEnd, bool ownsStatement);
    // Copies move the statement: the source is left without one.
    CppSQLite3Query(CppSQLite3Query& other);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query& other);
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    virtual ~CppSQLite3Query();

    int FieldCount() const;
    int ColumnIndexOf(const char* name) const;
    const char* ColumnNameAt(int column) const;
    const char* DeclaredTypeAt(int column) const;
    int ColumnTypeAt(int column) const;

    const char* ValueTextAt(int column) const;
    const char* ValueTextByName(const char* name) const;
    int IntAt(int column, int whenNull = 0) const;
    int IntByName(const char* name, int whenNull = 0) const;
    long long Int64At(int column, long long whenNull = 0) const;
    long long Int64ByName(const char* name, long long whenNull = 0) const;
    double DoubleAt(int column, double whenNull = 0.0) const;
    double DoubleByName(const char* name, double whenNull = 0.0) const;
    const char* TextAt(int column, const char* whenNull = "") const;
    const char* TextByName(const char* name, const char* whenNull = "") const;
    const unsigned char* BlobAt(int column, int* length) const;
    const unsigned char* BlobByName(const char* name, int* length) const;
    bool IsNullAt(int column) const;
    bool IsNullByName(const char* name) const;

    bool AtEnd() const;
    // Steps to the next row. On failure an owned statement is finalised, a borrowed one is left
    // to its owner, and the query holds no statement any more.
    void Advance();
    // Finalises an owned statement (a failure is thrown) or resets a borrowed one; either way the
    // query holds no statement afterwards.
    void FinishStatement();

private:
    void RequireStatement() const;
    void RequireColumn(int column) const;
    void Take(CppSQLite3Query& other) noexcept;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    bool atEnd_;
    int columnCount_;
    bool ownsStatement_;
};

class CppSQLite3Table {
public:
    CppSQLite3Table();
    CppSQLite3Table(char** results, int rows, int columns);
    // Copies move the result array: the source is left without one.
    CppSQLite3Table(CppSQLite3Table& other);
    CppSQLite3Table(CppSQLite3Table&& other) noexcept;
    CppSQLite3Table& operator=(CppSQLite3Table& other);
    CppSQLite3Table& operator=(CppSQLite3Table&& other) noexcept;
    virtual ~CppSQLite3Table();

    int ColumnCount() const;
    int RowCount() const;
    void SelectRow(int row);
    const char* TableColumnNameAt(int column) const;

    // Cells of the current row; a NULL cell is a NULL pointer.
    const char* CellAt(int column) const;
    const char* CellByName(const char* name) const;
    int CellIntAt(int column, int whenNull = 0) const;
    int CellIntByName(const char* name, int whenNull = 0) const;
    double CellDoubleAt(int column, double whenNull = 0.0) const;
    double CellDoubleByName(const char* name, double whenNull = 0.0) const;
    const char* CellTextAt(int column, const char* whenNull = "") const;
    const char* CellTextByName(const char* name, const char* whenNull = "") const;
    bool CellIsNullAt(int column) const;
    bool CellIsNullByName(const char* name) const;

private:
    void RequireResults() const;
    void RequireColumn(int column) const;
    void Take(CppSQLite3Table& other) noexcept;
    void ReleaseResults() noexcept;

    int columns_;
    int rows_;
    int currentRow_;
    char** results_;  // sqlite3_get_table: the column names, then rows_ rows of columns_ cells
};

class CppSQLite3Statement {
public:
    CppSQLite3Statement();
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* stmt);
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    virtual ~CppSQLite3Statement();

    // Runs the statement to its end, resets it and returns the number of rows changed.
    int ExecuteUpdate();
    // A query borrowing this statement, on its first row or already at its end.
    CppSQLite3Query ExecuteQuery();

    // Parameters count from 1; text and blobs are copied by SQLite. A NULL text binds NULL.
    void BindText(int parameter, const char* value);
    void BindText(const char* name, const char* value);
    void BindInt(int parameter, int value);
    void BindInt(const char* name, int value);
    void BindDouble(int parameter, double value);
    void BindDouble(const char* name, double value);
    void BindBlob(int parameter, const void* data, int length);
    void BindBlob(const char* name, const void* data, int length);
    void BindNull(int parameter);
    void BindNull(const char* name);
    int ParameterIndex(const char* name) const;

    void ResetStatement();
    void FinaliseStatement();

private:
    void RequireReady() const;
    void RequireStatement() const;

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class CppSQLite3DB {
public:
    CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens the UTF-8 path and applies the stored busy timeout. An open connection is closed
    // first; when that fails (statements still live) it stays open and the failure is thrown.
    void OpenDatabase(const char* path);
    void CloseDatabase();
    // Stored for later opens and applied at once to an open connection.
    void ApplyBusyTimeout(int ms);

    int RunStatement(const char* sql);
    CppSQLite3Query RunQuery(const char* sql);
    CppSQLite3Table RunTableQuery(const char* sql);
    CppSQLite3Statement CompileStatement(const char* sql);
    int QueryInt(const char* sql, int whenNull = 0);
    bool HasTable(const char* name);

    long long LastRowId() const;
    bool IsAutoCommit() const;

private:
    void RequireOpen() const;
    sqlite3_stmt* PrepareSql(const char* sql);
    static int ScalarOf(CppSQLite3Query& query, int whenNull);

    sqlite3* db_;
    int busyTimeoutMs_;
};

// Printf-style SQL text formed by SQLite's own formatter (with its %q, %Q and %w).
class CppSQLite3FormatText {
public:
    CppSQLite3FormatText();
    CppSQLite3FormatText(const CppSQLite3FormatText&) = delete;
    CppSQLite3FormatText& operator=(const CppSQLite3FormatText&) = delete;
    virtual ~CppSQLite3FormatText();

    const char* Format(const char* format, ...);
    const char* Text() const { return text_; }

private:
    char* text_;  // sqlite3_vmprintf
};

// Encodes n bytes as text without NUL bytes or single quotes: an offset byte e, then each byte
// minus e, where the three values that would give 0, 1 and 39 are written as 1 followed by 1, 2
// or 3. out needs room for 3 + (257 * n) / 254 bytes. Returns the length before the terminator.
int EncodeBlobText(const unsigned char* in, int n, unsigned char* out);
// Reverses EncodeBlobText; out may be in itself. Returns the byte count, or -1 for text that is
// not such an encoding.
int DecodeBlobText(const unsigned char* in, unsigned char* out);

// Bytes held either raw or as EncodeBlobText's text, converted on demand.
class CppSQLite3BlobCodec {
public:
    CppSQLite3BlobCodec();
    CppSQLite3BlobCodec(const CppSQLite3BlobCodec&) = delete;
    CppSQLite3BlobCodec& operator=(const CppSQLite3BlobCodec&) = delete;
    virtual ~CppSQLite3BlobCodec();

    void SetBytes(const unsigned char* data, int n);
    // Room for n raw bytes, to be filled by the caller.
    unsigned char* AllocateBytes(int n);
    void SetEncodedText(const unsigned char* text);
    const unsigned char* EncodedText();
    // Decodes the held text; text that does not decode throws and is kept as it was.
    const unsigned char* Bytes();
    int ByteCount();
    void Release();

private:
    unsigned char* buffer_;  // malloc
    int byteLength_;
    int bufferLength_;
    int encodedLength_;
    bool isEncoded_;
};

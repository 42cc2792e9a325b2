/*
 * Gives access to a complete result held in memory as one flat array of strings from
 * sqlite3_get_table. The column names come first, followed by the rows one after another. Cells
 * are read from the current row, which starts at 0 and is moved by SelectRow. The table owns the
 * array and hands it on when copied or moved, after which the source's accessors throw.
 */
#include "CppSQLite3.h"

#include <sqlite3.h>

#include <stdlib.h>
#include <string.h>

CppSQLite3Table::CppSQLite3Table() : columns_(0), rows_(0), currentRow_(0), results_(nullptr)
{
}

CppSQLite3Table::CppSQLite3Table(char** results, int rows, int columns)
    : columns_(columns), rows_(rows), currentRow_(0), results_(results)
{
}

// Takes a non-const source because the array changes hands: it can be freed only once, so the
// source is left empty.
CppSQLite3Table::CppSQLite3Table(CppSQLite3Table& other) : CppSQLite3Table()
{
    Take(other);
}

CppSQLite3Table::CppSQLite3Table(CppSQLite3Table&& other) noexcept : CppSQLite3Table()
{
    Take(other);
}

CppSQLite3Table& CppSQLite3Table::operator=(CppSQLite3Table& other)
{
    return *this = static_cast<CppSQLite3Table&&>(other);
}

CppSQLite3Table& CppSQLite3Table::operator=(CppSQLite3Table&& other) noexcept
{
    if (this != &other) {
        // The old array is freed first, since Take overwrites the pointer; the self-check above
        // keeps a table from freeing its own data.
        ReleaseResults();
        Take(other);
    }
    return *this;
}

CppSQLite3Table::~CppSQLite3Table()
{
    ReleaseResults();
}

void CppSQLite3Table::Take(CppSQLite3Table& other) noexcept
{
    columns_ = other.columns_;
    rows_ = other.rows_;
    currentRow_ = other.currentRow_;
    results_ = other.results_;
    other.results_ = nullptr;
}

void CppSQLite3Table::ReleaseResults() noexcept
{
    if (results_) {
        // The array and its strings come from SQLite in a form that only sqlite3_free_table
        // releases correctly. Pointers returned by the cell accessors end here too.
        sqlite3_free_table(results_);
        results_ = nullptr;
    }
}

void CppSQLite3Table::RequireResults() const
{
    if (!results_)
        throw CppSQLite3Exception(kCppSqliteError, "Null Results pointer");
}

void CppSQLite3Table::RequireColumn(int column) const
{
    RequireResults();
    if (column < 0 || column > columns_ - 1)
        throw CppSQLite3Exception(kCppSqliteError, "Invalid field index requested");
}

int CppSQLite3Table::ColumnCount() const
{
    RequireResults();
    return columns_;
}

int CppSQLite3Table::RowCount() const
{
    RequireResults();
    return rows_;
}

void CppSQLite3Table::SelectRow(int row)
{
    RequireResults();
    // With no rows the upper limit is -1, so each index is refused. A refused index leaves the
    // current row as it was.
    if (row < 0 || row > rows_ - 1)
        throw CppSQLite3Exception(kCppSqliteError, "Invalid row index requested");
    currentRow_ = row;
}

const char* CppSQLite3Table::TableColumnNameAt(int column) const
{
    RequireColumn(column);
    return results_[column];
}

const char* CppSQLite3Table::CellAt(int column) const
{
    RequireColumn(column);
    // A result without rows can still carry column names (PRAGMA empty_result_callbacks).
    if (currentRow_ >= rows_)
        throw CppSQLite3Exception(kCppSqliteError, "Invalid row index requested");
    // The added 1 skips the row of names. With 3 columns, row 1 and column 2 the index is (1 + 1)
    // * 3 + 2 = 8.
    return results_[(currentRow_ + 1) * columns_ + column];
}

const char* CppSQLite3Table::CellByName(const char* name) const
{
    RequireResults();
    if (name) {
        for (int i = 0; i < columns_; ++i) {
            // Names are matched case-sensitively and the first of several equal names wins. CellAt
            // still checks the current row, so a known name can throw when there are no rows.
            if (strcmp(name, results_[i]) == 0)
                return CellAt(i);
        }
    }
    throw CppSQLite3Exception(kCppSqliteError, "Invalid field name requested");
}

int CppSQLite3Table::CellIntAt(int column, int whenNull) const
{
    const char* cell = CellAt(column);
    // Only SQL NULL, stored as a null pointer, gives whenNull. Other text goes through atoi, so
    // "12abc" gives 12 and "abc" gives 0.
    return cell ? atoi(cell) : whenNull;
}

int CppSQLite3Table::CellIntByName(const char* name, int whenNull) const
{
    const char* cell = CellByName(name);
    return cell ? atoi(cell) : whenNull;
}

double CppSQLite3Table::CellDoubleAt(int column, double whenNull) const
{
    const char* cell = CellAt(column);
    return cell ? atof(cell) : whenNull;
}

double CppSQLite3Table::CellDoubleByName(const char* name, double whenNull) const
{
    const char* cell = CellByName(name);
    return cell ? atof(cell) : whenNull;
}

const char* CppSQLite3Table::CellTextAt(int column, const char* whenNull) const
{
    const char* cell = CellAt(column);
    return cell ? cell : whenNull;
}

const char* CppSQLite3Table::CellTextByName(const char* name, const char* whenNull) const
{
    const char* cell = CellByName(name);
    return cell ? cell : whenNull;
}

bool CppSQLite3Table::CellIsNullAt(int column) const
{
    // An empty string is a real value and does not count as NULL.
    return CellAt(column) == nullptr;
}

bool CppSQLite3Table::CellIsNullByName(const char* name) const
{
    return CellByName(name) == nullptr;
}

/*
 * Exercises the SQLite wrapper against real databases: connections, queries, prepared statements,
 * in-memory tables, formatted SQL, and the exceptions they throw. SQL enters through the
 * connection, which hands back a query, a statement or a table; the tests then read values from
 * these and compare them with what was stored. Failures are turned into text and compared whole,
 * so code, name and message are checked together. SQLite refuses to close a connection while a
 * statement is unfinalised, and several tests therefore end with a close to prove that no
 * statement leaked. Most tests start from a fresh file database with one empty table.
 */
#include "CppSQLite3.h"
#include "TextHelpers.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The exception text of whatever f throws, or a marker when it throws nothing.
std::string FailureOf(const std::function<void()>& f)
{
    // Only the wrapper's exception type is caught. Another type passes through and fails the test
    // instead of being taken for an expected error.
    try {
        f();
    } catch (const CppSQLite3Exception& e) {
        // The text is copied into the returned string here, because the exception and its buffer
        // are gone once the handler ends.
        return e.ErrorText();
    }
    return "(nothing thrown)";
}

// The wrapper's own errors share code 1000 and differ in the message alone. The tests compare the
// full string, so a change to the wording, the brackets or the spacing shows up here.
const char kNotOpen[] = "CPPSQLITE_ERROR[1000]: Database not open";
const char kNoStatement[] = "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer";
const char kBadIndex[] = "CPPSQLITE_ERROR[1000]: Invalid field index requested";
const char kBadName[] = "CPPSQLITE_ERROR[1000]: Invalid field name requested";
const char kBadRow[] = "CPPSQLITE_ERROR[1000]: Invalid row index requested";
const char kNoResults[] = "CPPSQLITE_ERROR[1000]: Null Results pointer";
// Unlike the texts above, this one is SQLite's: code 1 and the parser's message, passed on
// unchanged.
const char kSyntax[] = "SQLITE_ERROR[1]: near \"SELEC\": syntax error";

// A database file of its own in a fresh folder, with a table t(k INTEGER PRIMARY KEY, v TEXT).
class Sqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening creates the file, since the folder is new. An exception from here or from the
        // create is reported by the test framework as a failure of the test.
        db.OpenDatabase(path.c_str());
        db.RunStatement("create table t(k integer primary key, v text)");
    }

    // Member order matters. The path is built from the folder, so the folder comes first; the
    // connection comes last, so it is destroyed first and lets go of its file before the folder
    // object is destroyed.
    TempDir dir{"sqlite"};
    std::string path = dir.File("test.db");
    CppSQLite3DB db;
};

// ---- exception ----

struct CodeName {
    int code;
    const char* name;
};

// The test framework finds this by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const CodeName& c, std::ostream* os) { *os << c.code << " " << c.name; }

class SqliteCodeNames : public ::testing::TestWithParam<CodeName> {};

TEST_P(SqliteCodeNames, NameTheCode)
{
    EXPECT_STREQ(SqliteCodeName(GetParam().code), GetParam().name);
}

// Besides the named codes, the list probes the edges of the gaps: 26 follows the last low code, 99
// and 102 surround the pair 100 and 101, and 999 is just below 1000. 1299 is 5 * 256 + 19, so a
// lookup that looked at the low byte alone would wrongly answer with the name of 19.
INSTANTIATE_TEST_SUITE_P(AllCodes, SqliteCodeNames, ::testing::Values(
    CodeName{0, "SQLITE_OK"}, CodeName{1, "SQLITE_ERROR"}, CodeName{2, "SQLITE_INTERNAL"},
    CodeName{3, "SQLITE_PERM"}, CodeName{4, "SQLITE_ABORT"}, CodeName{5, "SQLITE_BUSY"},
    CodeName{6, "SQLITE_LOCKED"}, CodeName{7, "SQLITE_NOMEM"}, CodeName{8, "SQLITE_READONLY"},
    CodeName{9, "SQLITE_INTERRUPT"}, CodeName{10, "SQLITE_IOERR"}, CodeName{11, "SQLITE_CORRUPT"},
    CodeName{12, "SQLITE_NOTFOUND"}, CodeName{13, "SQLITE_FULL"}, CodeName{14, "SQLITE_CANTOPEN"},
    CodeName{15, "SQLITE_PROTOCOL"}, CodeName{16, "SQLITE_EMPTY"}, CodeName{17, "SQLITE_SCHEMA"},
    CodeName{18, "SQLITE_TOOBIG"}, CodeName{19, "SQLITE_CONSTRAINT"}, CodeName{20, "SQLITE_MISMATCH"},
    CodeName{21, "SQLITE_MISUSE"}, CodeName{22, "SQLITE_NOLFS"}, CodeName{23, "SQLITE_AUTH"},
    CodeName{24, "SQLITE_FORMAT"}, CodeName{25, "SQLITE_RANGE"}, CodeName{100, "SQLITE_ROW"},
    CodeName{101, "SQLITE_DONE"}, CodeName{1000, "CPPSQLITE_ERROR"}, CodeName{26, "UNKNOWN_ERROR"},
    CodeName{-1, "UNKNOWN_ERROR"}, CodeName{99, "UNKNOWN_ERROR"}, CodeName{102, "UNKNOWN_ERROR"},
    CodeName{999, "UNKNOWN_ERROR"}, CodeName{1299, "UNKNOWN_ERROR"}));

TEST(SqliteException, TextIsNameCodeAndMessage)
{
    const CppSQLite3Exception own(kCppSqliteError, "Database not open");
    EXPECT_EQ(own.ErrorCode(), 1000);
    EXPECT_STREQ(own.ErrorText(), kNotOpen);
    // A null message counts as an empty one: the text stops after the colon and the space. The
    // cast gives the null argument a definite pointer type.
    EXPECT_STREQ(CppSQLite3Exception(1000, static_cast<const char*>(nullptr)).ErrorText(), "CPPSQLITE_ERROR[1000]: ");
    // A code without a name still keeps its number in the text, so the cause can be looked up.
    EXPECT_STREQ(CppSQLite3Exception(77, "odd").ErrorText(), "UNKNOWN_ERROR[77]: odd");

    // A message from SQLite's allocator is taken over and released.
    EXPECT_STREQ(CppSQLite3Exception(19, sqlite3_mprintf("from %s", "sqlite"), true).ErrorText(),
                 "SQLITE_CONSTRAINT[19]: from sqlite");
}

TEST(SqliteException, CopiesOwnTheirText)
{
    // Held by pointer so that the original can be destroyed before its copies are read. A copy
    // that shared the buffer would then read freed memory.
    auto original = std::make_unique<CppSQLite3Exception>(5, "database is locked");
    const CppSQLite3Exception copy(*original);
    // The target starts with a different code and text, which the assignment has to replace.
    CppSQLite3Exception assigned(1, "other");
    assigned = *original;
    original.reset();
    EXPECT_EQ(copy.ErrorCode(), 5);
    EXPECT_STREQ(copy.ErrorText(), "SQLITE_BUSY[5]: database is locked");
    EXPECT_EQ(assigned.ErrorCode(), 5);
    EXPECT_STREQ(assigned.ErrorText(), "SQLITE_BUSY[5]: database is locked");
}

// ---- connection ----

struct DbCall {
    // The name is printed when a case fails, since a lambda has nothing printable of its own.
    const char* name;
    std::function<void(CppSQLite3DB&)> call;
};

TEST(SqliteClosed, EveryOperationNeedsAnOpenDatabase)
{
    // Each entry takes the connection as a parameter, so the table can be built before the
    // connection exists. Return values are dropped because only the exception matters.
    const std::vector<DbCall> calls = {
        {"RunStatement", [](CppSQLite3DB& db) { db.RunStatement("select 1"); }},
        {"RunQuery", [](CppSQLite3DB& db) { db.RunQuery("select 1"); }},
        {"RunTableQuery", [](CppSQLite3DB& db) { db.RunTableQuery("select 1"); }},
        {"CompileStatement", [](CppSQLite3DB& db) { db.CompileStatement("select 1"); }},
        {"QueryInt", [](CppSQLite3DB& db) { db.QueryInt("select 1"); }},
        {"HasTable", [](CppSQLite3DB& db) { db.HasTable("t"); }},
        {"LastRowId", [](CppSQLite3DB& db) { db.LastRowId(); }},
        {"IsAutoCommit", [](CppSQLite3DB& db) { db.IsAutoCommit(); }},
    };
    CppSQLite3DB db;
    db.ApplyBusyTimeout(100);  // kept for the open; nothing to apply it to yet
    // Closing a connection that was never opened does nothing and is no error.
    EXPECT_NO_THROW(db.CloseDatabase());
    for (const DbCall& c : calls)
        EXPECT_EQ(FailureOf([&] { c.call(db); }), kNotOpen) << c.name;
}

TEST_F(Sqlite, BadSqlCarriesSqlitesCodeAndMessage)
{
    // These five calls compile their SQL by different routes, yet the same bad word must give the
    // same code and text from each.
    const std::vector<DbCall> calls = {
        {"RunStatement", [](CppSQLite3DB& db) { db.RunStatement("SELEC 1"); }},
        {"RunQuery", [](CppSQLite3DB& db) { db.RunQuery("SELEC 1"); }},
        {"RunTableQuery", [](CppSQLite3DB& db) { db.RunTableQuery("SELEC 1"); }},
        {"CompileStatement", [](CppSQLite3DB& db) { db.CompileStatement("SELEC 1"); }},
        {"QueryInt", [](CppSQLite3DB& db) { db.QueryInt("SELEC 1"); }},
    };
    for (const DbCall& c : calls)
        EXPECT_EQ(FailureOf([&] { c.call(db); }), kSyntax) << c.name;
    // The syntax is fine here; SQLite fails while resolving the table name, so the code stays 1
    // and only the message differs.
    EXPECT_EQ(FailureOf([&] { db.RunStatement("insert into nope values(1)"); }),
              "SQLITE_ERROR[1]: no such table: nope");
    EXPECT_EQ(db.QueryInt("select count(*) from t"), 0);  // still usable
}

TEST_F(Sqlite, RunStatementReturnsTheRowsChanged)
{
    // One insert with three rows counts as 3. SQLite numbers the keys 1, 2 and 3, which is why the
    // last row id is 3 and why the condition k >= 2 below matches two rows.
    EXPECT_EQ(db.RunStatement("insert into t(v) values('a'), ('b'), ('c')"), 3);
    EXPECT_EQ(db.LastRowId(), 3);
    EXPECT_EQ(db.RunStatement("update t set v = 'z' where k >= 2"), 2);
    // A delete without a condition also reports the rows it removed.
    EXPECT_EQ(db.RunStatement("delete from t"), 3);
}

TEST_F(Sqlite, QueryIntNeedsARowAndAColumn)
{
    db.RunStatement("insert into t(v) values('a'), (NULL)");
    EXPECT_EQ(db.QueryInt("select count(*) from t"), 2);
    // Row 2 exists but holds NULL, so the caller's default 9 comes back. The default covers a NULL
    // value, not a missing row.
    EXPECT_EQ(db.QueryInt("select v from t where k = 2", 9), 9);
    // With no row there is nothing to apply a default to, so the call throws.
    EXPECT_EQ(FailureOf([&] { db.QueryInt("select k from t where 0"); }),
              "CPPSQLITE_ERROR[1000]: Invalid scalar query");
    // A delete has no result column, which gives the same error as a missing row. The condition is
    // false, so the rows stay.
    EXPECT_EQ(FailureOf([&] { db.QueryInt("delete from t where 0"); }),
              "CPPSQLITE_ERROR[1000]: Invalid scalar query");
}

struct TableName {
    // The label becomes part of the test name, where only letters, digits and underscores are
    // allowed; the table name may hold quotes and spaces.
    const char* label;
    const char* name;
    bool exists;
};

void PrintTo(const TableName& c, std::ostream* os) { *os << c.label; }

// The fixture already derives from the framework's test class, so only the parameter interface is
// added. Using TestWithParam as well would bring in a second test base.
class SqliteHasTable : public Sqlite, public ::testing::WithParamInterface<TableName> {};

// The name is bound, never spliced into the SQL: quotes neither break nor widen the lookup.
TEST_P(SqliteHasTable, FindsExactlyTheNamedTable)
{
    // Double quotes make this an SQL identifier, so the apostrophe becomes part of the table's
    // name.
    db.RunStatement("create table \"it's\"(x)");
    // SQLite lists indexes in the same schema table as tables, so a lookup by name alone would
    // report t_v as a table.
    db.RunStatement("create index t_v on t(v)");
    EXPECT_EQ(db.HasTable(GetParam().name), GetParam().exists);
}

// Two rows need care. SQL itself treats T and t as one table, but this lookup compares the stored
// name exactly. The injection text, if pasted into the query, would make the condition true for
// any row and give true; bound, it is just a name that no table has.
INSTANTIATE_TEST_SUITE_P(Names, SqliteHasTable, ::testing::Values(
    TableName{"plain", "t", true},
    TableName{"withQuote", "it's", true},
    TableName{"missing", "nope", false},
    TableName{"indexIsNoTable", "t_v", false},
    TableName{"otherCase", "T", false},
    TableName{"injection", "x' or '1'='1", false}),
    [](const ::testing::TestParamInfo<TableName>& info) { return std::string(info.param.label); });

TEST_F(Sqlite, AutoCommitFollowsTheTransaction)
{
    EXPECT_TRUE(db.IsAutoCommit());
    // An explicit transaction switches auto-commit off until it ends, here with the commit.
    db.RunStatement("begin");
    EXPECT_FALSE(db.IsAutoCommit());
    db.RunStatement("commit");
    EXPECT_TRUE(db.IsAutoCommit());
}

TEST_F(Sqlite, FailedOpenLeavesNoConnection)
{
    CppSQLite3DB other;
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    const std::string missing = dir.File("no-such-folder\\x.db");
    EXPECT_EQ(FailureOf([&] { other.OpenDatabase(missing.c_str()); }),
              "SQLITE_CANTOPEN[14]: unable to open database file");
    // SQLite can hand out a handle even when opening fails. The wrapper must not keep it: the next
    // call reports a closed database, just as if no open had been tried.
    EXPECT_EQ(FailureOf([&] { other.RunStatement("select 1"); }), kNotOpen);
}

TEST_F(Sqlite, ReopeningClosesTheFirstConnection)
{
    // SQLite keeps its file open without delete sharing, so a file can be deleted only once
    // its connection is closed.
    ASSERT_FALSE(DeleteFileA(path.c_str()));
    const std::string second = dir.File("second.db");
    // Opening while already open closes the old connection first. The delete that failed above
    // then succeeds, and the new empty file has no table t.
    db.OpenDatabase(second.c_str());
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(db.HasTable("t"));
    db.RunStatement("create table u(x)");
    EXPECT_TRUE(db.HasTable("u"));
}

TEST_F(Sqlite, ReopeningWithALiveQueryKeepsTheFirstConnection)
{
    db.RunStatement("insert into t(v) values('a')");
    // The query sits on its first row with a live statement, which is what blocks the close.
    CppSQLite3Query query = db.RunQuery("select v from t");
    const std::string second = dir.File("second.db");
    // The open must close the old connection first and stops when that fails. The object keeps the
    // first connection, so both the query and the lookup of t still work.
    EXPECT_EQ(FailureOf([&] { db.OpenDatabase(second.c_str()); }),
              "CPPSQLITE_ERROR[1000]: Unable to close database");
    EXPECT_STREQ(query.TextAt(0), "a");
    EXPECT_TRUE(db.HasTable("t"));
}

TEST(SqliteDestructors, ClosingWithALiveQueryIsSwallowed)
{
    // Held by pointer so that the destructor can be run at a chosen moment, while the query is
    // still alive.
    auto db = std::make_unique<CppSQLite3DB>();
    db->OpenDatabase(":memory:");
    CppSQLite3Query query = db->RunQuery("select 42");
    // The explicit close reports the failure. The destructor meets the same failure below but must
    // keep it in, since an exception leaving a destructor ends the program.
    EXPECT_EQ(FailureOf([&] { db->CloseDatabase(); }), "CPPSQLITE_ERROR[1000]: Unable to close database");
    EXPECT_NO_THROW(db.reset());
    EXPECT_EQ(query.IntAt(0), 42);  // the connection could not close, so the query still reads
}

TEST_F(Sqlite, BusyTimeoutWaitsThenGivesUp)
{
    CppSQLite3DB other;
    other.ApplyBusyTimeout(300);  // before the open: the open applies it
    other.OpenDatabase(path.c_str());
    // An exclusive transaction locks the file against writes from the other connection, which then
    // has to wait.
    db.RunStatement("begin exclusive");

    const auto start = std::chrono::steady_clock::now();
    // With a timeout of 300 ms SQLite keeps retrying for about that long before it reports the
    // lock. Without one the call would fail at once.
    EXPECT_EQ(FailureOf([&] { other.RunStatement("insert into t(v) values('x')"); }),
              "SQLITE_BUSY[5]: database is locked");
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    // The lower bound is 50 ms under the timeout to allow for coarse sleeps and timers. The upper
    // bound is wide, so a slow machine passes and only a hang fails.
    EXPECT_GE(waited, 250);
    EXPECT_LT(waited, 30000);

    // Once the lock is released the same connection can write, so the failed attempt left nothing
    // stuck.
    db.RunStatement("commit");
    EXPECT_EQ(other.RunStatement("insert into t(v) values('x')"), 1);
}

// ---- query ----

TEST_F(Sqlite, QueryWithoutRowsIsAtItsEndAtOnce)
{
    // RunQuery takes the first step itself, so the end is known before any Advance. The field
    // count comes from the statement and needs no row.
    CppSQLite3Query query = db.RunQuery("select k, v from t");
    EXPECT_TRUE(query.AtEnd());
    EXPECT_EQ(query.FieldCount(), 2);
}

TEST_F(Sqlite, QueryWalksItsRowsInOrder)
{
    db.RunStatement("insert into t(v) values('a'), ('b'), ('c')");
    std::string seen;
    // The query already stands on its first row, so the loop tests for the end, reads, then
    // advances. Advancing first would lose the row with key 3.
    for (CppSQLite3Query query = db.RunQuery("select k, v from t order by k desc"); !query.AtEnd(); query.Advance())
        seen += std::to_string(query.IntAt(0)) + query.TextAt(1) + ";";
    EXPECT_EQ(seen, "3c;2b;1a;");
}

TEST_F(Sqlite, ColumnsGiveTheCallersDefaultOnNull)
{
    db.RunStatement("create table r(n text, e text, i integer, d real, b blob)");
    // The first two columns separate NULL from an empty string: the default replaces the first and
    // must not replace the second.
    db.RunStatement("insert into r values(NULL, '', 5, 2.5, x'00ff')");
    CppSQLite3Query q = db.RunQuery("select * from r");
    ASSERT_FALSE(q.AtEnd());

    EXPECT_STREQ(q.TextAt(0, "dflt"), "dflt");
    EXPECT_STREQ(q.TextAt(1, "dflt"), "");
    // An integer read as text is converted by SQLite, so 5 becomes "5".
    EXPECT_STREQ(q.TextAt(2, "dflt"), "5");
    EXPECT_EQ(q.IntAt(0, 7), 7);
    EXPECT_EQ(q.IntAt(2, 7), 5);
    EXPECT_EQ(q.Int64At(0, -3), -3);
    EXPECT_EQ(q.Int64At(2, -3), 5);
    EXPECT_EQ(q.DoubleAt(0, 1.5), 1.5);
    EXPECT_EQ(q.DoubleAt(3, 1.5), 2.5);
    // This getter takes no default, so NULL reaches the caller as a null pointer, which has to be
    // checked before use. The empty string below gives a real pointer.
    EXPECT_EQ(q.ValueTextAt(0), nullptr);
    EXPECT_TRUE(q.IsNullAt(0));
    EXPECT_FALSE(q.IsNullAt(1));

    // The getters by name must give the same values as those by index, including the default for
    // NULL.
    EXPECT_STREQ(q.TextByName("n", "dflt"), "dflt");
    EXPECT_STREQ(q.ValueTextByName("e"), "");
    EXPECT_EQ(q.IntByName("i", 7), 5);
    EXPECT_EQ(q.Int64ByName("n", 8), 8);
    EXPECT_EQ(q.DoubleByName("d"), 2.5);
    EXPECT_TRUE(q.IsNullByName("n"));

    // Starting at -1 shows that the call really writes the length. The blob begins with a zero
    // byte, so its end could not be found as in a C string.
    int length = -1;
    const unsigned char* blob = q.BlobAt(4, &length);
    ASSERT_EQ(length, 2);
    EXPECT_EQ(blob[0], 0x00);
    EXPECT_EQ(blob[1], 0xFF);
    EXPECT_EQ(q.BlobByName("b", &length)[1], 0xFF);

    EXPECT_EQ(q.ColumnIndexOf("d"), 3);
    EXPECT_STREQ(q.ColumnNameAt(2), "i");
    EXPECT_STREQ(q.DeclaredTypeAt(3), "REAL");  // SQLite spells standard types its own way
    EXPECT_EQ(q.ColumnTypeAt(0), SQLITE_NULL);
    EXPECT_EQ(q.ColumnTypeAt(2), SQLITE_INTEGER);
    EXPECT_EQ(q.ColumnTypeAt(3), SQLITE_FLOAT);
    EXPECT_EQ(q.ColumnTypeAt(1), SQLITE_TEXT);
    EXPECT_EQ(q.ColumnTypeAt(4), SQLITE_BLOB);
}

struct QueryCall {
    const char* name;
    // The second argument is the column index. The query is taken as const, so each of these
    // getters has to work without changing it.
    std::function<void(const CppSQLite3Query&, int)> call;
};

const std::vector<QueryCall>& ColumnCalls()
{
    // Built on the first call and kept until the program ends, so returning a reference is sound.
    static const std::vector<QueryCall> calls = {
        {"TextAt", [](const CppSQLite3Query& q, int i) { q.TextAt(i); }},
        {"ValueTextAt", [](const CppSQLite3Query& q, int i) { q.ValueTextAt(i); }},
        {"IntAt", [](const CppSQLite3Query& q, int i) { q.IntAt(i); }},
        {"Int64At", [](const CppSQLite3Query& q, int i) { q.Int64At(i); }},
        {"DoubleAt", [](const CppSQLite3Query& q, int i) { q.DoubleAt(i); }},
        {"BlobAt", [](const CppSQLite3Query& q, int i) { int n; q.BlobAt(i, &n); }},
        {"IsNullAt", [](const CppSQLite3Query& q, int i) { q.IsNullAt(i); }},
        {"ColumnNameAt", [](const CppSQLite3Query& q, int i) { q.ColumnNameAt(i); }},
        {"DeclaredTypeAt", [](const CppSQLite3Query& q, int i) { q.DeclaredTypeAt(i); }},
        {"ColumnTypeAt", [](const CppSQLite3Query& q, int i) { q.ColumnTypeAt(i); }},
    };
    return calls;
}

TEST_F(Sqlite, ColumnIndexOutsideTheColumnsThrows)
{
    db.RunStatement("insert into t(v) values('a')");
    const CppSQLite3Query q = db.RunQuery("select k, v from t");
    for (const QueryCall& c : ColumnCalls()) {
        // Two columns give the valid indexes 0 and 1, so -1 and 2 are the nearest wrong ones on
        // either side.
        for (int index : {-1, 2}) {
            const std::string text = FailureOf([&] { c.call(q, index); });
            EXPECT_EQ(text, kBadIndex) << c.name << " " << index;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix.
            EXPECT_EQ(text.rfind("CPPSQLITE_ERROR[1000]: ", 0), 0u);
        }
        // Index 1 is the last valid one and must pass, which catches a range check that is too
        // strict by one.
        EXPECT_EQ(FailureOf([&] { c.call(q, 1); }), "(nothing thrown)") << c.name;
    }
}

TEST_F(Sqlite, ColumnNamesMatchExactly)
{
    db.RunStatement("insert into t(v) values('a')");
    // The alias replaces the column's name in the result. "Value" is found, while "v" and the
    // differently cased "value" are not.
    const CppSQLite3Query q = db.RunQuery("select k, v as Value from t");
    EXPECT_EQ(q.ColumnIndexOf("Value"), 1);
    EXPECT_EQ(FailureOf([&] { q.ColumnIndexOf("value"); }), kBadName);
    EXPECT_EQ(FailureOf([&] { q.ColumnIndexOf("v"); }), kBadName);
    EXPECT_EQ(FailureOf([&] { q.TextByName("nope"); }), kBadName);
    // A null name is handled as an unknown one and never compared.
    EXPECT_EQ(FailureOf([&] { q.ColumnIndexOf(nullptr); }), kBadName);
}

TEST_F(Sqlite, CopyingAQueryMovesItsStatement)
{
    db.RunStatement("insert into t(v) values('a')");
    CppSQLite3Query first = db.RunQuery("select v from t");
    // The copy takes the statement and leaves the source empty, so just one object will finalise
    // it. Code that passes a query on must not use the source again.
    CppSQLite3Query copy(first);
    EXPECT_EQ(FailureOf([&] { first.AtEnd(); }), kNoStatement);
    EXPECT_EQ(FailureOf([&] { first.TextAt(0); }), kNoStatement);
    EXPECT_STREQ(copy.TextAt(0), "a");

    // Assignment finalises the statement the target held and takes the source's.
    CppSQLite3Query target = db.RunQuery("select k from t");
    target = copy;
    EXPECT_EQ(FailureOf([&] { copy.AtEnd(); }), kNoStatement);
    EXPECT_STREQ(target.TextAt(0), "a");
    // After an explicit finish the query is in the same empty state as one that was copied from.
    target.FinishStatement();
    EXPECT_EQ(FailureOf([&] { target.AtEnd(); }), kNoStatement);
    EXPECT_NO_THROW(db.CloseDatabase());  // no statement is left behind
}

TEST_F(Sqlite, FailedAdvanceFinalisesAnOwnedStatement)
{
    // The second value is the smallest 64-bit integer. It has no positive counterpart, so abs()
    // fails on that row and gives a step that breaks after a good one.
    db.RunStatement("insert into t(k, v) values(1, '1'), (2, '-9223372036854775808')");
    // The order by k puts the failing row second: RunQuery's own first step succeeds and the error
    // comes in Advance.
    CppSQLite3Query q = db.RunQuery("select abs(cast(v as integer)) from t order by k");
    EXPECT_EQ(q.IntAt(0), 1);
    EXPECT_EQ(FailureOf([&] { q.Advance(); }), "SQLITE_ERROR[1]: integer overflow");
    // This query owned its statement, so the failed step finalised it. Further reads report a
    // missing statement, and the close below finds nothing open.
    EXPECT_EQ(FailureOf([&] { q.AtEnd(); }), kNoStatement);
    EXPECT_NO_THROW(db.CloseDatabase());
}

TEST_F(Sqlite, RunQueryThatFailsInItsFirstStepLeavesNoStatement)
{
    db.RunStatement("create table nn(x text not null)");
    // RunQuery runs the insert in its first step, and the constraint fails before a query object
    // is returned. No caller could finalise the statement, so RunQuery has to do it.
    EXPECT_EQ(FailureOf([&] { db.RunQuery("insert into nn values(NULL)"); }),
              "SQLITE_CONSTRAINT[19]: NOT NULL constraint failed: nn.x");
    EXPECT_NO_THROW(db.CloseDatabase());
}

// ---- statement ----

TEST_F(Sqlite, StatementWithoutConnectionOrStatementThrows)
{
    // A default-made statement has neither connection nor statement. Executing checks the
    // connection first, while binding and parameter lookup check the statement, hence the two
    // different errors.
    CppSQLite3Statement empty;
    EXPECT_EQ(FailureOf([&] { empty.ExecuteUpdate(); }), kNotOpen);
    EXPECT_EQ(FailureOf([&] { empty.ExecuteQuery(); }), kNotOpen);
    EXPECT_EQ(FailureOf([&] { empty.BindText(1, "x"); }), kNoStatement);
    EXPECT_EQ(FailureOf([&] { empty.ParameterIndex(":a"); }), kNoStatement);
    // Resetting or finalising an empty statement does nothing, so clean-up code may call them
    // without asking first.
    EXPECT_NO_THROW(empty.ResetStatement());
    EXPECT_NO_THROW(empty.FinaliseStatement());

    CppSQLite3Statement finalised = db.CompileStatement("insert into t(v) values(?)");
    // Finalising drops the statement but keeps the connection, so executing now complains about
    // the statement instead.
    finalised.FinaliseStatement();
    EXPECT_EQ(FailureOf([&] { finalised.ExecuteUpdate(); }), kNoStatement);
    EXPECT_EQ(FailureOf([&] { finalised.BindNull(1); }), kNoStatement);
}

struct BoundText {
    const char* label;
    const char* text;
};

void PrintTo(const BoundText& c, std::ostream* os) { *os << c.label; }

class SqliteBoundText : public Sqlite, public ::testing::WithParamInterface<BoundText> {};

TEST_P(SqliteBoundText, IsStoredAsGiven)
{
    CppSQLite3Statement insert = db.CompileStatement("insert into t(v) values(?)");
    insert.BindText(1, GetParam().text);
    EXPECT_EQ(insert.ExecuteUpdate(), 1);
    // The same text is bound once more for the search, so the row is found only if the stored text
    // equals the given one.
    CppSQLite3Statement select = db.CompileStatement("select v from t where v = ?");
    select.BindText(1, GetParam().text);
    CppSQLite3Query q = select.ExecuteQuery();
    ASSERT_FALSE(q.AtEnd());
    EXPECT_STREQ(q.TextAt(0), GetParam().text);
    // Had the injection text been run as SQL, the table would be gone; one row in an existing
    // table shows it was stored as data.
    EXPECT_EQ(db.QueryInt("select count(*) from t"), 1);
    EXPECT_TRUE(db.HasTable("t"));
}

// The parameter marks would be placeholders or format codes if the text passed through SQL or a
// formatter. The UTF-8 case holds two characters of three bytes and one of four.
INSTANTIATE_TEST_SUITE_P(Texts, SqliteBoundText, ::testing::Values(
    BoundText{"empty", ""},
    BoundText{"quotes", "it's \"quoted\" ''"},
    BoundText{"injection", "x'); drop table t; --"},
    BoundText{"parameterMarks", "? :a @b $c %s %q"},
    BoundText{"utf8", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8E\xAE"}),
    [](const ::testing::TestParamInfo<BoundText>& info) { return std::string(info.param.label); });

TEST_F(Sqlite, GbkTextBoundAfterConversionIsUtf8)
{
    // The bytes below are GBK, so the conversion gives the expected result only when the system's
    // ANSI code page is 936.
    ASSERT_EQ(GetACP(), 936u) << "tests run with LANG=zh_CN.UTF-8";
    char utf8[64];
    ASSERT_TRUE(AnsiToUtf8("\xD6\xD0\xCE\xC4", utf8));  // "中文" in GBK
    CppSQLite3Statement insert = db.CompileStatement("insert into t(v) values(?)");
    insert.BindText(1, utf8);
    insert.ExecuteUpdate();
    CppSQLite3Query q = db.RunQuery("select v, length(v) from t");
    EXPECT_STREQ(q.TextAt(0), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(q.IntAt(1), 2);  // two characters, so SQLite read UTF-8
}

TEST_F(Sqlite, BoundValuesOfEveryKindRoundTrip)
{
    // The columns have no declared types, so SQLite stores each value in the type it was bound
    // with.
    db.RunStatement("create table r(a, b, c, d, e, f)");
    // Parameters are numbered from left to right: the two plain marks are 1 and 2, then :c is 3,
    // :d is 4, :e is 5 and @f is 6. Plain marks have no name and must be bound by number.
    CppSQLite3Statement insert = db.CompileStatement("insert into r values(?, ?, :c, :d, :e, @f)");
    // The zero bytes would cut the value short if it were handled as a C string, and 0x27 is the
    // quote character that would end an SQL literal.
    const unsigned char blob[] = {0x00, 0x27, 0xFF, 0x00, 0x01};
    // Null text is stored as SQL NULL, not as an empty string.
    insert.BindText(1, static_cast<const char*>(nullptr));
    insert.BindNull(2);
    insert.BindInt(":c", -123456);
    insert.BindDouble(":d", 0.25);
    insert.BindBlob(":e", blob, sizeof(blob));
    insert.BindText("@f", "named");
    EXPECT_EQ(insert.ExecuteUpdate(), 1);

    CppSQLite3Query q = db.RunQuery("select * from r");
    EXPECT_TRUE(q.IsNullAt(0));
    EXPECT_TRUE(q.IsNullAt(1));
    EXPECT_EQ(q.IntAt(2), -123456);
    EXPECT_EQ(q.DoubleAt(3), 0.25);
    int length = 0;
    const unsigned char* stored = q.BlobAt(4, &length);
    ASSERT_EQ(length, static_cast<int>(sizeof(blob)));
    // Both sides are built with an explicit length, so the comparison goes past the zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored), length),
              std::string(reinterpret_cast<const char*>(blob), sizeof(blob)));
    EXPECT_STREQ(q.TextAt(5), "named");
}

TEST_F(Sqlite, BindingOutsideTheParametersNamesTheKind)
{
    CppSQLite3Statement s = db.CompileStatement("insert into t(v) values(?)");
    // Parameters count from 1 and this statement has one, so 2, 0 and -1 are all outside. SQLite
    // answers 25 for each; the wrapper's message tells which kind of bind failed.
    const std::vector<std::pair<std::function<void()>, const char*>> binds = {
        {[&] { s.BindText(2, "x"); }, "SQLITE_RANGE[25]: Error binding string param"},
        {[&] { s.BindInt(2, 1); }, "SQLITE_RANGE[25]: Error binding int param"},
        {[&] { s.BindDouble(0, 1.0); }, "SQLITE_RANGE[25]: Error binding double param"},
        {[&] { s.BindBlob(2, "x", 1); }, "SQLITE_RANGE[25]: Error binding blob param"},
        {[&] { s.BindNull(-1); }, "SQLITE_RANGE[25]: Error binding NULL param"},
    };
    for (const auto& b : binds)
        EXPECT_EQ(FailureOf(b.first), b.second);
}

TEST_F(Sqlite, UnknownParameterNameIsNamedInTheMessage)
{
    CppSQLite3Statement s = db.CompileStatement("insert into t(k, v) values(:k, :v)");
    EXPECT_EQ(s.ParameterIndex(":k"), 1);
    EXPECT_EQ(s.ParameterIndex(":v"), 2);
    EXPECT_EQ(FailureOf([&] { s.ParameterIndex(":nope"); }),
              "CPPSQLITE_ERROR[1000]: Parameter ':nope' is not valid for this statement");
    EXPECT_EQ(FailureOf([&] { s.BindText("v", "x"); }),  // the prefix is part of the name
              "CPPSQLITE_ERROR[1000]: Parameter 'v' is not valid for this statement");

    // The message is cut to 127 bytes.
    const std::string longName(200, 'n');
    // The cut applies to the message without the code prefix. "Parameter '" takes 11 of the 127
    // bytes, so 116 of the 200 letters remain and the closing words are lost.
    const std::string full = "Parameter '" + longName + "' is not valid for this statement";
    EXPECT_EQ(FailureOf([&] { s.ParameterIndex(longName.c_str()); }),
              "CPPSQLITE_ERROR[1000]: " + full.substr(0, 127));
}

TEST_F(Sqlite, FailedUpdateResetsTheStatementForTheNextRow)
{
    db.RunStatement("insert into t(k, v) values(1, 'a')");
    CppSQLite3Statement insert = db.CompileStatement("insert into t(k, v) values(?, ?)");
    insert.BindInt(1, 1);
    insert.BindText(2, "dup");
    // The update must reset the statement even when it throws. SQLite refuses new bindings on a
    // statement that has been stepped and not reset, so the next bind would fail.
    EXPECT_EQ(FailureOf([&] { insert.ExecuteUpdate(); }), "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.k");
    // Only the key is bound again. A reset keeps the bindings, so the second row is stored with
    // the text "dup" as well.
    insert.BindInt(1, 2);
    EXPECT_EQ(insert.ExecuteUpdate(), 1);
    EXPECT_EQ(db.QueryInt("select count(*) from t"), 2);
}

TEST_F(Sqlite, StatementRunsAgainAfterItsQueryEnds)
{
    db.RunStatement("insert into t(k, v) values(1, 'a'), (2, 'b')");
    CppSQLite3Statement select = db.CompileStatement("select v from t where k >= ? order by k");
    for (int k : {1, 2}) {
        select.BindInt(1, k);  // throws when a query left the statement mid-step
        // The query borrows the statement and dies at the end of each pass, which resets the
        // statement for the next bind. Keeping it alive longer would break the loop.
        CppSQLite3Query q = select.ExecuteQuery();
        ASSERT_FALSE(q.AtEnd());
        EXPECT_STREQ(q.TextAt(0), k == 1 ? "a" : "b");
    }
    // No key reaches 3, so the result is empty. The temporary query ends with this expression.
    select.BindInt(1, 3);
    EXPECT_TRUE(select.ExecuteQuery().AtEnd());
}

TEST_F(Sqlite, FailedAdvanceLeavesABorrowedStatementToItsOwner)
{
    db.RunStatement("insert into t(k, v) values(1, '1'), (2, '-9223372036854775808')");
    CppSQLite3Statement select = db.CompileStatement("select abs(cast(v as integer)) from t order by k");
    // The second pass is the real check: after a failed step the statement must still be usable
    // from its first row.
    for (int run = 0; run < 2; ++run) {
        CppSQLite3Query q = select.ExecuteQuery();
        EXPECT_EQ(q.IntAt(0), 1);
        EXPECT_EQ(FailureOf([&] { q.Advance(); }), "SQLITE_ERROR[1]: integer overflow");
        // The query lets go of the borrowed statement without finalising it, so it looks empty
        // while the owner carries on.
        EXPECT_EQ(FailureOf([&] { q.AtEnd(); }), kNoStatement);
    }
    // Finalising reports the failed step; the statement is gone all the same.
    EXPECT_EQ(FailureOf([&] { select.FinaliseStatement(); }), "SQLITE_ERROR[1]: integer overflow");
    EXPECT_NO_THROW(db.CloseDatabase());
}

TEST_F(Sqlite, StatementDestructorSwallowsAFailedFinalise)
{
    db.RunStatement("insert into t(k, v) values(1, '1'), (2, '-9223372036854775808')");
    {
        CppSQLite3Statement select = db.CompileStatement("select abs(cast(v as integer)) from t order by k");
        // Declared after the statement, so it is destroyed first and never outlives what it
        // borrows.
        CppSQLite3Query q = select.ExecuteQuery();
        EXPECT_EQ(FailureOf([&] { q.Advance(); }), "SQLITE_ERROR[1]: integer overflow");
    }  // finalising reports the failed step here
    // The exception was swallowed, but the statement itself was released; otherwise this close
    // would throw.
    EXPECT_NO_THROW(db.CloseDatabase());
}

TEST_F(Sqlite, FormatTextUsesSqlitesFormatter)
{
    CppSQLite3FormatText sql;
    // Nothing has been formatted yet, so there is no text at all, not an empty one.
    EXPECT_EQ(sql.Text(), nullptr);
    // %Q adds the surrounding quotes and doubles those inside. %q, used next, only doubles them,
    // so its format supplies its own quotes. A null argument to %Q becomes the bare word NULL.
    EXPECT_STREQ(sql.Format("insert into t(v) values(%Q)", "it's"), "insert into t(v) values('it''s')");
    EXPECT_STREQ(sql.Format("values(%Q, %d, '%q')", static_cast<const char*>(nullptr), 7, "a'b"),
                 "values(NULL, 7, 'a''b')");
    EXPECT_STREQ(sql.Text(), "values(NULL, 7, 'a''b')");
    // The new text has to be finished before the old buffer is freed, because the argument points
    // into that buffer.
    EXPECT_STREQ(sql.Format("%s;", sql.Text()), "values(NULL, 7, 'a''b');");  // the previous text as argument
}

// ---- table ----

TEST_F(Sqlite, TableGivesCellsOfTheSelectedRow)
{
    db.RunStatement("insert into t(k, v) values(1, '2.5'), (2, NULL)");
    // The whole result is fetched here, with row 0 selected, so cells can be read before any
    // SelectRow.
    CppSQLite3Table table = db.RunTableQuery("select k, v from t order by k");
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.ColumnCount(), 2);
    EXPECT_STREQ(table.TableColumnNameAt(1), "v");

    EXPECT_STREQ(table.CellAt(1), "2.5");
    EXPECT_STREQ(table.CellByName("k"), "1");
    EXPECT_EQ(table.CellIntAt(0), 1);
    // Cells are held as text, and the numeric getters parse it: "2.5" becomes 2.5.
    EXPECT_EQ(table.CellDoubleAt(1), 2.5);
    EXPECT_EQ(table.CellDoubleByName("v", 9.0), 2.5);
    EXPECT_FALSE(table.CellIsNullAt(1));

    // Selecting a row changes what the cell getters return from now on; they take no row number
    // themselves.
    table.SelectRow(1);
    EXPECT_EQ(table.CellIntByName("k"), 2);
    // NULL comes back as a null pointer here, while the getters with a default replace it.
    EXPECT_EQ(table.CellAt(1), nullptr);
    EXPECT_TRUE(table.CellIsNullAt(1));
    EXPECT_TRUE(table.CellIsNullByName("v"));
    EXPECT_EQ(table.CellIntAt(1, 7), 7);
    EXPECT_EQ(table.CellDoubleAt(1, 1.5), 1.5);
    EXPECT_STREQ(table.CellTextAt(1, "dflt"), "dflt");
    EXPECT_STREQ(table.CellTextByName("v", "dflt"), "dflt");
    EXPECT_STREQ(table.CellTextAt(0), "2");
}

TEST_F(Sqlite, TableRejectsRowsColumnsAndNamesOutsideIt)
{
    db.RunStatement("insert into t(k, v) values(1, 'a')");
    CppSQLite3Table table = db.RunTableQuery("select k, v from t");
    // One row means that only 0 is valid, so -1 and 1 are the nearest wrong values.
    EXPECT_EQ(FailureOf([&] { table.SelectRow(-1); }), kBadRow);
    EXPECT_EQ(FailureOf([&] { table.SelectRow(1); }), kBadRow);
    for (int index : {-1, 2}) {
        EXPECT_EQ(FailureOf([&] { table.CellAt(index); }), kBadIndex) << index;
        EXPECT_EQ(FailureOf([&] { table.CellIntAt(index); }), kBadIndex) << index;
        EXPECT_EQ(FailureOf([&] { table.TableColumnNameAt(index); }), kBadIndex) << index;
    }
    EXPECT_EQ(FailureOf([&] { table.CellByName("K"); }), kBadName);
    EXPECT_EQ(FailureOf([&] { table.CellIsNullByName(nullptr); }), kBadName);

    // SQLite gives no column names for a result without rows, so the table has no columns either,
    // and even index 0 fails as a bad column.
    CppSQLite3Table empty = db.RunTableQuery("select k, v from t where 0");
    EXPECT_EQ(empty.RowCount(), 0);
    EXPECT_EQ(FailureOf([&] { empty.CellAt(0); }), kBadIndex);

    db.RunStatement("pragma empty_result_callbacks = 1");  // names even without rows
    CppSQLite3Table namesOnly = db.RunTableQuery("select k, v from t where 0");
    EXPECT_EQ(namesOnly.ColumnCount(), 2);
    EXPECT_STREQ(namesOnly.TableColumnNameAt(0), "k");
    // Now the table has two columns and no rows. The column check passes and the row check fails,
    // which also shows that the column is checked first.
    EXPECT_EQ(FailureOf([&] { namesOnly.CellAt(0); }), kBadRow);
}

TEST_F(Sqlite, CopyingATableMovesItsResults)
{
    db.RunStatement("insert into t(k, v) values(1, 'a')");
    CppSQLite3Table first = db.RunTableQuery("select v from t");
    // As with queries, copying hands the results over and leaves the source empty, so they are
    // freed once.
    CppSQLite3Table copy(first);
    EXPECT_STREQ(copy.CellAt(0), "a");
    CppSQLite3Table assigned;
    EXPECT_EQ(FailureOf([&] { assigned.RowCount(); }), kNoResults);
    assigned = copy;
    EXPECT_STREQ(assigned.CellAt(0), "a");

    // The calls alternate between the table emptied by the copy constructor and the one emptied by
    // the assignment, so both ways of moving are covered.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"RowCount", [&] { first.RowCount(); }},
        {"ColumnCount", [&] { copy.ColumnCount(); }},
        {"SelectRow", [&] { first.SelectRow(0); }},
        {"CellAt", [&] { copy.CellAt(0); }},
        {"CellByName", [&] { first.CellByName("v"); }},
        {"TableColumnNameAt", [&] { copy.TableColumnNameAt(0); }},
    };
    for (const auto& c : calls)
        EXPECT_EQ(FailureOf(c.second), kNoResults) << c.first;
}

// ---- the codec with the database ----

TEST_F(Sqlite, EncodedBlobTextSurvivesATextColumn)
{
    std::string bytes;
    // 7 and 256 have no common factor, so 512 steps produce each byte value exactly twice, zero
    // and the quote included. For example, i = 37 gives 259, which is stored as 3.
    for (int i = 0; i < 512; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    CppSQLite3BlobCodec out;
    out.SetBytes(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    CppSQLite3Statement insert = db.CompileStatement("insert into t(v) values(?)");
    // The encoded form is bound as a C string, so it must hold no zero byte before its end;
    // otherwise the stored text would be cut short.
    insert.BindText(1, reinterpret_cast<const char*>(out.EncodedText()));
    insert.ExecuteUpdate();

    CppSQLite3Query q = db.RunQuery("select v from t");
    CppSQLite3BlobCodec in;
    in.SetEncodedText(reinterpret_cast<const unsigned char*>(q.TextAt(0)));
    // The length is checked first, because the comparison below reads that many bytes from the
    // decoder.
    ASSERT_EQ(in.ByteCount(), static_cast<int>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.Bytes()), bytes.size()), bytes);
}

}  // namespace

// Times 100,000 bound inserts in one transaction through CppSQLite3Statement and through the
// SQLite C interface doing the same calls, each into a fresh database file beside the program.
#include "CppSQLite3.h"

#include <sqlite3.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// The figures are whole-loop times for this many rows, and each round starts from an empty table,
// so a round does not depend on the one before it.
const int kRows = 100000;
const int kRounds = 9;
const char kCreate[] = "create table t(k integer, v text, d real)";
const char kInsert[] = "insert into t(k, v, d) values(?, ?, ?)";

std::string FreshDatabase(const char* name)
{
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string path(exe);
    path.resize(path.find_last_of('\\') + 1);
    path += name;
    DeleteFileA(path.c_str());
    DeleteFileA((path + "-journal").c_str());
    return path;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThroughWrapper()
{
    const std::string path = FreshDatabase("bench_sqlite_wrapper.db");
    double seconds = 0;
    {
        // The inner scope destroys db before the file is deleted below.
        CppSQLite3DB db;
        db.OpenDatabase(path.c_str());
        db.RunStatement(kCreate);
        const auto start = std::chrono::steady_clock::now();
        // Without an explicit transaction each insert would commit on its own, and the figure
        // would mostly show disk writes.
        db.RunStatement("begin");
        CppSQLite3Statement insert = db.CompileStatement(kInsert);
        char text[32];
        int changes = 0;
        for (int i = 0; i < kRows; ++i) {
            snprintf(text, sizeof(text), "item-%d", i);
            insert.BindInt(1, i);
            insert.BindText(2, text);
            insert.BindDouble(3, i * 0.5);
            changes += insert.ExecuteUpdate();
        }
        insert.FinaliseStatement();
        db.RunStatement("commit");
        seconds = Seconds(start);
        // Checked after the clock has stopped, so the count query costs the figure nothing.
        if (changes != kRows || db.QueryInt("select count(*) from t") != kRows) {
            fprintf(stderr, "wrapper: wrong row count\n");
            exit(1);
        }
    }
    DeleteFileA(path.c_str());
    return seconds;
}

double ThroughCInterface()
{
    const std::string path = FreshDatabase("bench_sqlite_raw.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 60000);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    char text[32];
    int changes = 0;
    for (int i = 0; i < kRows; ++i) {
        snprintf(text, sizeof(text), "item-%d", i);
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, which matters because the
        // next pass overwrites the same buffer.
        if (sqlite3_bind_int(insert, 1, i) != SQLITE_OK
            || sqlite3_bind_text(insert, 2, text, -1, SQLITE_TRANSIENT) != SQLITE_OK
            || sqlite3_bind_double(insert, 3, i * 0.5) != SQLITE_OK || sqlite3_step(insert) != SQLITE_DONE) {
            fprintf(stderr, "C interface: %s\n", sqlite3_errmsg(db));
            exit(1);
        }
        changes += sqlite3_changes(db);
        // A statement that has been stepped must be reset before it can be bound again, or the
        // next bind fails with SQLITE_MISUSE.
        sqlite3_reset(insert);
    }
    // Must come before sqlite3_close, which refuses to close while a statement is still open; the
    // file would then stay in use.
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    const double seconds = Seconds(start);
    if (changes != kRows) {
        fprintf(stderr, "C interface: wrong row count\n");
        exit(1);
    }
    sqlite3_close(db);
    DeleteFileA(path.c_str());
    return seconds;
}

}  // namespace

int main()
{
    // Rounds alternate which side goes first; the best of each side counts, which keeps disk and
    // scheduler noise out.
    double wrapper = 1e9;
    double raw = 1e9;
    try {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2) {
                wrapper = std::min(wrapper, ThroughWrapper());
                raw = std::min(raw, ThroughCInterface());
            } else {
                raw = std::min(raw, ThroughCInterface());
                wrapper = std::min(wrapper, ThroughWrapper());
            }
        }
    } catch (const CppSQLite3Exception& e) {
        fprintf(stderr, "%s\n", e.ErrorText());
        return 1;
    }
    printf("%d bound inserts in one transaction (best of %d rounds)\n", kRows, kRounds);
    printf("  C interface: %8.1f ms\n", raw * 1000);
    printf("  wrapper:     %8.1f ms\n", wrapper * 1000);
    // Above 1 means the wrapper is slower: 110 ms against 100 ms prints 1.100x.
    printf("  ratio:       %8.3fx\n", wrapper / raw);
    return 0;
}

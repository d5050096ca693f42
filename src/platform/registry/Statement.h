// The hive's SQLite statements: one prepared statement at a time, every outside text bound as a value, and every
// failure thrown as a SqlFailure that the call turns into its Win32 code where it ends.
#pragma once

#include <cstdint>
#include <string>

#include <sqlite3.h>

namespace platform::registry {

// A failed SQLite call inside a transaction; turned into a Win32 code where the call ends.
struct SqlFailure
{
    int code;
    int systemErrno;
};

// The Win32 answer for a SQLite failure.
long Win32CodeOf(const SqlFailure& failure);
// Another program holds the hive.
bool IsBusy(int code);
// The file is not a database, or a damaged one.
bool IsBroken(int code);

// One prepared statement, finalized when it goes out of scope. Every outside text reaches SQL as a bound value.
class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : mDb(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(rc);
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Text(int index, const std::string& text)
    {
        Check(sqlite3_bind_text(mStmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Blob(int index, const void* data, uint32_t size)
    {
        static const char empty = 0;
        // A null pointer would bind NULL, which the table refuses: an empty value is an empty blob.
        Check(sqlite3_bind_blob(mStmt, index, size == 0 ? &empty : data, static_cast<int>(size), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Int(int index, int64_t value)
    {
        Check(sqlite3_bind_int64(mStmt, index, value));
        return *this;
    }
    // True while there is a row.
    bool Step()
    {
        const int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Fail(rc);
        return false;
    }
    void Run()
    {
        while (Step()) {
        }
    }
    std::string ColumnText(int column) const
    {
        const auto* text = sqlite3_column_text(mStmt, column);
        return text == nullptr ? std::string()
                               : std::string(reinterpret_cast<const char*>(text),
                                             static_cast<size_t>(sqlite3_column_bytes(mStmt, column)));
    }
    std::string ColumnBlob(int column) const
    {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(mStmt, column));
        return data == nullptr ? std::string()
                               : std::string(data, static_cast<size_t>(sqlite3_column_bytes(mStmt, column)));
    }
    int64_t ColumnInt(int column) const { return sqlite3_column_int64(mStmt, column); }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK)
            Fail(rc);
    }
    [[noreturn]] void Fail(int rc) { throw SqlFailure{rc, sqlite3_system_errno(mDb)}; }

    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
};

// Runs statements that bind nothing; a failure throws.
void Exec(sqlite3* db, const char* sql);

} // namespace platform::registry

#pragma once
// A thin owner of a SQLite connection and its statements. Every failure is a
// WbemError, so the query tool and the window report it as they report the
// provider's.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "cimv2/core/WbemError.h"

namespace snapshot {

class Statement;

class Database {
public:
    enum class Mode { ReadOnly, ReadWriteCreate };
    // Throws WbemError(Failed) naming the file when it cannot be opened.
    Database(const std::string& path, Mode mode);
    // An in-memory database holding a copy of image (a whole database file).
    static Database FromImage(std::string_view image);
    ~Database();
    Database(Database&& other) noexcept : FDb(other.FDb) { other.FDb = nullptr; }
    Database& operator=(Database&&) = delete;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const std::string& sql);
    Statement Prepare(const std::string& sql);
    int64_t LastInsertId() const;
    // Throws WbemError(Failed) with SQLite's message for result code rc.
    [[noreturn]] void Fail(int rc, const std::string& what) const;
    sqlite3* Handle() const { return FDb; }

private:
    Database() = default;
    sqlite3* FDb = nullptr;
};

class Statement {
public:
    Statement(Database& db, sqlite3_stmt* stmt) : FDb(&db), FStmt(stmt) {}
    ~Statement() { sqlite3_finalize(FStmt); }
    Statement(Statement&& other) noexcept : FDb(other.FDb), FStmt(other.FStmt) { other.FStmt = nullptr; }
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Positions count from 1 as SQLite's do.
    void BindNull(int position);
    void BindInt(int position, int64_t value);
    void BindReal(int position, double value);
    void BindText(int position, std::string_view text);
    // True while there is a row; false at the end.
    bool Step();
    void Reset();

    int Columns() const { return sqlite3_column_count(FStmt); }
    int Type(int column) const { return sqlite3_column_type(FStmt, column); }
    int64_t Int(int column) const { return sqlite3_column_int64(FStmt, column); }
    double Real(int column) const { return sqlite3_column_double(FStmt, column); }
    std::string Text(int column) const;
    std::string Name(int column) const;

private:
    void Check(int rc) const;
    Database* FDb;
    sqlite3_stmt* FStmt;
};

}  // namespace snapshot

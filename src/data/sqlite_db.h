#pragma once
// A thin RAII layer over one SQLite connection: prepared statements with bound values only,
// columns read by name, and a Transaction scope that nests (savepoints inside a transaction).
// Every failure is logged with the caller's "Class.Method" and reported as false / nullopt.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace swish {

// A value bound to a statement parameter or assigned to a column.
using DbValue = std::variant<std::nullptr_t, int64_t, std::string>;

class Database;

// One row of a result, read by column name (a missing column or a NULL reads as 0 / '').
class DbRow {
public:
    int64_t Int64(std::string_view column) const;
    int32_t Int(std::string_view column) const { return static_cast<int32_t>(Int64(column)); }
    std::string Text(std::string_view column) const;
    bool IsNull(std::string_view column) const;
    bool Has(std::string_view column) const;

private:
    friend class Statement;
    int Index(std::string_view column) const;
    sqlite3_stmt* stmt_ = nullptr;
    const std::unordered_map<std::string, int>* columns_ = nullptr;
};

// A prepared statement. Values are bound by position (1-based, in the order of the "?"s).
class Statement {
public:
    Statement(Database& db, std::string_view sql, std::string_view caller);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr && !failed_; }
    Statement& Bind(int index, int64_t v);
    Statement& Bind(int index, int32_t v) { return Bind(index, static_cast<int64_t>(v)); }
    Statement& Bind(int index, std::string_view v);
    Statement& Bind(int index, const char* v) { return Bind(index, std::string_view(v)); }
    Statement& Bind(int index, const std::string& v) { return Bind(index, std::string_view(v)); }
    Statement& Bind(int index, const DbValue& v);
    // Binds every argument in order from parameter 1.
    template <class... A>
    Statement& BindAll(const A&... args) {
        int i = 1;
        (Bind(i++, args), ...);
        return *this;
    }

    // Runs a statement that returns no rows; false on failure (logged).
    bool Run();
    // Steps to the next row; false at the end or on failure (then failed() is true).
    bool Next();
    const DbRow& row() const { return row_; }
    bool failed() const { return failed_; }
    // Rows changed by the last Run.
    int changes() const { return changes_; }

private:
    void Fail(std::string_view what);
    Database& db_;
    std::string caller_;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
    int changes_ = 0;
    std::unordered_map<std::string, int> columns_;
    DbRow row_;
};

// The database file and its connection. Opening takes an exclusive lock file next to the
// database so a second game process on the same data folder is refused instead of sharing it.
class Database {
public:
    struct Options {
        int busyTimeoutMs = 2000;  // waits this long for a short lock held by another connection
    };
    // Opens (creating when missing) `folder`/`fileName`; check isOpen().
    Database(const std::filesystem::path& folder, const std::string& fileName, Options options);
    Database(const std::filesystem::path& folder, const std::string& fileName)
        : Database(folder, fileName, Options{}) {}
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs fixed statement text without values (schema, pragmas); false on failure (logged).
    bool Exec(std::string_view sql, std::string_view caller);
    // Row id of the most recent successful insert on this connection; 0 when none.
    int64_t LastInsertRowId() const;

    // Transaction bookkeeping (used by Transaction). Depth 0: statements commit on their own.
    int depth() const { return static_cast<int>(levels_.size()); }
    bool InTransaction() const { return !levels_.empty(); }
    // A cache change made by a statement that succeeded inside a transaction: `undo` restores
    // the cache if the enclosing scope rolls back. Outside a transaction it is dropped.
    void OnRollback(std::function<void()> undo);
    // Work that must wait for the outermost commit (bus posts): runs at once outside a
    // transaction, is dropped if the transaction rolls back.
    void AfterCommit(std::function<void()> fn);

private:
    friend class Transaction;
    struct Level {
        std::vector<std::function<void()>> undo;
        std::vector<std::function<void()>> after;
    };
    bool Begin(std::string_view caller);
    bool Commit(std::string_view caller);
    void Rollback(std::string_view caller);

    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    std::filesystem::path path_;
    std::vector<Level> levels_;
};

// A transaction scope: BEGIN IMMEDIATE at depth 0, a savepoint inside another scope. Commit()
// makes it final (at depth 0: durable, then the after-commit work runs); a scope left without
// Commit() rolls back its statements and undoes their cache changes.
class Transaction {
public:
    Transaction(Database* db, std::string_view caller);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return active_; }  // false when BEGIN failed or there is no database
    bool Commit();
    void Rollback();

private:
    Database* db_;
    std::string caller_;
    bool active_ = false;
};

}  // namespace swish

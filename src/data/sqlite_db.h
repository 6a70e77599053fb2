#pragma once
// A thin RAII layer over one SQLite connection: prepared statements with bound values only,
// kept prepared for the connection's life and reused by their text; columns read by name; and
// a Transaction scope that nests (savepoints inside a transaction). Every failure is logged
// with the caller's "Class.Method" and reported as false / nullopt.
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

namespace detail {
// Lookups by a text view without making a string of it.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;
}  // namespace detail

// How opening the file went.
enum class DbOpenStatus {
    Ok,           // open for reading and writing
    FolderInUse,  // another game process holds the data folder
    Damaged,      // not a database, or it fails its quick check: left exactly as it is
    Unwritable,   // the file or its folder cannot be created, opened or written
};
const char* DbOpenStatusName(DbOpenStatus status);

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
    const detail::TextMap<int>* columns_ = nullptr;
};

namespace detail {
// A statement prepared once and kept by its text, with its column names.
struct PreparedStatement {
    sqlite3_stmt* stmt = nullptr;
    TextMap<int> columns;
    bool inUse = false;  // a Statement holds it (the same text used while it runs gets its own)
};
}  // namespace detail

// A statement over the connection's prepared copy of `sql` (prepared on first use, then reset and
// reused). Values are bound by position (1-based, in the order of the "?"s); each use starts
// with nothing bound.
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
    void Fail(int code);
    Database& db_;
    std::string caller_;
    detail::PreparedStatement* prepared_ = nullptr;
    bool owned_ = false;  // prepared for this use alone (finalized at the end)
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
    int changes_ = 0;
    DbRow row_;
};

// The database file and its connection. Opening takes an exclusive lock file next to the
// database so a second game process on the same data folder is refused instead of sharing it,
// then reads the whole file once (quick check) before anything writes to it, and makes sure it
// is writable and in WAL mode (or, where the file system cannot hold the WAL index, that a
// rollback journal can be written). Any of these failing leaves no connection (status() says
// why); a file that failed its check is closed without a checkpoint, so it is never written.
class Database {
public:
    struct Options {
        int busyTimeoutMs = 2000;  // waits this long for a short lock held by another connection
        std::string vfs;           // SQLite's file layer by name; empty: the platform's own
    };
    // Opens (creating when missing) `folder`/`fileName`; check isOpen() and status().
    Database(const std::filesystem::path& folder, const std::string& fileName, Options options);
    Database(const std::filesystem::path& folder, const std::string& fileName)
        : Database(folder, fileName, Options{}) {}
    // A connection to a new empty database in memory, standing in for the file at `path`: the
    // game plays on it when the file cannot be used, and nothing of it is kept.
    static std::unique_ptr<Database> InMemory(const std::filesystem::path& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    bool inMemory() const { return inMemory_; }
    DbOpenStatus status() const { return status_; }
    // Why the file could not be used (empty when status() is Ok).
    const std::string& problem() const { return problem_; }
    const std::filesystem::path& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Failed statements whose cause is the file itself (full disk, I/O error, read-only,
    // damaged), counted since opening, and the SQLite code of the last one.
    int fileFaults() const { return fileFaults_; }
    int lastFileFault() const { return lastFileFault_; }
    // Every failure of a statement on this connection passes here.
    void NoteFailure(int code);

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
    friend class Statement;
    struct Level {
        std::vector<std::function<void()>> undo;
        std::vector<std::function<void()>> after;
    };
    Database() = default;
    DbOpenStatus OpenFile(const std::filesystem::path& folder, const std::string& fileName, Options options);
    DbOpenStatus Refuse(DbOpenStatus status, std::string problem);
    bool CanWrite();
    void CloseConnection();
    // The kept statement of `sql` when it is free, else null (the caller prepares its own).
    detail::PreparedStatement* Borrow(std::string_view sql, int& rc);
    bool Begin(std::string_view caller);
    bool Commit(std::string_view caller);
    void Rollback(std::string_view caller);

    sqlite3* db_ = nullptr;
    bool inMemory_ = false;
    DbOpenStatus status_ = DbOpenStatus::Ok;
    std::string problem_;
    int fileFaults_ = 0;
    int lastFileFault_ = 0;
    int lockFd_ = -1;
    bool hadWalFiles_ = false;  // the -wal or -shm file was there before this connection
    std::filesystem::path path_;
    std::vector<Level> levels_;
    detail::TextMap<std::unique_ptr<detail::PreparedStatement>> prepared_;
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

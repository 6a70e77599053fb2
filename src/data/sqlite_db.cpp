#include "src/data/sqlite_db.h"

#include "engine/log/log.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace swish {

// ---- DbRow ---------------------------------------------------------------------------------

int DbRow::Index(std::string_view column) const {
    if (!columns_) return -1;
    auto it = columns_->find(std::string(column));
    return it == columns_->end() ? -1 : it->second;
}

bool DbRow::Has(std::string_view column) const { return Index(column) >= 0; }

bool DbRow::IsNull(std::string_view column) const {
    int i = Index(column);
    return i < 0 || sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

int64_t DbRow::Int64(std::string_view column) const {
    int i = Index(column);
    return i < 0 ? 0 : static_cast<int64_t>(sqlite3_column_int64(stmt_, i));
}

std::string DbRow::Text(std::string_view column) const {
    int i = Index(column);
    if (i < 0) return {};
    const auto* p = sqlite3_column_text(stmt_, i);
    if (!p) return {};
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

// ---- Statement -----------------------------------------------------------------------------

Statement::Statement(Database& db, std::string_view sql, std::string_view caller) : db_(db), caller_(caller) {
    if (!db.isOpen()) {
        failed_ = true;
        engine::Log::Error("{0} failed: the database is not open", caller_);
        return;
    }
    int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        stmt_ = nullptr;
        failed_ = true;
        engine::Log::Error("{0} failed: {1} in \"{2}\"", caller_, sqlite3_errmsg(db.handle()), sql);
        return;
    }
    int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) columns_.emplace(sqlite3_column_name(stmt_, i), i);
    row_.stmt_ = stmt_;
    row_.columns_ = &columns_;
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void Statement::Fail(std::string_view what) {
    failed_ = true;
    engine::Log::Error("{0} failed: {1} in \"{2}\"", caller_, what, stmt_ ? sqlite3_sql(stmt_) : "");
}

Statement& Statement::Bind(int index, int64_t v) {
    if (ok() && sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(v)) != SQLITE_OK)
        Fail(sqlite3_errmsg(db_.handle()));
    return *this;
}

Statement& Statement::Bind(int index, std::string_view v) {
    if (ok() && sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(sqlite3_errmsg(db_.handle()));
    return *this;
}

Statement& Statement::Bind(int index, const DbValue& v) {
    if (!ok()) return *this;
    if (std::holds_alternative<int64_t>(v)) return Bind(index, std::get<int64_t>(v));
    if (std::holds_alternative<std::string>(v)) return Bind(index, std::string_view(std::get<std::string>(v)));
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(sqlite3_errmsg(db_.handle()));
    return *this;
}

bool Statement::Run() {
    if (!ok()) return false;
    int rc = sqlite3_step(stmt_);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE) {
        Fail(sqlite3_errmsg(db_.handle()));
        sqlite3_reset(stmt_);
        return false;
    }
    changes_ = sqlite3_changes(db_.handle());
    sqlite3_reset(stmt_);
    return true;
}

bool Statement::Next() {
    if (!ok()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(sqlite3_errmsg(db_.handle()));
    return false;
}

// ---- Database ------------------------------------------------------------------------------

Database::Database(const std::filesystem::path& folder, const std::string& fileName, Options options)
    : path_(folder / fileName) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // One game process per data folder: two would each trust their own caches and overwrite
    // each other's balances. The lock goes away with the process, however it ends.
    const std::string lockPath = (folder / (fileName + ".lock")).string();
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) {
        engine::Log::Error("DBController.Open cannot create the lock file {0}: {1}", lockPath, std::strerror(errno));
        return;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        engine::Log::Error(
            "DBController.Open another game is using this data folder ({0}); close it or start with another "
            "--data-dir",
            folder.string());
        ::close(lockFd_);
        lockFd_ = -1;
        return;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        engine::Log::Error("DBController.Open cannot open {0}: {1}", path_.string(),
                           db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (db) sqlite3_close(db);
        return;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    // WAL: a kill at any moment leaves the last committed state; FULL: each commit is on the
    // disk before it returns, so a gem change reported to the player survives a power cut too.
    if (!Exec("PRAGMA journal_mode=WAL", "DBController.Open") || !Exec("PRAGMA synchronous=FULL", "DBController.Open")) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Database::~Database() {
    // Scopes still open are rolled back by SQLite when the connection closes.
    levels_.clear();
    if (db_) sqlite3_close_v2(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool Database::Exec(std::string_view sql, std::string_view caller) {
    if (!db_) {
        engine::Log::Error("{0} failed: the database is not open", caller);
        return false;
    }
    char* err = nullptr;
    std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        engine::Log::Error("{0} failed: {1} in \"{2}\"", caller, err ? err : "error", text);
        sqlite3_free(err);
        return false;
    }
    return true;
}

int64_t Database::LastInsertRowId() const { return db_ ? static_cast<int64_t>(sqlite3_last_insert_rowid(db_)) : 0; }

void Database::OnRollback(std::function<void()> undo) {
    if (!levels_.empty()) levels_.back().undo.push_back(std::move(undo));
}

void Database::AfterCommit(std::function<void()> fn) {
    if (levels_.empty()) fn();
    else levels_.back().after.push_back(std::move(fn));
}

bool Database::Begin(std::string_view caller) {
    std::string sql = levels_.empty() ? "BEGIN IMMEDIATE" : "SAVEPOINT sp" + std::to_string(levels_.size());
    if (!Exec(sql, caller)) return false;
    levels_.emplace_back();
    return true;
}

bool Database::Commit(std::string_view caller) {
    if (levels_.empty()) return false;
    if (levels_.size() == 1) {
        if (!Exec("COMMIT", caller)) {
            Rollback(caller);
            return false;
        }
        Level done = std::move(levels_.back());
        levels_.pop_back();
        for (auto& fn : done.after) fn();
        return true;
    }
    const std::string name = "sp" + std::to_string(levels_.size() - 1);
    if (!Exec("RELEASE " + name, caller)) {
        Rollback(caller);
        return false;
    }
    Level done = std::move(levels_.back());
    levels_.pop_back();
    // The outer scope can still roll back: its undo list takes over this scope's.
    auto& parent = levels_.back();
    for (auto& u : done.undo) parent.undo.push_back(std::move(u));
    for (auto& a : done.after) parent.after.push_back(std::move(a));
    return true;
}

void Database::Rollback(std::string_view caller) {
    if (levels_.empty()) return;
    if (levels_.size() == 1) {
        // A failed COMMIT may already have ended the transaction; then there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK", caller);
    } else {
        const std::string name = "sp" + std::to_string(levels_.size() - 1);
        Exec("ROLLBACK TO " + name, caller);
        Exec("RELEASE " + name, caller);
    }
    Level done = std::move(levels_.back());
    levels_.pop_back();
    for (auto it = done.undo.rbegin(); it != done.undo.rend(); ++it) (*it)();
}

// ---- Transaction ---------------------------------------------------------------------------

Transaction::Transaction(Database* db, std::string_view caller) : db_(db), caller_(caller) {
    if (!db_ || !db_->isOpen()) {
        engine::Log::Error("{0} failed: the database is not open", caller_);
        return;
    }
    active_ = db_->Begin(caller_);
}

Transaction::~Transaction() {
    if (active_) Rollback();
}

bool Transaction::Commit() {
    if (!active_) return false;
    active_ = false;
    return db_->Commit(caller_);
}

void Transaction::Rollback() {
    if (!active_) return;
    active_ = false;
    db_->Rollback(caller_);
}

}  // namespace swish

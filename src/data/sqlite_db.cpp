/*
 * Wraps one SQLite connection. Database locks the folder, opens and checks the file, keeps
 * prepared statements by their text and holds a stack of open transaction levels. A Statement
 * borrows a prepared copy, binds and steps it, and gives it back when destroyed, so it must not
 * outlive its Database; DbRow reads the current row by column name. Transaction is a scope guard
 * over Begin, Commit and Rollback. Callbacks given to OnRollback and AfterCommit are stored with
 * the level they were made in, which lets caches in memory follow what the database really kept.
 */
#include "src/data/sqlite_db.h"

#include "engine/log/log.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace swish {

// ---- DbRow ---------------------------------------------------------------------------------

int DbRow::Index(std::string_view column) const {
    // Gives -1 both for an unknown column and for a row that was never attached to a prepared
    // statement; the readers below turn that into null, 0 or empty text.
    if (!columns_) return -1;
    auto it = columns_->find(column);
    return it == columns_->end() ? -1 : it->second;
}

bool DbRow::Has(std::string_view column) const { return Index(column) >= 0; }

// A missing column counts as null. Ask this before reading the same column as text or number,
// because SQLite no longer vouches for the type once a value has been converted.
bool DbRow::IsNull(std::string_view column) const {
    int i = Index(column);
    return i < 0 || sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

// SQLite also reads NULL as 0, so a result of 0 can mean a stored 0, a NULL or a missing column.
int64_t DbRow::Int64(std::string_view column) const {
    int i = Index(column);
    return i < 0 ? 0 : static_cast<int64_t>(sqlite3_column_int64(stmt_, i));
}

std::string DbRow::Text(std::string_view column) const {
    int i = Index(column);
    if (i < 0) return {};
    const auto* p = sqlite3_column_text(stmt_, i);
    if (!p) return {};
    // The byte count is asked for after the text, when it describes the converted form. The copy
    // is needed because SQLite's pointer dies with the next step or reset.
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

// ---- Statement -----------------------------------------------------------------------------

Statement::Statement(Database& db, std::string_view sql, std::string_view caller) : db_(db), caller_(caller) {
    if (!db.isOpen()) {
        failed_ = true;
        engine::Log::Error("{0} failed: the database is not open", caller_);
        return;
    }
    int rc = SQLITE_OK;
    // Null with SQLITE_OK means that no kept copy can be lent, either because it is in use or
    // because the set is full; null with another code is a real error.
    prepared_ = db.Borrow(sql, rc);
    if (!prepared_ && rc == SQLITE_OK) {
        // The kept copy is running (the same text inside its own loop): one of its own.
        owned_ = true;
        prepared_ = new detail::PreparedStatement();
        rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &prepared_->stmt, nullptr);
        if (rc == SQLITE_OK && prepared_->stmt) {
            const int n = sqlite3_column_count(prepared_->stmt);
            for (int i = 0; i < n; ++i) prepared_->columns.emplace(sqlite3_column_name(prepared_->stmt, i), i);
        }
    }
    if (rc != SQLITE_OK || !prepared_ || !prepared_->stmt) {
        failed_ = true;
        db.NoteFailure(rc);
        engine::Log::Error("{0} failed: {1} in \"{2}\"", caller_, sqlite3_errmsg(db.handle()), sql);
        // A private copy has to be freed here: prepared_ becomes null below, and the destructor
        // then returns without doing anything.
        if (owned_) {
            sqlite3_finalize(prepared_->stmt);
            delete prepared_;
            owned_ = false;
        }
        prepared_ = nullptr;
        return;
    }
    stmt_ = prepared_->stmt;
    row_.stmt_ = stmt_;
    row_.columns_ = &prepared_->columns;
}

Statement::~Statement() {
    if (!prepared_) return;
    if (owned_) {
        sqlite3_finalize(prepared_->stmt);
        delete prepared_;
        return;
    }
    // Back to the connection: no read left open, nothing bound for the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // The mark is cleared last, since from here on the next Borrow of the same text may hand this
    // copy out.
    prepared_->inUse = false;
}

void Statement::Fail(int code) {
    failed_ = true;
    db_.NoteFailure(code);
    engine::Log::Error("{0} failed: {1} in \"{2}\"", caller_, sqlite3_errmsg(db_.handle()),
                       stmt_ ? sqlite3_sql(stmt_) : "");
}

// SQLite counts parameters from 1. Bind, Run and Next all test ok() first, so calls can be chained
// without checks and the first failure is the one logged.
Statement& Statement::Bind(int index, int64_t v) {
    if (!ok()) return *this;
    if (int rc = sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(v)); rc != SQLITE_OK) Fail(rc);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view v) {
    if (!ok()) return *this;
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text may be gone before
    // Run. The length is passed along, so no closing zero is needed.
    if (int rc = sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        Fail(rc);
    return *this;
}

Statement& Statement::Bind(int index, const DbValue& v) {
    if (!ok()) return *this;
    if (std::holds_alternative<int64_t>(v)) return Bind(index, std::get<int64_t>(v));
    if (std::holds_alternative<std::string>(v)) return Bind(index, std::string_view(std::get<std::string>(v)));
    if (int rc = sqlite3_bind_null(stmt_, index); rc != SQLITE_OK) Fail(rc);
    return *this;
}

// Steps to the end and discards any rows. The reset keeps the bound values and ends the statement
// at once, so its locks do not last until the object is destroyed.
bool Statement::Run() {
    if (!ok()) return false;
    int rc = sqlite3_step(stmt_);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE) {
        Fail(rc);
        sqlite3_reset(stmt_);
        return false;
    }
    // The count belongs to the connection, not to the statement, and has to be read before another
    // one runs. Statements other than INSERT, UPDATE and DELETE leave the former count standing.
    changes_ = sqlite3_changes(db_.handle());
    sqlite3_reset(stmt_);
    return true;
}

// False means either the end of the rows or a failure. Stop at the first false: stepping a
// finished statement again would start the query over.
bool Statement::Next() {
    if (!ok()) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail(rc);
    return false;
}

// ---- Database ------------------------------------------------------------------------------

const char* DbOpenStatusName(DbOpenStatus status) {
    switch (status) {
        case DbOpenStatus::Ok: return "ok";
        case DbOpenStatus::FolderInUse: return "folder in use";
        case DbOpenStatus::Damaged: return "damaged";
        case DbOpenStatus::Unwritable: return "unwritable";
    }
    return "?";
}

namespace {

// The first column of the first row of a statement that writes nothing; the SQLite code.
int FirstText(sqlite3* db, const char* sql, std::string& text) {
    // Text stays as the caller passed it when no row comes back. The value is copied before the
    // finalize, which frees SQLite's buffer; finalizing a null statement does nothing.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* p = sqlite3_column_text(st, 0);
            text = p ? reinterpret_cast<const char*>(p) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

bool IsFileFault(int code) {
    // The low byte is the primary code and the higher bits give detail: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR. Busy, constraint and syntax errors are not the file's
    // fault and give false.
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PERM: return true;
        default: return false;
    }
}

}  // namespace

Database::Database(const std::filesystem::path& folder, const std::string& fileName, Options options)
    : path_(folder / fileName) {
    // The status must be stored before CloseConnection runs, which reads it to decide whether the
    // file may still be written.
    status_ = OpenFile(folder, fileName, options);
    if (status_ != DbOpenStatus::Ok) CloseConnection();
}

std::unique_ptr<Database> Database::InMemory(const std::filesystem::path& path) {
    std::unique_ptr<Database> db(new Database());
    db->path_ = path;
    // The path still names the real file, so this flag is what keeps CloseConnection from removing
    // that file's side files. No folder lock is taken here.
    db->inMemory_ = true;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        engine::Log::Error("DBController.Open cannot open a database in memory: {0}",
                           handle ? sqlite3_errmsg(handle) : "out of memory");
        // SQLite can return a handle even when opening fails, and it still has to be closed;
        // closing null is harmless.
        sqlite3_close(handle);
        db->status_ = DbOpenStatus::Unwritable;
        return db;
    }
    db->db_ = handle;
    return db;
}

DbOpenStatus Database::Refuse(DbOpenStatus status, std::string problem) {
    problem_ = std::move(problem);
    return status;
}

DbOpenStatus Database::OpenFile(const std::filesystem::path& folder, const std::string& fileName, Options options) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Refuse(DbOpenStatus::Unwritable, "cannot create the folder " + folder.string() + ": " + ec.message());
    // One game process per data folder: two would each trust their own caches and overwrite
    // each other's balances. The lock goes away with the process, however it ends.
    const std::string lockPath = (folder / (fileName + ".lock")).string();
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, which would
    // hold the lock after the game has ended.
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0)
        return Refuse(DbOpenStatus::Unwritable, "cannot create the lock file " + lockPath + ": " + std::strerror(errno));
    // LOCK_NB answers at once instead of waiting. EWOULDBLOCK is the one error that means another
    // holder; the others mean that the lock itself could not be taken.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            engine::Log::Error(
                "DBController.Open another game is using this data folder ({0}); close it or start with another "
                "--data-dir",
                folder.string());
            return Refuse(DbOpenStatus::FolderInUse, "another game is using this data folder");
        }
        return Refuse(DbOpenStatus::Unwritable, "cannot lock " + lockPath + ": " + std::strerror(errno));
    }
    const std::string wal = path_.string() + "-wal", shm = path_.string() + "-shm";
    // Noted before opening, because reading a database in WAL mode can create these files;
    // CloseConnection removes them only if they were not there before.
    hadWalFiles_ = std::filesystem::exists(wal, ec) || std::filesystem::exists(shm, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             options.vfs.empty() ? nullptr : options.vfs.c_str());
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return Refuse(DbOpenStatus::Unwritable, "cannot open the file: " + why);
    }
    // Set as soon as the open succeeded, so that every later refusal leaves a handle for
    // CloseConnection to close.
    db_ = db;
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    // Read everything once before anything is written: a damaged file is reported and kept.
    std::string check;
    rc = FirstText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        const bool damaged = (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
        return Refuse(damaged ? DbOpenStatus::Damaged : DbOpenStatus::Unwritable,
                      std::string(damaged ? "" : "cannot read the file: ") + sqlite3_errmsg(db_));
    }
    // A sound file answers with the single row ok; otherwise the first row describes a problem,
    // and its line breaks become spaces to keep the report on one line.
    if (check != "ok") {
        for (char& ch : check)
            if (ch == '\n') ch = ' ';
        return Refuse(DbOpenStatus::Damaged, "quick check: " + check);
    }
    // A read-only file opens without complaint: ask.
    if (sqlite3_db_readonly(db_, "main") == 1) return Refuse(DbOpenStatus::Unwritable, "the file is read-only");
    // WAL: a kill at any moment leaves the last committed state. The pragma answers the mode in
    // force, which stays the old one when the folder cannot take the WAL files.
    std::string mode;
    rc = FirstText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return Refuse(DbOpenStatus::Unwritable, std::string("cannot set WAL mode: ") + sqlite3_errmsg(db_));
    if (mode != "wal") {
        // A file system without the shared memory WAL needs: a rollback journal makes commits
        // as whole, if the folder takes one.
        if (!CanWrite())
            return Refuse(DbOpenStatus::Unwritable, "the journal mode stays " + mode + " and a write fails: " +
                                                        sqlite3_errmsg(db_));
        engine::Log::Warn("DBController.Open the journal mode stays {0}, not wal: commits go through a rollback journal",
                          mode);
    }
    // FULL: each commit is on the disk before it returns, so a gem change reported to the
    // player survives a power cut too.
    if (!Exec("PRAGMA synchronous=FULL", "DBController.Open"))
        return Refuse(DbOpenStatus::Unwritable, std::string("cannot set synchronous: ") + sqlite3_errmsg(db_));
    return DbOpenStatus::Ok;
}

// Rewrites the header's user version inside a transaction that is rolled back: the journal
// must be made, the file itself is left as it was.
bool Database::CanWrite() {
    std::string version;
    if (FirstText(db_, "PRAGMA user_version", version) != SQLITE_OK) return false;
    // IMMEDIATE asks for the write lock now, so a database that cannot be locked for writing fails
    // here already.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    const std::string set = "PRAGMA user_version = " + std::to_string(std::atoll(version.c_str()));
    const bool ok = sqlite3_exec(db_, set.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

// May run twice, from the constructor after a refusal and again from the destructor; cleared
// members make the second call do nothing. Undo callbacks still waiting are dropped without being
// called.
void Database::CloseConnection() {
    levels_.clear();
    for (auto& [sql, p] : prepared_) sqlite3_finalize(p->stmt);
    prepared_.clear();
    if (db_) {
        // A file that failed its checks is not written, not even by the checkpoint on close; the
        // empty WAL files that reading it made go again.
        const bool failed = status_ != DbOpenStatus::Ok && !inMemory_;
        if (failed) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        if (failed && !hadWalFiles_) {
            std::error_code ec;
            const std::string wal = path_.string() + "-wal";
            if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) == 0)
                std::filesystem::remove(wal, ec);
            std::filesystem::remove(path_.string() + "-shm", ec);
        }
    }
    // The lock is given up last, so another process cannot open the file while it is still being
    // closed and tidied.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

// Scopes still open are rolled back by SQLite when the connection closes.
Database::~Database() { CloseConnection(); }

// Only faults of the file itself raise the count, so a failed constraint or a mistake in the SQL
// leaves both fields unchanged.
void Database::NoteFailure(int code) {
    if (!IsFileFault(code)) return;
    ++fileFaults_;
    lastFileFault_ = code;
}

detail::PreparedStatement* Database::Borrow(std::string_view sql, int& rc) {
    rc = SQLITE_OK;
    if (auto it = prepared_.find(sql); it != prepared_.end()) {
        if (it->second->inUse) return nullptr;
        it->second->inUse = true;
        return it->second.get();
    }
    // The statements are the stores' fixed texts; a bound on them keeps a stray caller from
    // growing the set without end.
    constexpr std::size_t kMaxKept = 256;
    if (prepared_.size() >= kMaxKept) return nullptr;
    auto p = std::make_unique<detail::PreparedStatement>();
    rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &p->stmt, nullptr);
    if (rc != SQLITE_OK || !p->stmt) {
        sqlite3_finalize(p->stmt);
        if (rc == SQLITE_OK) rc = SQLITE_MISUSE;  // empty text: nothing to run
        return nullptr;
    }
    const int n = sqlite3_column_count(p->stmt);
    for (int i = 0; i < n; ++i) p->columns.emplace(sqlite3_column_name(p->stmt, i), i);
    p->inUse = true;
    // The object lives on the heap under a unique_ptr, so this address stays good when the
    // container moves or grows.
    auto* raw = p.get();
    prepared_.emplace(std::string(sql), std::move(p));
    return raw;
}

bool Database::Exec(std::string_view sql, std::string_view caller) {
    if (!db_) {
        engine::Log::Error("{0} failed: the database is not open", caller);
        return false;
    }
    char* err = nullptr;
    // sqlite3_exec needs a closing zero, which a string_view does not promise. The text may hold
    // several statements; the first error stops the rest but does not undo those before it.
    std::string text(sql);
    if (int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        NoteFailure(rc);
        engine::Log::Error("{0} failed: {1} in \"{2}\"", caller, err ? err : "error", text);
        sqlite3_free(err);
        return false;
    }
    return true;
}

int64_t Database::LastInsertRowId() const { return db_ ? static_cast<int64_t>(sqlite3_last_insert_rowid(db_)) : 0; }

void Database::OnRollback(std::function<void()> undo) {
    // With no transaction open the statement has already taken effect for good, so the undo is
    // dropped.
    if (!levels_.empty()) levels_.back().undo.push_back(std::move(undo));
}

void Database::AfterCommit(std::function<void()> fn) {
    // Outside a transaction there is no commit to wait for, so the function runs at once.
    if (levels_.empty()) fn();
    else levels_.back().after.push_back(std::move(fn));
}

// Three nested calls run BEGIN IMMEDIATE, SAVEPOINT sp1 and SAVEPOINT sp2. The level is pushed
// only after the statement succeeded, so a failed Begin must not be matched by a Commit or
// Rollback.
bool Database::Begin(std::string_view caller) {
    std::string sql = levels_.empty() ? "BEGIN IMMEDIATE" : "SAVEPOINT sp" + std::to_string(levels_.size());
    if (!Statement(*this, sql, caller).Run()) return false;
    levels_.emplace_back();
    return true;
}

bool Database::Commit(std::string_view caller) {
    if (levels_.empty()) return false;
    if (levels_.size() == 1) {
        if (!Statement(*this, "COMMIT", caller).Run()) {
            Rollback(caller);
            return false;
        }
        Level done = std::move(levels_.back());
        levels_.pop_back();
        // The level is already off the stack, so a callback may begin a new transaction. The undo
        // list is discarded together with the level.
        for (auto& fn : done.after) fn();
        return true;
    }
    // With three levels open the innermost savepoint is sp2, hence the size minus one.
    const std::string name = "sp" + std::to_string(levels_.size() - 1);
    if (!Statement(*this, "RELEASE " + name, caller).Run()) {
        Rollback(caller);
        return false;
    }
    Level done = std::move(levels_.back());
    levels_.pop_back();
    // The outer scope can still roll back: its undo list takes over this scope's.
    auto& parent = levels_.back();
    for (auto& u : done.undo) parent.undo.push_back(std::move(u));
    // These wait as well: they run only once the outermost level has committed, and are dropped if
    // an outer one rolls back.
    for (auto& a : done.after) parent.after.push_back(std::move(a));
    return true;
}

void Database::Rollback(std::string_view caller) {
    if (levels_.empty()) return;
    if (levels_.size() == 1) {
        // A failed COMMIT may already have ended the transaction; then there is nothing to undo.
        if (!sqlite3_get_autocommit(db_)) Statement(*this, "ROLLBACK", caller).Run();
    } else {
        const std::string name = "sp" + std::to_string(levels_.size() - 1);
        Statement(*this, "ROLLBACK TO " + name, caller).Run();
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE takes it away,
        // so the name is free for the next Begin at this depth.
        Statement(*this, "RELEASE " + name, caller).Run();
    }
    Level done = std::move(levels_.back());
    levels_.pop_back();
    // Newest first, because each undo restores the value just before its own change: after 1, 2, 3
    // the undos set 2 and then 1, whereas the other order would end at 2.
    for (auto it = done.undo.rbegin(); it != done.undo.rend(); ++it) (*it)();
}

// ---- Transaction ---------------------------------------------------------------------------

Transaction::Transaction(Database* db, std::string_view caller) : db_(db), caller_(caller) {
    if (!db_ || !db_->isOpen()) {
        engine::Log::Error("{0} failed: the database is not open", caller_);
        return;
    }
    // When Begin fails the guard stays inactive: Commit then returns false and Rollback does
    // nothing.
    active_ = db_->Begin(caller_);
}

Transaction::~Transaction() {
    // Leaving the scope without a Commit, by an early return or an exception, rolls back.
    if (active_) Rollback();
}

bool Transaction::Commit() {
    if (!active_) return false;
    // Cleared before the call, because Database::Commit rolls back by itself on failure; a second
    // rollback from the destructor would hit the enclosing level.
    active_ = false;
    return db_->Commit(caller_);
}

void Transaction::Rollback() {
    if (!active_) return;
    active_ = false;
    db_->Rollback(caller_);
}

}  // namespace swish

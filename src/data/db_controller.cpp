/*
 * Owns the game's single database connection and brings the data stores up on it. Open tries the
 * file in the save folder and, if it is damaged or unusable, switches to an in-memory database and
 * prepares a notice that Update shows once the UI exists. InitDataStores then creates the tables
 * and loads the caches in one transaction, and repeats this in memory if the file fails meanwhile.
 * The connection and its status flags are static, so they outlive any one component; code
 * elsewhere in this file reaches the connection through getCon, which is null when nothing is
 * open.
 */
#include "src/data/db_controller.h"

#include "src/data/data_achieve.h"
#include "src/data/data_all_star.h"
#include "src/data/data_best_score.h"
#include "src/data/data_booking.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_challenge.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/data/data_pole_dress.h"

#include "src/common/dialogs.h"
#include "src/common/ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/data_paths.h"

#include <sqlite3.h>

#include <cctype>

namespace swish {
namespace {

// Short lines (26 characters at most): the dialog centres each one.
std::string NoticeFor(DbOpenStatus status, int fault, const std::filesystem::path& path) {
    constexpr const char* kPlayOn = "\nYou can play on,\nbut nothing will be saved.";
    if (status == DbOpenStatus::Damaged)
        return std::string("Your saved game\nis damaged.\nIt has been kept as it is.") + kPlayOn;
    // SQLite keeps the primary code in the low eight bits of an extended one. For example, 778 (a
    // write I/O error) masks to 10, which is not SQLITE_FULL (13), so the general text with the
    // folder is used.
    if ((fault & 0xff) == SQLITE_FULL) return std::string("The disk is full:\nyour game cannot be saved.") + kPlayOn;
    return "Your game cannot be saved:\n" + path.parent_path().string() + "\ncannot be written." + kPlayOn;
}

// Tables (unless made already on this connection) and every caching store, one transaction.
void LoadStores(bool makeTables) {
    // A first start writes the tables and hundreds of default rows: one durable commit for all.
    // Each store's own scope is a savepoint inside, so one store's failure undoes only its rows.
    Transaction t(DBController::getCon(), "DBController.InitDataStores");
    // Tables come first because the loads below read them and insert default rows.
    if (makeTables) DBController::initTables();
    DataPlayer::getInstance().initData();
    DataBestScore::getInstance().initData();
    DataBplayer::getInstance().initData();
    DataBplayerDress::getInstance().initData();
    DataBplayerDressUse::getInstance().initData();
    DataDress::getInstance().initData();
    DataDressLevel::getInstance().initData();
    DataPoleDress::getInstance().initData();
    DataPoleDressUse::getInstance().initData();
    DataEnv::getInstance().initData();
    DataDressUse::getInstance().initData();
    DataAchieve::getInstance().initData();
    DataChallenge::getInstance().initData();
    DataLevels::getInstance().initData();
    DataItems::getInstance().initData();
    if (t.ok()) t.Commit();
}

}  // namespace

void DBController::Awake() {
    // Runs before the duplicate check and only when no Database object exists, so a second
    // controller does not reopen the file. One left by a refused folder also counts as existing
    // and is not retried here.
    if (!dbcon) Open(engine::DataPaths::PersistentDataPath());
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(gameObject());
}

void DBController::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the surviving
    // controller's instance.
    if (instance.get() == this) instance = nullptr;
}

void DBController::Update() {
    if (notice_.empty() || noticeShown_ || !UIController::instance) return;
    // Set before the dialog is requested, so there is one attempt per notice even if no dialog
    // comes back. PlayInMemory clears it for a new notice.
    noticeShown_ = true;
    // Kept across the loads that follow the boot: it stays until the player closes it.
    if (MessageDialog* dialog = UIController::instance->ShowMsgDialog(notice_, 0)) {
        dialog->SetTitle("Saved game");
        engine::KeepAcrossLoads(dialog->gameObject());
    }
}

// The pointer belongs to dbcon and dies when PlayInMemory or CloseForTests replaces or drops it,
// so fetch it anew instead of keeping it.
Database* DBController::getCon() { return dbcon && dbcon->isOpen() ? dbcon.get() : nullptr; }

bool DBController::saving() { return getCon() && !dbcon->inMemory(); }

// True means that a connection is usable, not that progress is kept: the in-memory fallback also
// returns true, and saving() tells the two apart. Calling it again with an open connection changes
// nothing.
bool DBController::Open(const std::filesystem::path& folder) {
    if (dbcon && dbcon->isOpen()) return true;
    engine::Log::Info("DBControlle.FirstInit {0}", folder.string());
    tablesMade_ = false;
    dbcon = std::make_unique<Database>(folder, DB_NAME);
    fileStatus_ = dbcon->status();
    // A second game on the folder: no connection at all (the app exits on it).
    if (fileStatus_ == DbOpenStatus::FolderInUse) return false;
    if (fileStatus_ != DbOpenStatus::Ok) PlayInMemory(fileStatus_, dbcon->problem(), "DBController.Open");
    return getCon() != nullptr;
}

void DBController::PlayInMemory(DbOpenStatus status, const std::string& problem, const char* caller) {
    // Path and fault are read from the old Database, so this has to precede the reset below. The
    // same goes for the use of problem, which Open takes from that object.
    const std::filesystem::path path = dbcon ? dbcon->path() : std::filesystem::path(DB_NAME);
    const int fault = dbcon ? dbcon->lastFileFault() : 0;
    if (status == DbOpenStatus::Damaged)
        engine::Log::Error("{0} {1} is damaged ({2}): it is kept as it is; this run is not saved", caller,
                           path.string(), problem);
    else
        engine::Log::Error("{0} {1} cannot be used ({2}): this run is not saved", caller, path.string(), problem);
    fileStatus_ = status;
    notice_ = NoticeFor(status, fault, path);
    noticeShown_ = false;
    // The memory database starts empty, so the tables have to be made again.
    tablesMade_ = false;
    dbcon.reset();  // closes the file (a failed one without a checkpoint) before the memory opens
    dbcon = Database::InMemory(path);
}

bool DBController::initTables() {
    engine::Log::Info("DBControlle.initTables");
    // Every table, even after a failure: each is independent, and the log names each failure.
    // One commit for all twenty (a failed statement undoes only itself).
    Transaction t(getCon(), "DBControlle.initTables");
    bool ok = t.ok();
    // The &= operator does not short-circuit, so each store gets its turn even when ok is already
    // false; && would stop at the first failure.
    ok &= DataPlayer::getInstance().initTables();
    ok &= DataBestScore::getInstance().initTables();
    ok &= DataAchieve::getInstance().initTables();
    ok &= DataChallenge::getInstance().initTables();
    ok &= DataDress::getInstance().initTables();
    ok &= DataDressLevel::getInstance().initTables();
    ok &= DataPoleDress::getInstance().initTables();
    ok &= DataPoleDressUse::getInstance().initTables();
    ok &= DataEnv::getInstance().initTables();
    ok &= DataDressUse::getInstance().initTables();
    ok &= DataLevels::getInstance().initTables();
    ok &= DataItems::getInstance().initTables();
    ok &= DataBooking::getInstance().initTables();
    ok &= DataLevelsTry::getInstance().initTables();
    ok &= DataMiniGame::getInstance().initTables();
    ok &= DataAllStar::getInstance().initTables();
    ok &= DataBplayer::getInstance().initTables();
    ok &= DataBplayerDress::getInstance().initTables();
    ok &= DataBplayerDressUse::getInstance().initTables();
    // Commit stands on the left so that it runs even when a table failed; with ok first, one
    // failure would skip it and lose the tables that succeeded.
    ok = t.Commit() && ok;
    tablesMade_ = ok;
    return ok;
}

void InitDataStores() {
    LoadStores(!DBController::tablesMade_);
    // The file gave way under the first writes (a full disk at a first start, an I/O error):
    // nothing of this run could be kept, so it plays on in memory from a fresh start.
    Database* db = DBController::getCon();
    // The inMemory test limits this to one switch, from file to memory. The stores' initData then
    // runs a second time on the same instances, so it must replace what the first pass cached.
    if (db && !db->inMemory() && db->fileFaults() > 0) {
        // db is dangling after this call, which destroys the connection. The error text is fetched
        // as an argument, before that happens.
        DBController::PlayInMemory(DbOpenStatus::Unwritable, sqlite3_errstr(db->lastFileFault()),
                                   "DBController.InitDataStores");
        LoadStores(true);
    }
}

// Builds and runs one UPDATE. Conditions are joined with AND, and an empty list leaves out WHERE,
// so every row of the table is changed. True means the statement ran: when no row matched, the
// result is still true with changed at 0.
bool DBController::updateValues(const std::string& table, const std::vector<Condition>& conditions,
                                const std::vector<Assignment>& assignments, int* changed) {
    if (changed) *changed = 0;
    auto* db = getCon();
    if (!db || assignments.empty()) {
        engine::Log::Error("DBController.updateValues failed: {0}", db ? "nothing to set" : "the database is not open");
        return false;
    }
    // Names come from the stores' constants; every value is bound.
    std::string sql = "UPDATE " + table + " SET ";
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const auto& a = assignments[i];
        if (i) sql += ", ";
        sql += a.increment ? a.column + " = " + a.column + " + 1" : a.column + " = ?";
    }
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        sql += i ? " AND " : " WHERE ";
        sql += conditions[i].column + (conditions[i].op == Condition::Op::Equal ? " = ?" : " < ?");
    }
    engine::Log::Info("DBController.updateValues {0}", sql);
    Statement st(*db, sql, "DBController.updateValues");
    // Placeholders are numbered in text order, and increments have none. Setting a to 5,
    // incrementing n and requiring id equal to 7 gives "SET a = ?, n = n + 1 WHERE id = ?", with 5
    // bound at 1 and 7 at 2. Both loops must keep the order used to build the text.
    int index = 1;
    for (const auto& a : assignments)
        if (!a.increment) st.Bind(index++, a.value);
    for (const auto& c : conditions) st.Bind(index++, c.value);
    if (!st.Run()) return false;
    if (changed) *changed = st.changes();
    return true;
}

int64_t DBController::lastInsertId() {
    auto* db = getCon();
    return db ? db->LastInsertRowId() : 0;
}

bool DBController::isColumnExists(const std::string& table, const std::string& column) {
    auto* db = getCon();
    if (!db) return false;
    Statement st(*db, "SELECT name FROM pragma_table_info(?)", "DBController.isColumnExists");
    st.Bind(1, table);
    while (st.Next()) {
        std::string name = st.row().Text("name");
        engine::Log::Info("{0} column {1}", table, name);
        // The comparison is case-sensitive, so pass the column as the schema spells it.
        if (name == column) return true;
    }
    return false;
}

bool DBController::addColumnIfNotExists(const std::string& table, const std::string& column, const std::string& type) {
    if (isColumnExists(table, column)) return true;
    auto* db = getCon();
    if (!db) return false;
    // Schema text cannot take bound values; accept plain identifiers and type words only.
    auto plain = [](const std::string& s, bool allowSpace) {
        // An empty word is refused, since it would leave a gap in the statement. "VARCHAR(128)"
        // and "INT DEFAULT 0" pass as types; a quote, comma or semicolon does not, so a text
        // default such as '' cannot be given.
        if (s.empty()) return false;
        for (char ch : s)
            if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '(' || ch == ')' ||
                  (allowSpace && ch == ' ')))
                return false;
        return true;
    };
    if (!plain(table, false) || !plain(column, false) || !plain(type, true)) {
        engine::Log::Error("DBController.addColumnIfNotExists refused: '{0}' '{1}' '{2}'", table, column, type);
        return false;
    }
    return db->Exec("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type, "DBController.addColumnIfNotExists");
}

// Drops the caches before the connection and returns the static state to what it was before Open,
// so the next Open starts anew. The component instance is left alone.
void DBController::CloseForTests() {
    ResetDataStoresForTests();
    dbcon.reset();
    fileStatus_ = DbOpenStatus::Ok;
    tablesMade_ = false;
    notice_.clear();
    noticeShown_ = false;
}

// The next getInstance builds an unloaded store, so initData has to run again before use. A new
// store belongs in this list and in initTables, and in LoadStores too if it caches rows.
void ResetDataStoresForTests() {
    DataPlayer::instance.reset();
    DataBooking::instance.reset();
    DataLevelsTry::instance.reset();
    DataMiniGame::instance.reset();
    DataAllStar::instance.reset();
    DataBestScore::instance.reset();
    DataLevels::instance.reset();
    DataAchieve::instance.reset();
    DataChallenge::instance.reset();
    DataItems::instance.reset();
    DataDress::instance.reset();
    DataDressLevel::instance.reset();
    DataDressUse::instance.reset();
    DataEnv::instance.reset();
    DataBplayer::instance.reset();
    DataBplayerDress::instance.reset();
    DataBplayerDressUse::instance.reset();
    DataPoleDress::instance.reset();
    DataPoleDressUse::instance.reset();
}

void DBController::Reflect(engine::ClassBuilder<DBController>& c) {
    c.base<engine::Component>().staticField("instance", &DBController::instance);
}

}  // namespace swish

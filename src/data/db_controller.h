#pragma once
// DBController: owns the one connection to the game's database "My_Database" in the persistent
// data folder for the whole run, creates every table and offers the two generic statement
// operations the journals use. The stores reach the database only through getCon().
//
// A file that cannot be used (damaged, read-only, in a folder that cannot be written, or a disk
// too full for a first start) is logged, left as it is, and the run plays on a database in
// memory: everything works, nothing is kept. The player is told once, by a message dialog.
#include "src/data/sqlite_db.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace swish {

class DBController : public engine::Component {
public:
    static constexpr const char* DB_NAME = "My_Database";

    static inline engine::Ref<DBController> instance;

    // The first instance opens the connection (unless the app did) and is kept across scene
    // loads; a later one destroys its own object.
    void Awake() override;
    void OnDestroy() override;
    // Shows the notice about the saved game once the dialog factory is there.
    void Update() override;

    // The open connection (to the file, or to memory when the file cannot be used), or null when
    // another game process holds the data folder: every statement then fails and is logged.
    static Database* getCon();
    // Opening: logs "DBControlle.FirstInit <folder>" and opens <folder>/My_Database unless a
    // connection is open already; a file that cannot be used gives a database in memory and the
    // notice. False only when there is no connection at all: another game holds the folder (the
    // app then exits before it opens a window).
    static bool Open(const std::filesystem::path& folder);
    // How the file itself opened (Ok while the run is saved to it).
    static DbOpenStatus fileStatus() { return fileStatus_; }
    // True while changes are written to the file.
    static bool saving();
    // What the player is told about the saved game; empty when all is well.
    static const std::string& notice() { return notice_; }

    // Creates all 20 tables in their fixed order; false (logged) when any statement failed.
    static bool initTables();

    struct Condition {
        enum class Op { Equal, Less };
        std::string column;  // a name constant of the store, never outside text
        Op op = Op::Equal;
        DbValue value;
    };
    struct Assignment {
        std::string column;
        DbValue value;
        bool increment = false;  // column = column + 1 (value unused)
    };
    // One UPDATE of the rows meeting every condition; assignments in the given order. Returns
    // false on failure; `changed` gets the number of rows updated.
    static bool updateValues(const std::string& table, const std::vector<Condition>& conditions,
                             const std::vector<Assignment>& assignments, int* changed = nullptr);
    // Row id of the connection's most recent successful insert; 0 when none.
    static int64_t lastInsertId();
    static bool isColumnExists(const std::string& table, const std::string& column);
    static bool addColumnIfNotExists(const std::string& table, const std::string& column, const std::string& type);

    // Tests: closes the connection (releasing the folder's lock) and drops every store, so the
    // next start reads everything from the file again.
    static void CloseForTests();

    static void Reflect(engine::ClassBuilder<DBController>& c);

private:
    friend void InitDataStores();
    // Gives up on the file: logs why, keeps the notice and plays on in memory.
    static void PlayInMemory(DbOpenStatus status, const std::string& problem, const char* caller);
    static inline std::unique_ptr<Database> dbcon;
    static inline DbOpenStatus fileStatus_ = DbOpenStatus::Ok;
    static inline bool tablesMade_ = false;  // initTables succeeded on this connection
    static inline std::string notice_;
    static inline bool noticeShown_ = false;
};

// The start sequence's loading: the tables (when initTables has not made them on this
// connection) and the caching stores' initData in their fixed order, as one transaction. When
// the file fails under it (a full disk, an I/O error) the run goes on in memory and loads again.
void InitDataStores();
// Drops every store instance (tests; the caches are rebuilt by the next start sequence).
void ResetDataStoresForTests();

}  // namespace swish

#pragma once
// DBController: owns the one connection to the game's database "My_Database" in the persistent
// data folder for the whole run, creates every table and offers the two generic statement
// operations the journals use. The stores reach the database only through getCon().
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

    // The first instance opens the connection and is kept across scene loads; a later one
    // destroys its own object.
    void Awake() override;
    void OnDestroy() override;

    // The open connection, or null when the file could not be opened (or another game process
    // holds the data folder): every statement then fails and is logged.
    static Database* getCon();
    // Opening: logs "DBControlle.FirstInit <folder>" and opens <folder>/My_Database unless a
    // connection is open already. True when a connection is open afterwards.
    static bool Open(const std::filesystem::path& folder);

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
    static inline std::unique_ptr<Database> dbcon;
};

// The caching stores' initData in the start sequence's fixed order.
void InitDataStores();
// Drops every store instance (tests; the caches are rebuilt by the next start sequence).
void ResetDataStoresForTests();

}  // namespace swish

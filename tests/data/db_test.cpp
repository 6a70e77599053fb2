// The database file: its schema, the start sequence, the lock against a second game, the
// transaction scope and bound values.
#include "data_test_util.h"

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

#include "engine/scene/data_paths.h"

#include <sqlite3.h>

namespace swish {
namespace {

using testing::DataFixture;

class DbTest : public DataFixture {};

// Every table's statement as SQLite keeps it in its schema (it drops "IF NOT EXISTS ").
std::string Stored(std::string sql) {
    // Turns "CREATE TABLE IF NOT EXISTS t" into "CREATE TABLE t". The statement must contain the
    // phrase: if it is not found, replace gets a position past the end and throws.
    const std::string ine = "IF NOT EXISTS ";
    return sql.replace(sql.find(ine), ine.size(), "");
}

TEST_F(DbTest, FreshFolderGetsExactlyTheTwentyTablesWithTheirStatements) {
    Start();
    // The order counts as well as the content. A new table belongs here at the place where the
    // start sequence creates it, not simply at the end.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"t_player", DataPlayer::CREATE_SQL},
        {"t_best_score", DataBestScore::CREATE_SQL},
        {"t_achieve", DataAchieve::CREATE_SQL},
        {"t_daily_challenge", DataChallenge::CREATE_SQL},
        {"t_dress", DataDress::CREATE_SQL},
        {"t_dress_level", DataDressLevel::CREATE_SQL},
        {"t_pole_dress", DataPoleDress::CREATE_SQL},
        {"t_pole_dress_use", DataPoleDressUse::CREATE_SQL},
        {"t_env", DataEnv::CREATE_SQL},
        {"t_dress_use", DataDressUse::CREATE_SQL},
        {"t_level", DataLevels::CREATE_SQL},
        {"t_item", DataItems::CREATE_SQL},
        {"t_booking", DataBooking::CREATE_SQL},
        {"t_level_try", DataLevelsTry::CREATE_SQL},
        {"t_mini_game", DataMiniGame::CREATE_SQL},
        {"t_allstar", DataAllStar::CREATE_SQL},
        {"t_bplayer", DataBplayer::CREATE_SQL},
        {"t_bplayer_upgrade", DataBplayer::CREATE_UPGRADE_SQL},
        {"t_bplayer_dress", DataBplayerDress::CREATE_SQL},
        {"t_bplayer_dress_use", DataBplayerDressUse::CREATE_SQL},
    };
    // Creation order is rowid order of the schema table.
    Statement st(db(),
                 "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid",
                 "test");
    std::vector<std::pair<std::string, std::string>> actual;
    while (st.Next()) actual.emplace_back(st.row().Text("name"), st.row().Text("sql"));
    // Stops the test on a different count, as the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_EQ(actual[i].second, Stored(expected[i].second)) << expected[i].first;
    }
    EXPECT_TRUE(std::filesystem::exists(world.dataDir() / "My_Database"));
    Statement mode(db(), "PRAGMA journal_mode", "test");
    ASSERT_TRUE(mode.Next());
    EXPECT_EQ(mode.row().Text("journal_mode"), "wal");
}

TEST_F(DbTest, FreshStartWritesTheDefaultRows) {
    testing::ConfigSpec spec;
    spec.achieves = {Achieve(AchieveType::BUY_PLAYER, AchieveCountType::BIG)};
    // Has to come before Start, since the stores read the configuration while they load.
    Configure(spec);
    Start();
    // This error line is expected on a fresh folder, so the check further down counts warnings and
    // not errors.
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DataPlayer.initData uid=0"));
    // The 11 profile keys in their order, with their defaults.
    Statement st(db(), "SELECT name, val, str FROM t_player ORDER BY rowid", "test");
    std::vector<std::string> names;
    while (st.Next()) {
        const std::string n = st.row().Text("name");
        names.push_back(n);
        const int64_t val = st.row().Int64("val");
        const std::string str = st.row().Text("str");
        EXPECT_EQ(val, n == "avatar" ? 1 : 0) << n;
        if (n == "uname") {
            ASSERT_EQ(str[0], 'u');
            // Takes the digits after the leading u. The number is not fixed, so only its range is
            // checked.
            const int64_t num = std::stoll(str.substr(1));
            EXPECT_GE(num, 10123456);
            EXPECT_LE(num, 100123454);
        } else if (n == "create_time") {
            EXPECT_EQ(str, "2024-05-06 10:00:00");
        } else if (n == "challenge_date") {
            EXPECT_EQ(str, "1970-01-01 00:00:00");  // the date form, written back once
        } else if (n == "challenge_gift_time") {
            EXPECT_EQ(str, "1970-01-01");
        } else {
            EXPECT_EQ(str, "") << n;
        }
    }
    // The rows were read by rowid, so this compares the order in which the keys were inserted, not
    // just the set of them.
    EXPECT_EQ(names, (std::vector<std::string>{"gem", "rm_ad", "fb", "uid", "uname", "avatar", "exp", "device_id",
                                               "create_time", "challenge_date", "challenge_gift_time"}));
    EXPECT_EQ(QueryTexts("SELECT ids FROM t_dress ORDER BY type", "ids"),
              (std::vector<std::string>{"1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(Count("t_bplayer"), 1);
    EXPECT_EQ(Count("t_bplayer_upgrade"), 10);  // 2 players x 5 upgrade types
    EXPECT_EQ(Count("t_bplayer_dress"), 58);    // 29 per player
    EXPECT_EQ(Count("t_pole_dress"), 10);       // 5 per pole
    EXPECT_EQ(Count("t_item"), 0);
    // BUY_PLAYER came before the achievements loaded (the start order loads the player figures
    // first): kept and applied once they loaded, with no warning on a first start.
    EXPECT_EQ(world.log().CountLevel(engine::LogLevel::Warn), 0) << world.log().Text();
    // Ends the test on a missing entry, because the next line dereferences it. The progress is
    // then checked in the cache and in the table, as either could be right without the other.
    ASSERT_NE(DataAchieve::getInstance().getItem(AchieveType::BUY_PLAYER), nullptr);
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::BUY_PLAYER)->progress, 1);
    EXPECT_EQ(ScalarText("SELECT progress AS v FROM t_achieve WHERE id = 301"), "1");
}

TEST_F(DbTest, SecondStartWritesAndPostsNothingAndRestoresTheCaches) {
    testing::ConfigSpec spec;
    spec.achieves = {Achieve(AchieveType::BUY_PLAYER, AchieveCountType::BIG),
                     Achieve(AchieveType::LEVEL_PASS, AchieveCountType::BIG)};
    Configure(spec);
    Start();
    // Gives four stores a value that differs from their defaults, so the checks after the restart
    // cannot pass on freshly made defaults.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(30, 1));
    ASSERT_TRUE(DataLevels::getInstance().Pass(1, 100, 2));
    ASSERT_TRUE(DataItems::getInstance().SetNum(3, 4));
    ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::BALL, 5));
    // The start sequence picks this name, so it is noted here to compare with after the restart.
    const std::string uname = DataPlayer::getInstance().uname;

    // Closes and starts in two steps, not with Restart, so that the recorder can be set up in
    // between. It then hears only what the second start posts, not the changes made above.
    DBController::CloseForTests();
    DataFixture::BusRecorder bus({"gem_change", "gem_display_change", "coin_display_change"});
    Start();
    // SQLite counts the rows inserted, updated or deleted since the connection was opened. The
    // connection is new, so 0 covers the whole second start.
    EXPECT_EQ(sqlite3_total_changes(db().handle()), 0) << "a second start must not write";
    EXPECT_TRUE(bus.names.empty());
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 30);
    EXPECT_EQ(DataPlayer::getInstance().uname, uname);
    EXPECT_EQ(DataLevels::getInstance().getItem(1)->num, 2);
    EXPECT_EQ(DataItems::getInstance().getNum(3), 4);
    EXPECT_TRUE(DataDress::getInstance().HasBall(5));
    EXPECT_EQ(DataAchieve::getInstance().items.size(), 2u);
}

// A commit hook for SQLite, which hands back the pointer given at registration, here the counter.
// Returning 0 lets the commit go on, while any other value would turn it into a rollback.
int CountCommit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0;
}

// The start sequence's loading makes the tables and every store's default rows in one durable
// commit; inside it each store is a savepoint, so a store whose rows fail loses only its own.
TEST_F(DbTest, AFirstStartIsOneCommitInWhichAStoreFailsAlone) {
    testing::ConfigSpec spec;
    spec.achieves = {Achieve(AchieveType::BUY_PLAYER, AchieveCountType::BIG)};
    Configure(spec);
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "the pole dresses fail" : "all well");
        // Each round needs a fresh folder, and the file has to be closed before its folder is
        // removed.
        DBController::CloseForTests();
        std::filesystem::remove_all(world.dataDir());
        ASSERT_TRUE(DBController::Open(world.dataDir()));
        if (failing) {
            // A trigger needs its table to exist, so the table is made ahead with the store's own
            // statement. The start sequence then finds it there and leaves it, trigger included.
            Exec(DataPoleDress::CREATE_SQL);
            // ABORT undoes the failing insert but leaves the surrounding transaction open, so the
            // other stores can still be committed with it.
            Exec("CREATE TRIGGER f BEFORE INSERT ON t_pole_dress BEGIN SELECT RAISE(ABORT, 'injected'); END");
        }
        int commits = 0;
        // Installed after the statements above, whose own commits would otherwise be counted too.
        sqlite3_commit_hook(db().handle(), CountCommit, &commits);
        InitDataStores();
        // Removed before the counter goes out of scope, since the connection would keep a pointer
        // to it.
        sqlite3_commit_hook(db().handle(), nullptr, nullptr);
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"),
                  20);
        EXPECT_EQ(Count("t_player"), 11);
        EXPECT_EQ(Count("t_bplayer_dress"), 58);
        EXPECT_EQ(Count("t_dress"), 6);
        // The one count that differs between the rounds: the failing store has none of its rows,
        // while the others have what they get on a normal start.
        EXPECT_EQ(Count("t_pole_dress"), failing ? 0 : 10);
    }
}

TEST_F(DbTest, ATableThatExistsWithOtherColumnsIsLeftAsItIs) {
    ASSERT_TRUE(DBController::Open(world.dataDir()));
    // Made before the start sequence, so its IF NOT EXISTS skips this table. The additional column
    // shows afterwards whether the table was replaced.
    Exec("CREATE TABLE t_item (item INTEGER PRIMARY KEY, num INT DEFAULT 0, extra TEXT)");
    ASSERT_TRUE(DBController::initTables());
    InitDataStores();
    EXPECT_TRUE(DBController::isColumnExists("t_item", "extra"));
    // A table that does not exist answers false, like a missing column.
    EXPECT_FALSE(DBController::isColumnExists("t_missing", "x"));
}

TEST_F(DbTest, ASecondGameOnTheSameFolderIsRefused) {
    // Opened directly and not through DBController, so that it can hold the folder while the
    // controller tries to open it too.
    auto first = std::make_unique<Database>(world.dataDir(), DBController::DB_NAME);
    ASSERT_EQ(first->status(), DbOpenStatus::Ok);
    world.log().Clear();
    // No connection at all, not even in memory: the app leaves on it.
    EXPECT_FALSE(DBController::Open(world.dataDir()));
    EXPECT_EQ(DBController::fileStatus(), DbOpenStatus::FolderInUse);
    EXPECT_EQ(DBController::getCon(), nullptr);
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error,
                                     "DBController.Open another game is using this data folder (" +
                                         world.dataDir().string() + "); close it or start with another --data-dir"));
    // Once the first one has gone, the folder can be opened again.
    first.reset();
    Start();
}

TEST_F(DbTest, WithoutADatabaseEveryOperationReportsFailure) {
    // No connection at all: the stores answer from empty caches and every write fails.
    auto& p = DataPlayer::getInstance();
    // Start was not called, so there is no connection here. The cached count must also stay 0,
    // which means that a failed write may not change the cache.
    EXPECT_FALSE(p.AddGem(5, 1));
    EXPECT_EQ(p.NumGem(), 0);
    EXPECT_FALSE(DataItems::getInstance().SetNum(1, 1));
    EXPECT_EQ(DataItems::getInstance().getNum(1), 0);
    EXPECT_FALSE(DataBooking::getInstance().Add(BookingEventType::LEVEL_TRY, MoneyType::NONE, 0, 0));
    // 0 stands for no row, as real ids start above it.
    EXPECT_EQ(DataLevelsTry::getInstance().Insert(9901), 0);
    EXPECT_FALSE(DBController::initTables());
    // The answer without any data is 1, the same id that a fresh start stores for each dress type,
    // so callers get a usable dress and not 0.
    EXPECT_EQ(DataDressUse::getInstance().getDress(DressType::BALL, 0), 1);
    EXPECT_GT(world.log().CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(DbTest, TextsWithQuotesCommasAndSemicolonsRoundTrip) {
    Start();
    // Pasted into a statement, a quote would end the text early, so these names survive only as
    // bound values. The last one checks that an empty text comes back as such.
    const std::vector<std::string> names = {"O'Neil", "a,b;c", "x'); DROP TABLE t_player; --", "\"quoted\"", ""};
    for (const auto& name : names) {
        DataPlayer::getInstance().setUname(name);
        // Forces the name to be read from the file: without a restart the cache would answer and
        // prove nothing about the table.
        Restart();
        EXPECT_EQ(DataPlayer::getInstance().uname, name);
        EXPECT_EQ(Count("t_player"), 11) << name;
    }
    ASSERT_TRUE(DataBooking::getInstance().Add(BookingEventType::LEVEL_TRY, MoneyType::NONE, 0, 0, "it's, a; \"note\""));
    EXPECT_EQ(ScalarText("SELECT note AS v FROM t_booking"), "it's, a; \"note\"");
}

TEST_F(DbTest, UpdateValuesIncrementsAndHonoursEveryCondition) {
    Start();
    DataPlayer::getInstance().setUid(7);
    auto& j = DataAllStar::getInstance();
    const int64_t a = j.Add(9601, 11, 1), b = j.Add(9601, 12, 1);
    using C = DBController::Condition;
    // Starts at a value that no update can report, so a call that did not set it would be noticed.
    int changed = -1;
    // The third field asks for an increment in place of a value, so seq_local goes from 1 to 2.
    // Both conditions must hold, and the id limits the update to one of the two rows.
    ASSERT_TRUE(DBController::updateValues("t_allstar", {{"id", C::Op::Equal, a}, {"seq_server", C::Op::Less, int64_t{5}}},
                                           {{"seq_local", nullptr, true}, {"score", int64_t{40}}}, &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Scalar("SELECT seq_local AS v FROM t_allstar WHERE id = " + std::to_string(a)), 2);
    EXPECT_EQ(Scalar("SELECT seq_local AS v FROM t_allstar WHERE id = " + std::to_string(b)), 1);
    // The id matches but seq_server is not below 0, so no row changes. The call still returns
    // true: finding nothing to update is not a failure.
    ASSERT_TRUE(DBController::updateValues("t_allstar", {{"id", C::Op::Equal, a}, {"seq_server", C::Op::Less, int64_t{0}}},
                                           {{"score", int64_t{99}}}, &changed));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Scalar("SELECT score AS v FROM t_allstar WHERE id = " + std::to_string(a)), 40);
}

// Statements stay prepared for the connection's life and are reused by their text: each use
// starts at the first row with nothing bound, and the same text inside its own loop runs apart.
TEST_F(DbTest, AKeptStatementStartsEveryUseAfreshAndNeverSharesARun) {
    Start();
    Exec("CREATE TABLE t_x (x INT)");
    Exec("INSERT INTO t_x VALUES (1), (2), (3)");
    // Every use below passes this same text, so they all ask for the same kept statement.
    const char* sql = "SELECT x, ? AS tag FROM t_x ORDER BY x";
    {
        Statement st(db(), sql, "test");
        st.Bind(1, "first");
        // Leaving the scope in the middle of the rows is the hard case: the next use must not go
        // on from the second row.
        ASSERT_TRUE(st.Next());  // left after one row
        EXPECT_EQ(st.row().Text("tag"), "first");
    }
    {
        Statement st(db(), sql, "test");
        ASSERT_TRUE(st.Next());
        EXPECT_EQ(st.row().Int64("x"), 1);
        // Resetting a statement in SQLite keeps its bound values, so they have to be cleared
        // separately. Otherwise this would still read "first".
        EXPECT_TRUE(st.row().IsNull("tag"));
    }
    Statement outer(db(), sql, "test");
    std::vector<int64_t> seen;
    while (outer.Next()) {
        // The outer statement is still in the middle of its rows here. If both shared one run, the
        // inner loop would use up the rows that the outer one has yet to read.
        Statement inner(db(), sql, "test");
        int64_t rows = 0;
        while (inner.Next()) ++rows;
        // Packs both loops into one number: for x = 1 with three inner rows it is 1 * 10 + 3 = 13.
        // The tens show the outer loop's progress and the last digit that the inner one ran in
        // full.
        seen.push_back(outer.row().Int64("x") * 10 + rows);
    }
    EXPECT_FALSE(outer.failed());
    EXPECT_EQ(seen, (std::vector<int64_t>{13, 23, 33}));
}

TEST_F(DbTest, JournalIdsKeepRisingAfterDeletesAndAFailedInsertGivesNoId) {
    Start();
    auto& tries = DataLevelsTry::getInstance();
    const int64_t first = tries.Insert(9901);
    EXPECT_EQ(first, DBController::lastInsertId());
    // With plain row ids SQLite would start again at 1 once the table is empty. The next id has to
    // be higher, so that an id never names two different entries.
    Exec("DELETE FROM t_level_try");
    const int64_t second = tries.Insert(9901);
    EXPECT_GT(second, first);
    // A failing insert must not hand back the id of the row before it.
    Exec("CREATE TRIGGER fail_try BEFORE INSERT ON t_level_try BEGIN SELECT RAISE(ABORT, 'injected'); END");
    world.log().Clear();
    // SQLite keeps the last id of a successful insert, so asking for it after this failure would
    // give that of second. The store must notice the failure and return 0.
    EXPECT_EQ(tries.Insert(9902), 0);
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DataLevelsTry.Insert failed"));
    // Nothing of it stayed: the open row is not closed either.
    EXPECT_EQ(Scalar("SELECT upload AS v FROM t_level_try WHERE id = " + std::to_string(second)), 0);
}

TEST_F(DbTest, TheStoresLoadInTheFixedOrder) {
    Start();
    const auto lines = world.log().Text();
    // Tables first, then the profile first among the stores and the items last.
    EXPECT_LT(lines.find("DBControlle.initTables"), lines.find("DataPlayer.initData .."));
    EXPECT_LT(lines.find("DataPlayer.initData .."), lines.find("DataBestScore.initData"));
    EXPECT_LT(lines.find("DataBestScore.initData"), lines.find("DataBplayerDress.initData"));
    EXPECT_LT(lines.find("DataBplayerDress.initData"), lines.find("DataPoleDress.initData"));
    EXPECT_LT(lines.find("DataPoleDressUse.initData"), lines.find("DataItems.initData"));
}

TEST_F(DbTest, ScriptsReachTheThreeStoresThroughTheRegistry) {
    auto& reg = engine::Registry::Get();
    for (const char* name : {"DataPlayer", "DataLevels", "DataItems"}) {
        const engine::ClassInfo* info = reg.FindClass(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_NE(info->FindStaticMethod("getInstance"), nullptr) << name;
    }
    const auto* player = reg.FindClass("DataPlayer");
    // Scripts need these by name, whether they belong to an object or to the class, so either kind
    // is accepted.
    for (const char* m : {"AddGem", "SubGem", "AddExp", "Modify", "RandName", "isLatestVersion", "compareVersion",
                          "getMiniGameTime", "setMiniGameNum", "getMiniGameNum", "initTables", "initData"})
        EXPECT_TRUE(player->FindMethod(m) || player->FindStaticMethod(m)) << m;
    for (const char* f : {"NumGem", "Uid", "Uname", "NumCoin", "NumGemDisplay", "ChallengeDate", "Level", "isPromRate"})
        EXPECT_NE(player->FindField(f), nullptr) << f;
    EXPECT_NE(reg.FindClass("DataLevels")->FindMethod("Pass"), nullptr);
    EXPECT_NE(reg.FindClass("DataLevels")->FindField("items"), nullptr);
    EXPECT_NE(reg.FindClass("DataItems")->FindMethod("SetNum"), nullptr);

    // Through the registry as a script would: getInstance, then a property and a method.
    Start();
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(12, 1));
    engine::Value inst, result;
    std::string err;
    // A static method needs no object, so the instance is left empty. The result comes back
    // through inst, and err holds the reason if the call fails.
    ASSERT_TRUE(player->FindStaticMethod("getInstance")->invoke({}, {}, inst, err)) << err;
    engine::Instance self(inst.asObject());
    EXPECT_EQ(player->FindField("NumGem")->get(self).asInt(), 12);
    // The C++ calls in these tests leave out the third argument, but here all three are passed.
    // The amount is negative, so 12 gems become 10.
    engine::Value args[] = {engine::Value(int64_t{-2}), engine::Value(int64_t{76}), engine::Value("lua")};
    ASSERT_TRUE(player->FindMethod("AddGem")->invoke(self, args, result, err)) << err;
    EXPECT_TRUE(result.asBool());
    // Read from the C++ side, to show that the registry call changed the same object and not a
    // copy.
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 10);
}

}  // namespace
}  // namespace swish

namespace swish {
namespace {

TEST_F(DbTest, TheFirstControllerOpensTheFileAndASecondDestroysItself) {
    // No Start here: adding the component is what opens the database.
    auto* first = engine::GameObject::Create("DB")->AddComponent<DBController>();
    ASSERT_NE(DBController::getCon(), nullptr);
    EXPECT_EQ(DBController::instance.get(), first);
    EXPECT_EQ(DBController::getCon()->path(), engine::DataPaths::PersistentDataPath() / "My_Database");
    EXPECT_TRUE(world.log().Contains("DBControlle.FirstInit"));
    auto* second = engine::GameObject::Create("DB2")->AddComponent<DBController>();
    // The second controller must not take over the instance, or the first one's users would be
    // left with an object about to go.
    EXPECT_EQ(DBController::instance.get(), first);
    // The object is only marked for destruction at this point, so it can still be asked.
    EXPECT_TRUE(second->gameObject()->isDestroying());
    // The line appears once, so the second controller did not go through the first set-up again.
    EXPECT_EQ(world.log().Count("DBControlle.FirstInit"), 1);
}

}  // namespace
}  // namespace swish

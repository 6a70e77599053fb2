// Owned and worn balls, poles, courts, player figures, dresses, paints and decals.
#include "data_test_util.h"

#include "src/data/data_achieve.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_pole_dress.h"

namespace swish {
namespace {

using testing::DataFixture;

// Drives the stores for owned and worn things through their singletons and checks two sides: what
// the cache answers and what the SQLite tables hold. SetUp fixes the configuration before Start(),
// since the stores answer partly from configured defaults and partly from stored rows. Tests of
// persistence call Restart() and ask again, so that the answer has to come from the file. The
// failure tests install SQLite triggers that abort a chosen statement, then check that neither the
// cache nor the table kept part of the change.
class OwnershipTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        testing::ConfigSpec spec;
        // PlayersAndTheirDresses reads the progress of BUY_PLAYER, which needs this achievement
        // configured before Start().
        spec.achieves = {Achieve(AchieveType::BUY_PLAYER, AchieveCountType::BIG)};
        Configure(spec);
        Start();
    }
    // Fetches the instance on each call, so a test can go on using D() and U() after Restart()
    // without holding an old reference.
    DataDress& D() { return DataDress::getInstance(); }
    DataDressUse& U() { return DataDressUse::getInstance(); }
};

TEST_F(OwnershipTest, AFreshDatabaseOwnsIdOneOfEveryType) {
    // The keys are the numeric dress types. Key 1 is BALL: unlocking ball 5 below changes that
    // list alone.
    EXPECT_EQ(D().ToJsonStr(), R"({"1":[1],"2":[1],"3":[1],"6":[1],"11":[1],"13":[1]})");
    EXPECT_TRUE(D().HasBall(1));
    EXPECT_FALSE(D().HasBall(5));
    ASSERT_TRUE(D().Unlock(DressType::BALL, 5));
    EXPECT_EQ(D().ToJsonStr(), R"({"1":[1,5],"2":[1],"3":[1],"6":[1],"11":[1],"13":[1]})");
    // An owned id writes nothing.
    const int before = sqlite3_total_changes(db().handle());
    ASSERT_TRUE(D().Unlock(DressType::BALL, 5));
    // sqlite3_total_changes counts the rows changed since the connection was opened, so an equal
    // count proves that the second Unlock wrote no row, not even the same text again.
    EXPECT_EQ(sqlite3_total_changes(db().handle()), before);
    // A default pole of a configured level code counts as owned.
    EXPECT_TRUE(D().HasPole(4));
    EXPECT_FALSE(D().HasPole(9));
}

TEST_F(OwnershipTest, StoredIdTextsLoadAndRewrite) {
    struct Case {
        std::string stored, rewritten;
    };
    // Loading splits the text at commas, drops empty and non-numeric parts, keeps order and
    // duplicates, and appends 1 if it is missing. So "3,x,5" becomes 3,5 and then 3,5,1, while
    // "1,7" already has its 1 and stays.
    const std::vector<Case> cases = {{"", "1"}, {",,", "1"}, {"3,x,5", "3,5,1"}, {"2,2", "2,2,1"},
                                     {" 4 , +6,-2", "4,6,-2,1"}, {"1,7", "1,7"}};
    for (const auto& c : cases) {
        // Writes past the cache straight into the row that a fresh database already has; only the
        // Restart() below makes the store parse it.
        Exec("UPDATE t_dress SET ids = '" + c.stored + "' WHERE type = 3");
        Restart();
        // Reads the table and not the store: loading has to write the repaired text back, not just
        // repair its cached list.
        EXPECT_EQ(ScalarText("SELECT ids AS v FROM t_dress WHERE type = 3"), c.rewritten) << "'" << c.stored << "'";
    }
    // A type outside DressType loads but is not exported.
    Exec("INSERT INTO t_dress (type, ids) VALUES (42, '9')");
    Restart();
    EXPECT_EQ(ScalarText("SELECT ids AS v FROM t_dress WHERE type = 42"), "9,1");
    EXPECT_EQ(D().ToJsonStr().find("42"), std::string::npos);
}

// Follows getDress from no stored choice, through a choice for level 0 and one for a single code,
// to a stored pole that has no configuration.
TEST_F(OwnershipTest, DressInUseFallbacks) {
    EXPECT_EQ(U().getDress(DressType::BALL, 0), 1);
    EXPECT_EQ(U().getDress(DressType::NET, 9901), 1);
    EXPECT_EQ(U().getDress(DressType::POLE, 9901), 4);   // the code's first listed pole
    EXPECT_EQ(U().getDress(DressType::POLE, 9902), 1);
    EXPECT_EQ(U().getDress(DressType::POLE, 1234), 1);   // not listed: the first configured pole
    EXPECT_EQ(U().getDress(DressType::ENV, 9901), 3);
    // An unlisted code gets 0 for a court, whereas an unlisted code still gets a real pole, as the
    // line for 1234 above shows.
    EXPECT_EQ(U().getDress(DressType::ENV, 1234), 0);
    EXPECT_EQ(U().getDress(DressType::DECOR, 9901), 0);

    ASSERT_TRUE(U().Use(DressType::POLE, 0, 4));
    EXPECT_EQ(U().getDress(DressType::POLE, 9902), 4);  // the level-0 entry stands for every code
    const int before = sqlite3_total_changes(db().handle());
    ASSERT_TRUE(U().Use(DressType::POLE, 9901, 4));      // already what 9901 uses: nothing written
    EXPECT_EQ(sqlite3_total_changes(db().handle()), before);
    ASSERT_TRUE(U().Use(DressType::POLE, 9901, 6));
    // One row is for level 0 and one for 9901. The skipped call above added none, although it
    // named 9901.
    EXPECT_EQ(Count("t_dress_use"), 2);
    Restart();
    // Pole 6 has no configuration: the default pole of 9901 stands in.
    EXPECT_EQ(U().getDress(DressType::POLE, 9901), 4);
    // The configuration is added without a restart and pole 6 is answered at once, so the fallback
    // is chosen at each read and the stored choice of 6 was never overwritten.
    config->polesCfg.Set(6, std::make_shared<PoleConfig>());
    EXPECT_EQ(U().getDress(DressType::POLE, 9901), 6);
    ASSERT_TRUE(U().Use(DressType::POLE, 9901, 1));
    Restart();
    EXPECT_EQ(U().getDress(DressType::POLE, 9901), 1);
    // The text maps type to level to id. 9901 shows only its latest choice, 1, and the earlier 6
    // is gone.
    EXPECT_EQ(U().ToJsonStr(), R"({"2":{"0":4,"9901":1}})");
}

TEST_F(OwnershipTest, EachCodesDefaultCourtCountsAsUnlocked) {
    auto& e = DataEnv::getInstance();
    EXPECT_TRUE(e.IsEnvUnlocked(9901, 3));
    EXPECT_TRUE(e.IsEnvUnlocked(9902, 7));
    EXPECT_FALSE(e.IsEnvUnlocked(9901, 5));
    // A default court belongs to its own code: 3 is open for 9901 but not for 1234, which has no
    // default.
    EXPECT_FALSE(e.IsEnvUnlocked(1234, 3));
    ASSERT_TRUE(e.Unlock(9901, 3));
    // Unlocking a default court succeeds without storing a row, because it counts as unlocked
    // anyway.
    EXPECT_EQ(Count("t_env"), 0);
    ASSERT_TRUE(e.Unlock(9901, 5));
    Restart();
    EXPECT_TRUE(DataEnv::getInstance().IsEnvUnlocked(9901, 5));
    EXPECT_EQ(Count("t_env"), 1);
    // The stored court comes first and the default is added after it, hence [5,3]. 9902 has no row
    // and still lists its default 7.
    EXPECT_EQ(DataEnv::getInstance().ToJsonStr(), R"({"9901":[5,3],"9902":[7]})");
    EXPECT_TRUE(DataDressLevel::getInstance().HasPole(4, 9901));
    // Pole 1 is owned in a fresh database, yet this store answers for one level code, and 9901
    // does not have it.
    EXPECT_FALSE(DataDressLevel::getInstance().HasPole(1, 9901));
}

TEST_F(OwnershipTest, PlayersAndTheirDresses) {
    auto& bp = DataBplayer::getInstance();
    auto& dress = DataBplayerDress::getInstance();
    auto& use = DataBplayerDressUse::getInstance();
    EXPECT_TRUE(bp.hasPlayer(1));
    EXPECT_FALSE(bp.hasPlayer(3));
    // Player 2 is not owned yet and still answers level 1, the lowest level, instead of an error.
    EXPECT_EQ(bp.getUpgradeLevel(2, BplayerUpgradeType::NITRO), 1);

    ASSERT_TRUE(bp.unlockPlayer(3));
    // BIG keeps the largest value posted. The result is 2, the number of owned players (1 and 3),
    // and not the id 3.
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::BUY_PLAYER)->progress, 2);
    const int before = sqlite3_total_changes(db().handle());
    ASSERT_TRUE(bp.unlockPlayer(3));
    EXPECT_EQ(sqlite3_total_changes(db().handle()), before);

    EXPECT_TRUE(dress.HasDress(2, BplayerDressType::SKIN, 1));
    EXPECT_FALSE(dress.HasDress(2, BplayerDressType::CLOTHES, 7));
    EXPECT_FALSE(dress.HasDress(3, BplayerDressType::SKIN, 1));  // not configured
    // Empties the log so that the error found below can only come from the next HasDress call.
    world.log().Clear();
    EXPECT_FALSE(dress.HasDress(1, BplayerDressType::DECAL, 0));
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "HasDress can't use with DECAL"));
    EXPECT_TRUE(dress.HasDecal(1, BplayerDecalPosType::HEAD, 55));
    ASSERT_TRUE(dress.Unlock(2, BplayerDressType::CLOTHES, 7, 0));
    EXPECT_EQ(ScalarText("SELECT ids AS v FROM t_bplayer_dress WHERE bplayer = 2 AND type = 1"), "1,7");
    ASSERT_TRUE(dress.UnlockDecal(2, BplayerDecalPosType::HEAD, 5));
    // Decals are stored under type 99 with the position in type_2, HEAD being 1. Their list starts
    // with 0, no decal, where the clothes list above starts with 1.
    EXPECT_EQ(ScalarText("SELECT ids AS v FROM t_bplayer_dress WHERE bplayer = 2 AND type = 99 AND type_2 = 1"), "0,5");
    EXPECT_FALSE(dress.Unlock(9, BplayerDressType::CLOTHES, 7, 0));

    EXPECT_EQ(use.getClothes(2), 1);
    EXPECT_EQ(use.getDecal(2, BplayerDecalPosType::HEAD), 0);
    ASSERT_TRUE(use.Use(2, BplayerDressType::CLOTHES, 1));  // answers 1 already, but nothing is stored
    EXPECT_EQ(Count("t_bplayer_dress_use"), 1);
    ASSERT_TRUE(use.Use(2, BplayerDressType::CLOTHES, 1));
    EXPECT_EQ(Count("t_bplayer_dress_use"), 1);
    ASSERT_TRUE(use.UseDecal(2, BplayerDecalPosType::HEAD, 5));
    ASSERT_TRUE(use.UseDecal(2, BplayerDecalPosType::HEAD, 0));
    ASSERT_TRUE(use.UseDecal(2, BplayerDecalPosType::HEAD, 7));
    // Three choices for one position leave two rows, so a position can have several rows. Loading
    // must then pick the newest, which is why 7 is expected after the restart.
    EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_bplayer_dress_use WHERE type = 99 AND type_2 = 1"), 2);
    Restart();
    EXPECT_EQ(DataBplayerDressUse::getInstance().getDecal(2, BplayerDecalPosType::HEAD), 7);
    EXPECT_TRUE(DataBplayer::getInstance().hasPlayer(3));
    EXPECT_TRUE(DataBplayerDress::getInstance().HasDress(2, BplayerDressType::CLOTHES, 7));
}

TEST_F(OwnershipTest, PolePaintsAndDecals) {
    auto& dress = DataPoleDress::getInstance();
    auto& use = DataPoleDressUse::getInstance();
    EXPECT_TRUE(dress.HasDress(4, PoleDressType::COLOR, 1));
    EXPECT_TRUE(dress.HasDecal(4, PoleDecalPosType::BOARD, 0));
    EXPECT_EQ(use.getColor(4), 1);
    EXPECT_EQ(use.getDecal(4, PoleDecalPosType::BOARD), 0);
    EXPECT_TRUE(dress.HasDress(9, PoleDressType::COLOR, 1));  // paint 1 of any pole
    EXPECT_FALSE(dress.HasDress(9, PoleDressType::COLOR, 2));
    // The exception for paint 1 does not extend to decals: pole 9 lacks even decal 0, which pole 4
    // has by default.
    EXPECT_FALSE(dress.HasDecal(9, PoleDecalPosType::BOARD, 0));

    ASSERT_TRUE(dress.Unlock(4, PoleDressType::COLOR, 3, 0));
    EXPECT_EQ(ScalarText("SELECT ids AS v FROM t_pole_dress WHERE pole = 4 AND type = 1"), "1,3");
    // Unlocking a paint leaves the decal list of the same pole alone; BOARD is type_2 = 1 under
    // type 3.
    EXPECT_EQ(ScalarText("SELECT ids AS v FROM t_pole_dress WHERE pole = 4 AND type = 3 AND type_2 = 1"), "0");
    ASSERT_TRUE(use.Use(4, PoleDressType::COLOR, 3));
    EXPECT_EQ(Scalar("SELECT dress_id AS v FROM t_pole_dress_use WHERE pole = 4 AND type = 1"), 3);
    ASSERT_TRUE(use.UseDecal(4, PoleDecalPosType::BOARD, 2));
    ASSERT_TRUE(use.UseDecal(4, PoleDecalPosType::BOARD, 0));
    ASSERT_TRUE(use.UseDecal(4, PoleDecalPosType::BOARD, 5));
    EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_pole_dress_use WHERE type = 3 AND type_2 = 1"), 2);
    Restart();
    EXPECT_EQ(DataPoleDressUse::getInstance().getColor(4), 3);
    EXPECT_EQ(DataPoleDressUse::getInstance().getDecal(4, PoleDecalPosType::BOARD), 5);
    EXPECT_TRUE(DataPoleDress::getInstance().HasDress(4, PoleDressType::COLOR, 3));
}

TEST_F(OwnershipTest, AFailedWriteLeavesTheCacheAsItWas) {
    // RAISE(ABORT) makes the statement fail before it changes a row. The triggers watch UPDATE
    // where a fresh database already has the row, as in t_dress, and INSERT where the row would be
    // new, as in t_env.
    Exec("CREATE TRIGGER f1 BEFORE UPDATE ON t_dress BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Exec("CREATE TRIGGER f2 BEFORE INSERT ON t_env BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Exec("CREATE TRIGGER f3 BEFORE UPDATE ON t_bplayer_dress BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Exec("CREATE TRIGGER f4 BEFORE UPDATE ON t_pole_dress BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Exec("CREATE TRIGGER f5 BEFORE INSERT ON t_bplayer BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Exec("CREATE TRIGGER f6 BEFORE INSERT ON t_dress_use BEGIN SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_FALSE(D().Unlock(DressType::BALL, 5));
    // A store that changed its cache before the write succeeded would answer true here.
    EXPECT_FALSE(D().HasBall(5));
    EXPECT_FALSE(DataEnv::getInstance().Unlock(9901, 5));
    EXPECT_FALSE(DataEnv::getInstance().IsEnvUnlocked(9901, 5));
    EXPECT_FALSE(DataBplayerDress::getInstance().Unlock(2, BplayerDressType::CLOTHES, 7, 0));
    EXPECT_FALSE(DataBplayerDress::getInstance().HasDress(2, BplayerDressType::CLOTHES, 7));
    EXPECT_FALSE(DataPoleDress::getInstance().Unlock(4, PoleDressType::COLOR, 3, 0));
    EXPECT_FALSE(DataPoleDress::getInstance().HasDress(4, PoleDressType::COLOR, 3));
    EXPECT_FALSE(DataBplayer::getInstance().unlockPlayer(3));
    EXPECT_FALSE(DataBplayer::getInstance().hasPlayer(3));
    EXPECT_FALSE(U().Use(DressType::BALL, 0, 5));
    EXPECT_EQ(U().getDress(DressType::BALL, 0), 1);
}

// A change of two statements (the row, then the achievement it counts for) that fails at the
// second leaves nothing of the first, in the cache or in the file.
TEST_F(OwnershipTest, AFailureAfterTheFirstStatementUndoesTheWholeChange) {
    // The achievement needs its row before an upgrade can post to it, so the stores are started
    // again after the configuration changes.
    config->AchievesConfig.push_back(Achieve(AchieveType::BUY_UPGRADE, AchieveCountType::BIG));
    Restart();
    auto& b = DataBplayer::getInstance();
    // Blocks only the second statement. The player or upgrade row is written first, so the checks
    // below pass only if that write is rolled back.
    Exec("CREATE TRIGGER f BEFORE UPDATE ON t_achieve BEGIN SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_FALSE(b.unlockPlayer(2));
    EXPECT_FALSE(b.hasPlayer(2));
    EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_bplayer WHERE player_id = 2"), 0);
    EXPECT_FALSE(b.Upgrade(1, BplayerUpgradeType::MAX_SPEED));
    EXPECT_EQ(b.getUpgradeLevel(1, BplayerUpgradeType::MAX_SPEED), 1);
    EXPECT_EQ(Scalar("SELECT level AS v FROM t_bplayer_upgrade WHERE player_id = 1 AND type = 2"), 1);
    Exec("DROP TRIGGER f");

    // A player without upgrade rows has nothing to raise: no level appears in the cache alone.
    EXPECT_FALSE(b.Upgrade(9, BplayerUpgradeType::NITRO));
    EXPECT_EQ(b.getUpgradeLevel(9, BplayerUpgradeType::NITRO), 1);
    // Looks into the cache itself, because getUpgradeLevel answers 1 with or without an entry.
    EXPECT_EQ(b.dataUpgrades.count(9), 0u);
    EXPECT_TRUE(b.Upgrade(1, BplayerUpgradeType::MAX_SPEED));
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::BUY_UPGRADE)->progress, 1);

    // A failed choice of the dress in use leaves no empty entry behind (the shop reads the text).
    Exec("CREATE TRIGGER g BEFORE INSERT ON t_dress_use BEGIN SELECT RAISE(ABORT, 'injected'); END");
    const std::string inUse = U().ToJsonStr();
    EXPECT_FALSE(U().Use(DressType::POLE, 9901, 4));
    // Comparing the whole text also catches an empty entry, which getDress would hide behind its
    // fallback.
    EXPECT_EQ(U().ToJsonStr(), inUse);
    Restart();
    EXPECT_EQ(DataBplayer::getInstance().getUpgradeLevel(1, BplayerUpgradeType::MAX_SPEED), 2);
    EXPECT_FALSE(DataBplayer::getInstance().hasPlayer(2));
}

// Several rows of one entry in use load in the order they were written and the newest wins,
// even where a plain scan would return them in another order (reversed here, as SQLite may for
// a table it reads through an index).
TEST_F(OwnershipTest, TheNewestRowOfAnEntryInUseWinsWhateverTheScanOrder) {
    // The later row of each pair has the higher rowid. Ball 6 must therefore beat ball 4, and
    // likewise 8 beats 7 and 9 beats 5 in the inserts below.
    Exec("INSERT INTO t_dress_use (type, level, dress_id) VALUES (1, 0, 4), (1, 0, 6)");
    Exec("INSERT INTO t_pole_dress_use (pole, type, type_2, dress_id) VALUES (4, 1, 0, 7), (4, 1, 0, 8)");
    Exec("INSERT INTO t_bplayer_dress_use (bplayer, type, type_2, dress_id) VALUES (2, 99, 3, 5), (2, 99, 3, 9)");
    DBController::CloseForTests();
    ASSERT_TRUE(DBController::Open(world.dataDir()));
    // Reverses SELECTs that have no ORDER BY. A load that relied on the scan order would meet the
    // older row last and answer 4 for the ball.
    Exec("PRAGMA reverse_unordered_selects = ON");
    ASSERT_TRUE(DBController::initTables());
    InitDataStores();
    EXPECT_EQ(U().getDress(DressType::BALL, 0), 6);
    EXPECT_EQ(DataPoleDressUse::getInstance().getColor(4), 8);
    EXPECT_EQ(DataBplayerDressUse::getInstance().getDecal(2, BplayerDecalPosType::EYE), 9);
}

}  // namespace
}  // namespace swish

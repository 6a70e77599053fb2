// The profile and gem wallet, and the economy ledger behind it.
#include "data_test_util.h"

#include "src/data/data_booking.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_dress.h"
#include "src/data/data_player.h"

#include "engine/platform/device.h"
#include "engine/platform/digest.h"

#include <atomic>
#include <limits>
#include <thread>

namespace swish {
namespace {

using testing::DataFixture;

// Drives the gem balance, the profile fields and the ledger through DataPlayer and DataBooking,
// then compares what memory, the t_player row and the t_booking rows say about the same change.
// Expected row counts start from an empty ledger, so an extra or missing booking shows up as a
// wrong count. Restart() makes a test read its values back from the database instead of from the
// objects that set them.
class WalletTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Start();
    }
    DataPlayer& p() { return DataPlayer::getInstance(); }
    // Reads the saved balance by SQL, past DataPlayer, so a test can tell a changed field from a
    // changed row.
    int64_t StoredGem() { return Scalar("SELECT val AS v FROM t_player WHERE name = 'gem'"); }
};

TEST_F(WalletTest, AGemChangeIsRefusedBelowZeroAndBookedOtherwise) {
    // With 19 gems, a change of -20 is one too many and -19 lands exactly on the lower limit.
    ASSERT_TRUE(p().AddGem(19, static_cast<int32_t>(BookingEventType::SHOP_REWARDED_AD)));
    ASSERT_EQ(Count("t_booking"), 1);

    // 19 - 20 would be -1, so the whole change is refused: no partial payment down to 0 and no
    // ledger row for the attempt.
    EXPECT_FALSE(p().AddGem(-20, 71, "x"));
    EXPECT_EQ(p().NumGem(), 19);
    EXPECT_EQ(StoredGem(), 19);
    EXPECT_EQ(Count("t_booking"), 1);

    // Zero is an allowed balance: 19 - 19 = 0 passes and is booked.
    EXPECT_TRUE(p().AddGem(-19, 71, "9901_1"));
    EXPECT_EQ(p().NumGem(), 0);
    EXPECT_EQ(StoredGem(), 0);
    Statement st(db(), "SELECT event, type, delta, result, note, checksum, version, time, time_local FROM t_booking ORDER BY id DESC LIMIT 1", "test");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.row().Int("event"), 71);
    // The type column holds the money type as a number, while the checksum text below spells it
    // out as GEM.
    EXPECT_EQ(st.row().Int("type"), 1);
    EXPECT_EQ(st.row().Int64("delta"), -19);
    EXPECT_EQ(st.row().Int64("result"), 0);
    EXPECT_EQ(st.row().Text("note"), "9901_1");
    // The checksum covers event, type, delta and resulting balance joined by underscores, hashed
    // with SHA-1 and written in upper-case hex. The note is not part of it.
    EXPECT_EQ(st.row().Text("checksum"), engine::Sha1Hex("71_GEM_-19_0", engine::HexCase::Upper));
    EXPECT_EQ(st.row().Text("version"), engine::Device::AppVersion());
    EXPECT_EQ(st.row().Text("time"), "1970-01-01 00:00:00");  // the server time is not known yet
    EXPECT_EQ(st.row().Text("time_local"), "2024-05-06 10:00:00");

    // A zero change still books a row; SubGem is AddGem negated.
    EXPECT_TRUE(p().AddGem(0, 1));
    // Three rows: +19, -19 and 0. The refused -20 left none.
    EXPECT_EQ(Count("t_booking"), 3);
    EXPECT_FALSE(p().SubGem(100, 71));
    // The smallest int32_t, -2147483648, has no positive counterpart in 32 bits, so it cannot
    // simply be negated into an AddGem call. It has to be refused and leave the ledger alone.
    EXPECT_FALSE(p().SubGem(std::numeric_limits<int32_t>::min(), 71));
    EXPECT_EQ(Count("t_booking"), 3);
}

// Checks the plain text and the stored hash separately, so a failure tells whether the wording or
// the hashing changed. Add() is called directly and no wallet is involved, which is why a result
// such as -3 coins can be booked here.
TEST_F(WalletTest, ChecksumsFollowTheLedgerText) {
    struct Case {
        int32_t reason;
        MoneyType type;
        int64_t delta, result;
        std::string text;
    };
    // The result 5000000000 does not fit in 32 bits; a narrowed value would change both the text
    // and its hash.
    const std::vector<Case> cases = {
        {71, MoneyType::GEM, -20, 35, "71_GEM_-20_35"},
        {9901, MoneyType::GEM, 12, 12, "9901_GEM_12_12"},
        {61, MoneyType::NONE, 0, 0, "61_NONE_0_0"},
        {45, MoneyType::ITEM, 1, 5000000000, "45_ITEM_1_5000000000"},
        {0, MoneyType::COIN, -3, -3, "0_COIN_-3_-3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataBooking::ChecksumText(c.reason, c.type, c.delta, c.result), c.text);
        // The note has a comma and single quotes, which would break an INSERT that pasted the text
        // into its SQL. The expected hash is the same whatever the note says.
        ASSERT_TRUE(DataBooking::getInstance().Add(c.reason, c.type, c.delta, c.result, "any, 'note'"));
        EXPECT_EQ(ScalarText("SELECT checksum AS v FROM t_booking ORDER BY id DESC LIMIT 1"),
                  engine::Sha1Hex(c.text, engine::HexCase::Upper));
    }
}

TEST_F(WalletTest, EventsFollowTheCommitInOrder) {
    {
        BusRecorder bus({"gem_change", "gem_display_change"});
        ASSERT_TRUE(p().AddGem(5, 1));
        // The display event comes before gem_change, so a gem_change listener that reads
        // NumGemDisplay() already finds the new number.
        EXPECT_EQ(bus.names, (std::vector<std::string>{"gem_display_change", "gem_change"}));
        EXPECT_EQ(p().NumGemDisplay(), 5);
    }
    {
        BusRecorder bus({"gem_change", "gem_display_change"});
        // With false as the last argument the balance moves to 10 while the displayed number stays
        // at 5, and only gem_change is sent.
        ASSERT_TRUE(p().AddGem(5, 1, "", false));
        EXPECT_EQ(bus.names, (std::vector<std::string>{"gem_change"}));
        EXPECT_EQ(p().NumGemDisplay(), 5);
        EXPECT_EQ(p().NumGem(), 10);
    }
}

TEST_F(WalletTest, AFailedStatementLeavesMemoryFileAndBusUnchanged) {
    ASSERT_TRUE(p().AddGem(40, 1));
    // One trigger fails the ledger insert, the other the balance update. Whichever of the two
    // writes runs first, one of these cases fails after the other write has succeeded.
    // RAISE(ABORT) undoes only its own statement, so the earlier write goes away only if the
    // surrounding transaction is rolled back.
    const std::vector<std::string> triggers = {
        "CREATE TRIGGER f BEFORE INSERT ON t_booking BEGIN SELECT RAISE(ABORT, 'injected'); END",
        "CREATE TRIGGER f BEFORE UPDATE ON t_player BEGIN SELECT RAISE(ABORT, 'injected'); END",
    };
    for (const auto& trigger : triggers) {
        Exec(trigger);
        world.log().Clear();
        BusRecorder bus({"gem_change", "gem_display_change"});
        EXPECT_FALSE(p().AddGem(-15, 71));
        EXPECT_EQ(p().NumGem(), 40) << trigger;
        EXPECT_EQ(StoredGem(), 40) << trigger;
        EXPECT_EQ(Count("t_booking"), 1) << "no ledger row without its balance: " << trigger;
        EXPECT_TRUE(bus.names.empty());
        EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "injected"));
        // Both triggers are named f, so this one must go before the next round can create its own.
        Exec("DROP TRIGGER f");
    }
    // The same change passes once the triggers are gone, 40 - 15 = 25, so the failed attempts left
    // no open transaction or half-applied state behind.
    EXPECT_TRUE(p().AddGem(-15, 71));
    EXPECT_EQ(StoredGem(), 25);
}

// A change booked before the start sequence has read the profile would write the constructor's
// 0 plus the change over the saved values: refused until the profile has loaded.
TEST_F(WalletTest, GemsAndExperienceWaitForTheSavedProfile) {
    ASSERT_TRUE(p().AddGem(300, 1));
    ASSERT_TRUE(p().AddExp(40));
    // Reopens the database and its tables but does not call InitDataStores() yet, which recreates
    // the moment when the file can be written and the profile is still unread.
    DBController::CloseForTests();
    ASSERT_TRUE(DBController::Open(world.dataDir()));
    ASSERT_TRUE(DBController::initTables());
    world.log().Clear();
    BusRecorder bus({"gem_change", "gem_display_change"});
    EXPECT_FALSE(p().AddGem(5, 1));
    EXPECT_FALSE(p().AddExp(7));
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DataPlayer.AddGem refused: the profile has not loaded yet"));
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DataPlayer.AddExp refused: the profile has not loaded yet"));
    EXPECT_TRUE(bus.names.empty());
    EXPECT_EQ(StoredGem(), 300);
    EXPECT_EQ(Scalar("SELECT val AS v FROM t_player WHERE name = 'exp'"), 40);
    EXPECT_EQ(Count("t_booking"), 1);

    // Loading the profile lifts the refusal, and changes now build on the saved values: 300 + 5 =
    // 305 gems and 40 + 7 = 47 experience.
    InitDataStores();
    EXPECT_EQ(p().NumGem(), 300);
    EXPECT_EQ(p().Exp(), 40);
    EXPECT_TRUE(p().AddGem(5, 1));
    EXPECT_TRUE(p().AddExp(7));
    EXPECT_EQ(StoredGem(), 305);
    EXPECT_EQ(p().Exp(), 47);
}

// The game-server sign-in reads the uid on the connect thread while the main thread may set it
// after a login: the reader sees the new value (a plain field may be read once and never again).
TEST_F(WalletTest, ADifferentThreadSeesTheUidTheMainThreadSets) {
    const DataPlayer& player = p();
    std::atomic<bool> reading{false};
    int64_t seen = 0;
    std::thread reader([&] {
        reading = true;
        // No synchronisation inside the loop: only the uid's own reads can make it see a change.
        uint64_t n = 0;
        // The iteration limit lets a reader that never sees the change leave the loop, so join()
        // returns and the test can report a result instead of hanging.
        while (player.Uid() != 5000000001 && ++n < 20'000'000'000ull) {}
        seen = player.Uid();
    });
    while (!reading) std::this_thread::yield();
    p().setUid(5000000001);
    // join() orders the reader's write to seen before the check below, so seen itself needs no
    // atomic.
    reader.join();
    EXPECT_EQ(seen, 5000000001);
    EXPECT_EQ(Scalar("SELECT val AS v FROM t_player WHERE name = 'uid'"), 5000000001);
}

TEST_F(WalletTest, LargeValuesSurviveARestart) {
    // A single change is at most an int32_t, so three of the largest are added to pass 32 bits: 3
    // * 2147483647 = 6442450941.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(p().AddGem(std::numeric_limits<int32_t>::max(), 1));
    const int64_t gems = 3 * int64_t{std::numeric_limits<int32_t>::max()};
    p().setUid(5000000001);
    p().setDeviceId(7000000002);
    ASSERT_TRUE(p().AddExp(std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(p().AddExp(std::numeric_limits<int32_t>::max()));
    Restart();
    EXPECT_EQ(p().NumGem(), gems);
    EXPECT_EQ(p().Uid(), 5000000001);
    EXPECT_EQ(p().DeviceId(), 7000000002);
    EXPECT_EQ(p().Exp(), 2 * int64_t{std::numeric_limits<int32_t>::max()});
    EXPECT_EQ(p().Level(), OrvoGameConfig::exp2Level(p().Exp()));
    EXPECT_EQ(Scalar("SELECT result AS v FROM t_booking ORDER BY id DESC LIMIT 1"), gems);
}

TEST_F(WalletTest, ModifyWritesTheFieldTooAndRefusesGems) {
    // The getter is checked before any restart, so Modify must update the field in memory as well
    // as the row; the restart at the end checks the row.
    EXPECT_TRUE(p().Modify("avatar", int64_t{7}));
    EXPECT_EQ(p().Avatar(), 7);
    EXPECT_TRUE(p().Modify("rm_ad", int64_t{1}));
    EXPECT_TRUE(p().IsRmAd());
    EXPECT_TRUE(p().Modify("uname", std::string("Tess")));
    EXPECT_EQ(p().Uname(), "Tess");
    // Gems are refused for the number and the text overload alike, since a balance written here
    // would have no ledger row to explain it.
    EXPECT_FALSE(p().Modify("gem", int64_t{1000}));
    EXPECT_FALSE(p().Modify("gem", std::string("1000")));
    EXPECT_EQ(p().NumGem(), 0);
    EXPECT_EQ(StoredGem(), 0);
    EXPECT_FALSE(p().Modify("no_such_key", int64_t{1}));
    Restart();
    EXPECT_EQ(p().Avatar(), 7);
    EXPECT_TRUE(p().IsRmAd());
    EXPECT_EQ(p().Uname(), "Tess");
}

TEST_F(WalletTest, DatesCoinsAndMiniGameMaps) {
    // Only the day is kept: 13:45:10 is cut to midnight before it is stored.
    p().setChallengeDate(DateTime::FromYmdHms(2024, 5, 6, 13, 45, 10));
    EXPECT_EQ(ScalarText("SELECT str AS v FROM t_player WHERE name = 'challenge_date'"), "2024-05-06 00:00:00");
    Restart();
    EXPECT_EQ(p().ChallengeDate(), DateTime::FromYmdHms(2024, 5, 6));

    EXPECT_EQ(p().NumCoin(), -1);
    // The first amount replaces the unset -1 and also fills the displayed number. The later 80
    // leaves the display at 50.
    p().setNumCoin(50);
    EXPECT_EQ(p().NumCoinDisplay(), 50);
    p().setNumCoin(80);
    EXPECT_EQ(p().NumCoinDisplay(), 50);

    EXPECT_EQ(p().getMiniGameNum(MiniGameMode::LONG), 0);
    // A mode without an entry, even a number cast to the enum, reads as DateTime::Max(), while its
    // count reads as 0.
    EXPECT_EQ(p().getMiniGameTime(static_cast<MiniGameMode>(1234)), DateTime::Max());
    EXPECT_EQ(p().getMiniGameTime(MiniGameMode::LUCKY), DateTime::Max());
    EXPECT_EQ(DateTime::Max().ToString(), "9999-12-31 23:59:59");
    p().incMiniGameFailDays(MiniGameMode::DUNK);
    p().incMiniGameFailDays(static_cast<MiniGameMode>(42));
    EXPECT_EQ(p().getMiniGameFailDays(MiniGameMode::DUNK), 1);
    EXPECT_EQ(p().getMiniGameFailDays(static_cast<MiniGameMode>(42)), 1);

    // A stored time that does not parse: create_time falls back to now (not written back),
    // challenge_date to 1970-01-01 (written back).
    Exec("UPDATE t_player SET str = 'garbage' WHERE name IN ('create_time', 'challenge_date')");
    // One hour on, 10:00 becomes 11:00, so the fallback to now can be told apart from the creation
    // time saved at the start.
    engine::WallClock::SetManual(testing::DeviceStartMs() + 3600000);
    Restart();
    EXPECT_EQ(p().CreateTime().ToString(), "2024-05-06 11:00:00");
    EXPECT_EQ(ScalarText("SELECT str AS v FROM t_player WHERE name = 'create_time'"), "garbage");
    EXPECT_EQ(ScalarText("SELECT str AS v FROM t_player WHERE name = 'challenge_date'"), "1970-01-01 00:00:00");
}

TEST_F(WalletTest, CompareVersionAnswersMinusOneZeroOrOneForAnyText) {
    struct Case {
        std::string a, b;
        int32_t expected;
        bool error;
    };
    // Parts compare as numbers, so 10 beats 9, and a missing part counts as 0. A part that is
    // empty, has letters or overflows logs an error and also counts as 0: 1.2b is read as 1.0,
    // which is below 1.2. A minus sign parses normally and logs nothing.
    const std::vector<Case> cases = {
        {"1.2", "1.2.0", 0, false},   {"1.10", "1.9", 1, false},   {"1.2.3", "1.3", -1, false},
        {"2.0", "2.0", 0, false},     {"0.9.9", "1.0", -1, false}, {"1.2b", "1.2", -1, true},
        {"1..2", "1.0.2", 0, true},   {"", "0", 0, true},          {"99999999999.1", "1.1", -1, true},
        {"abc", "abd", 0, true},      {"-1", "0", -1, false},
    };
    for (const auto& c : cases) {
        world.log().Clear();
        int32_t r = DataPlayer::compareVersion(c.a, c.b);
        EXPECT_EQ(r, c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(world.log().Contains(engine::LogLevel::Error, "compareVersion"), c.error) << c.a << " vs " << c.b;
        EXPECT_TRUE(world.log().Contains("DataPlayer.compareVersion " + c.a + " " + c.b));
    }
    // Before any latest version has been set, the running one counts as the latest.
    EXPECT_TRUE(p().isLatestVersion());
    p().lastestVersion = "999.0";
    EXPECT_FALSE(p().isLatestVersion());
    p().lastestVersion = engine::Device::AppVersion();
    EXPECT_TRUE(p().isLatestVersion());
}

TEST_F(WalletTest, TheLedgerQueueGivesTheOldestRowWithAUid) {
    auto& b = DataBooking::getInstance();
    ASSERT_TRUE(p().AddGem(10, 1));  // before the login: uid 0
    EXPECT_FALSE(b.QueryOneForUpload().has_value());
    ASSERT_TRUE(b.UpdateUidAndDeviceId(77, 88));
    p().setUid(77);
    p().setDeviceId(88);
    ASSERT_TRUE(p().AddGem(5, 2));
    ASSERT_TRUE(p().AddGem(5, 3));
    // Rows that already have a uid are not stamped again.
    ASSERT_TRUE(b.UpdateUidAndDeviceId(1, 1));
    // One row stamped after the login plus two booked with the uid already set. Had the second
    // call stamped again, some would now carry 1.
    EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_booking WHERE uid = 77 AND device = 88"), 3);

    auto first = b.QueryOneForUpload();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->eventType, 1);
    EXPECT_EQ(first->uid, 77);
    EXPECT_EQ(first->deviceId, 88);
    EXPECT_EQ(first->moneyType, MoneyType::GEM);
    EXPECT_EQ(first->timeLocal, DateTime::FromYmdHms(2024, 5, 6, 10, 0, 0));
    // A server id takes the row out of the queue, so the next query moves on to the following
    // booking.
    ASSERT_TRUE(b.UpdateServerId(first->id, 500));
    auto second = b.QueryOneForUpload();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->eventType, 2);
    EXPECT_GT(second->id, first->id);
}

TEST_F(WalletTest, AcknowledgedLedgerRowsGoAfterTwoDaysOnBothClocks) {
    auto& b = DataBooking::getInstance();
    p().setUid(9);
    struct Row {
        int daysAgo;
        bool acknowledged;
        bool serverKnown;
        bool kept;
    };
    // Only the first row meets every condition for deletion. Each of the others differs from it in
    // one point: too young, not acknowledged, or booked while the server time was unknown.
    const std::vector<Row> rows = {
        {3, true, true, false}, {1, true, true, true}, {3, false, true, true}, {3, true, false, false},
    };
    std::vector<int64_t> ids;
    for (const auto& r : rows) {
        const int64_t at = testing::DeviceStartMs() - int64_t{r.daysAgo} * 86400000;
        engine::WallClock::SetManual(at);
        // Forgets the server time set for the previous row; otherwise the row with serverKnown
        // false would be booked with a known time.
        TimeManager::ResetForTests();
        if (r.serverKnown) TimeManager::SetServerTime(DateTime::FromMs(at - 8 * 3600000));
        ASSERT_TRUE(b.Add(BookingEventType::LEVEL_TRY, MoneyType::NONE, 0, 0));
        ids.push_back(DBController::lastInsertId());
        if (r.acknowledged) {
            ASSERT_TRUE(b.UpdateServerId(ids.back(), 1000 + ids.back()));
        }
    }
    // Back to the starting time, so that daysAgo becomes the real age of each row when the
    // deletion runs.
    engine::WallClock::SetManual(testing::DeviceStartMs());
    ASSERT_TRUE(b.DeleteUploaded());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_booking WHERE id = " + std::to_string(ids[i])), rows[i].kept ? 1 : 0)
            << "row " << i;
}

TEST_F(WalletTest, ToEventTypeAndVsMode) {
    EXPECT_EQ(DataBooking::ToEventType(BplayerDressType::CLOTHES), BookingEventType::CLOTHES_UNLOCK);
    EXPECT_EQ(DataBooking::ToEventType(BplayerDressType::SHOES), BookingEventType::SHOES_UNLOCK);
    EXPECT_EQ(DataBooking::ToEventType(BplayerDressType::DECAL), BookingEventType::DECAL_UNLOCK);
    // Pants have no unlock event of their own and fall through to UNKNOWN.
    EXPECT_EQ(DataBooking::ToEventType(BplayerDressType::PANTS), BookingEventType::UNKNOWN);
    EXPECT_EQ(DataBooking::vsMode(VsMode::PTR3), BookingEventType::VS_PTR3);
    EXPECT_EQ(DataBooking::vsMode(static_cast<VsMode>(9706)), BookingEventType::VS_ARCADE);
    EXPECT_EQ(DataBooking::vsMode(VsMode::TIME), BookingEventType::VS_TIME);
}

// The scope the shop, campaign and progression callers use to pay and unlock as one change.
TEST_F(WalletTest, APurchaseInOneTransactionIsAllOrNothing) {
    ASSERT_TRUE(p().AddGem(100, 1));
    {
        BusRecorder bus({"gem_change", "gem_display_change"});
        // AddGem and Unlock both run inside this outer transaction, so neither is final until it
        // commits.
        Transaction t(DBController::getCon(), "test.Buy");
        ASSERT_TRUE(p().AddGem(-60, static_cast<int32_t>(BookingEventType::BALL_UNLOCK), "5"));
        ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::BALL, 5));
        EXPECT_EQ(p().NumGem(), 40);  // visible inside the scope
        EXPECT_TRUE(bus.names.empty()) << "events wait for the commit";
        // The unlock fails later (say the price changed): everything goes back.
        t.Rollback();
        EXPECT_TRUE(bus.names.empty());
    }
    EXPECT_EQ(p().NumGem(), 100);
    EXPECT_FALSE(DataDress::getInstance().HasBall(5));
    EXPECT_EQ(StoredGem(), 100);
    EXPECT_EQ(Count("t_booking"), 1);
    {
        // Declared before the transaction, so the recorder is destroyed after it and hears
        // anything sent up to the end of the scope.
        BusRecorder bus({"gem_change", "gem_display_change"});
        Transaction t(DBController::getCon(), "test.Buy");
        ASSERT_TRUE(p().AddGem(-60, 41, "5"));
        ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::BALL, 5));
        ASSERT_TRUE(t.Commit());
        EXPECT_EQ(bus.names, (std::vector<std::string>{"gem_display_change", "gem_change"}));
    }
    Restart();
    EXPECT_EQ(p().NumGem(), 40);
    EXPECT_TRUE(DataDress::getInstance().HasBall(5));
    // The opening +100 and the completed purchase; the rolled-back one left no row.
    EXPECT_EQ(Count("t_booking"), 2);
}

}  // namespace
}  // namespace swish

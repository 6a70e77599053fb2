// The attempt journals: level tries, mini-game runs and all-star games, with their upload
// protocols and retention.
#include "data_test_util.h"

#include "src/data/data_all_star.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/data/play_stats.h"

#include "engine/platform/digest.h"

namespace swish {
namespace {

using testing::DataFixture;

// These tests drive the journals through their singletons on a database the fixture starts before
// each test. A row is opened by Insert or Add, filled by the update calls, picked by
// QueryOneForUpload, acknowledged, and later pruned by DeleteUploaded. Results are checked both in
// the returned rows and by plain SQL. The tests share process-wide state that shapes the rows: the
// player's uid, the server time, the device clock and PlayStats::current. It therefore has to be
// set before the call that reads it.
class JournalTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Start();
    }
    // PlayStats::current is static and outlives the fixture, so a provider left in place would
    // feed its counters into the next test's updates.
    void TearDown() override {
        PlayStats::current = nullptr;
        DataFixture::TearDown();
    }
    // Table and column names cannot be bound as SQL parameters, so they are joined into the text;
    // pass only literals.
    std::string Col(const std::string& table, const std::string& col, int64_t id) {
        return ScalarText("SELECT " + col + " AS v FROM " + table + " WHERE id = " + std::to_string(id));
    }
    int64_t ColInt(const std::string& table, const std::string& col, int64_t id) {
        return Scalar("SELECT " + col + " AS v FROM " + table + " WHERE id = " + std::to_string(id));
    }
};

// Keys are set in list order, and the expected texts depend on that order: {4,2},{1,1} gives
// "4~2,1", not a sorted "1,4~2".
OrderedMap<int32_t, int32_t> Boosters(std::vector<std::pair<int32_t, int32_t>> xs) {
    OrderedMap<int32_t, int32_t> m;
    for (auto [k, v] : xs) m.Set(k, v);
    return m;
}

TEST_F(JournalTest, BoosterText) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> map;
        std::string text;
    };
    // A count of 1 is written as the bare id, a larger one as id~count, and counts of zero or less
    // are dropped. So {1,1},{3,2},{4,0} becomes "1,3~2", and a map with nothing left gives an
    // empty text.
    const std::vector<Case> cases = {
        {{{1, 1}, {3, 2}, {4, 0}}, "1,3~2"}, {{{2, 1}}, "2"}, {{{1, 3}, {2, 1}}, "1~3,2"},
        {{}, ""},                            {{{4, 0}, {2, -1}}, ""}, {{{4, 2}, {1, 1}}, "4~2,1"},
    };
    for (const auto& c : cases) EXPECT_EQ(DataLevelsTry::boosterToStr(Boosters(c.map)), c.text);
}

TEST_F(JournalTest, AnOpenLevelTryIsClosedByTheNextInsertAndGoesFirst) {
    auto& j = DataLevelsTry::getInstance();
    // The device clock runs eight hours ahead of this server time, so a start at 02:00 is expected
    // back as 10:00 in the local column.
    TimeManager::SetServerTime(DateTime::FromYmdHms(2024, 5, 6, 2, 0, 0));
    const int64_t a = j.Insert(9901);
    ASSERT_GT(a, 0);
    EXPECT_FALSE(j.QueryOneForUpload().has_value()) << "an open try is not uploaded";
    ASSERT_TRUE(j.UpdateBoosters(a, Boosters({{1, 1}})));
    // The second call replaces the stored boosters instead of merging them, which is why the
    // column reads "2~3" and not "1,2~3".
    ASSERT_TRUE(j.UpdateBoosters(a, Boosters({{2, 3}})));
    EXPECT_EQ(Col("t_level_try", "boosters", a), "2~3");

    Restart();  // the app was closed without a result
    // Inserting the try for level 12 releases the abandoned one for upload, as not passed and with
    // its end time still at the default. The new row itself stays at upload 0 until it gets a
    // result.
    const int64_t b = DataLevelsTry::getInstance().Insert(12);
    auto up = DataLevelsTry::getInstance().QueryOneForUpload();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->id, a);
    EXPECT_EQ(up->level, 9901);
    EXPECT_EQ(up->pass, 0);
    EXPECT_EQ(up->startTime.ToString(), "2024-05-06 02:00:00");
    EXPECT_EQ(up->startTimeLocal.ToString(), "2024-05-06 10:00:00");
    EXPECT_EQ(up->endTimeLocal.ToString(), "1970-01-01 00:00:00");  // date-only default reads as midnight
    EXPECT_TRUE(up->shouldUpload);
    EXPECT_EQ(ColInt("t_level_try", "upload", b), 0);

    // The counters arrive as text under these keys and are read back as numbers from the row.
    const std::map<std::string, std::string> stats = {
        {"inter_ad", "3"}, {"revive_num", "2"}, {"revive_ad", "1"}, {"revive_gem", "1"}, {"revive_cant", "4"},
        {"shoot", "20"},   {"goal", "15"},      {"remain", "2"},    {"boosters", "1"}};
    // The replay text handed over here does not come back: the row offered for upload has an empty
    // replay and checksum.
    ASSERT_TRUE(DataLevelsTry::getInstance().UpdateResult(b, 0, 150, 5, 0, stats, "replay"));
    // The server id marks the first try as sent. That lets DeleteUploaded remove it, while the
    // second, still unsent, is the one row left.
    ASSERT_TRUE(DataLevelsTry::getInstance().UpdateServerId(a, 900));
    ASSERT_TRUE(DataLevelsTry::getInstance().DeleteUploaded());
    up = DataLevelsTry::getInstance().QueryOneForUpload();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->id, b);
    EXPECT_EQ(up->score, 150);
    EXPECT_EQ(up->gem, 5);
    EXPECT_EQ(up->interAd, 3);
    EXPECT_EQ(up->reviveNum, 2);
    EXPECT_EQ(up->reviveCant, 4);
    EXPECT_EQ(up->shoot, 20);
    EXPECT_EQ(up->goal, 15);
    EXPECT_EQ(up->remain, 2);
    EXPECT_EQ(up->replay, "");
    EXPECT_EQ(up->checksum, "");
    EXPECT_EQ(Count("t_level_try"), 1);
    EXPECT_TRUE(DataLevelsTry::getInstance().UpdateInt(b, "goal", 16));
    // A column name cannot be bound either, so UpdateInt turns down a text that is more than a
    // name and returns false.
    EXPECT_FALSE(DataLevelsTry::getInstance().UpdateInt(b, "goal = 1; --", 16));
}

TEST_F(JournalTest, MiniGameRowsCloseTheirOwnGameAndGoNewestFirst) {
    auto& m = DataMiniGame::getInstance();
    // The uid has to be known before the rows are added, since a row in state 1 is offered for
    // upload only with a uid.
    DataPlayer::getInstance().setUid(5);
    TimeManager::SetServerTime(DateTime::FromYmdHms(2024, 5, 6, 2, 0, 0));
    const int64_t stair = m.Add(9804, 10);
    const int64_t first = m.Add(9802, 10);
    // This second 9802 run closes the first one, because closing goes by the mini-game's id; the
    // 9804 run has another id.
    const int64_t second = m.Add(9802, 8);
    EXPECT_EQ(ColInt("t_mini_game", "upload", first), 1);
    EXPECT_EQ(ColInt("t_mini_game", "upload", stair), 0) << "another mini-game's open run stays open";
    // The checksum is the upper-case SHA-1 of the id, the local start and the server start, joined
    // by underscores in that order.
    EXPECT_EQ(Col("t_mini_game", "checksum", second),
              engine::Sha1Hex("9802_2024-05-06 10:00:00_2024-05-06 02:00:00", engine::HexCase::Upper));
    ASSERT_TRUE(m.Update(second, 2, 50, std::string("n"), std::nullopt, 1));
    // Both 9802 runs now wait in state 1, and the later one has to come out first.
    auto up = m.QueryOneForUpload();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->id, second);
    EXPECT_EQ(up->remain, 0);  // from the scene controller's counters (none here)

    // A note or replay of none leaves the column; an empty note clears it.
    ASSERT_TRUE(m.Update(second, 3, 120, std::nullopt, std::nullopt, 1));
    EXPECT_EQ(Col("t_mini_game", "note", second), "n");
    ASSERT_TRUE(m.Update(second, 3, 120, std::string(""), std::string("[1,2]"), 1));
    EXPECT_EQ(Col("t_mini_game", "note", second), "");
    EXPECT_EQ(Col("t_mini_game", "replay", second), "[1,2]");

    // Update calls this provider for the revive counts, the remaining balls and the boosters.
    // While it was null, the row read 0 for remain; after the next Update it reads 6, and the
    // boosters 3 with count 2 read "3~2".
    PlayStats::current = [] {
        PlayStats s;
        s.reviveNum = 2;
        s.reviveAd = 1;
        s.reviveGem = 1;
        s.reviveCant = 0;
        s.numRemain = 6;
        s.boosters.Set(3, 2);
        return s;
    };
    ASSERT_TRUE(m.Update(second, 3, 130, std::nullopt, std::nullopt, 1));
    up = m.QueryOneForUpload();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->reviveNum, 2);
    EXPECT_EQ(up->reviveAd, 1);
    EXPECT_EQ(up->reviveGem, 1);
    EXPECT_EQ(up->reviveCant, 0);
    EXPECT_EQ(up->remain, 6);
    EXPECT_EQ(up->boosters, "3~2");
    // Four updates have not touched the end time or the ball state, so both still hold their
    // defaults.
    EXPECT_EQ(up->endTime.ToString(), "1970-01-01 00:00:00");
    EXPECT_EQ(ColInt("t_mini_game", "ball_state", second), 0);

    // Two 9802 runs exist, so the limit of 1 shows that the newest is returned; an id without runs
    // gives an empty list.
    auto latest = m.queryLatestItems(9802, 1);
    ASSERT_EQ(latest.size(), 1u);
    EXPECT_EQ(latest[0].id, second);
    EXPECT_EQ(latest[0].score, 130);
    EXPECT_TRUE(m.queryLatestItems(9805, 1).empty());
}

TEST_F(JournalTest, AStateTwoRowIsSentAgainUntilItsSecondAcknowledgement) {
    auto& m = DataMiniGame::getInstance();
    const int64_t id = m.Add(9805, 3);  // no uid yet
    ASSERT_TRUE(m.Update(id, 1, 10, std::nullopt, std::nullopt, 1));
    EXPECT_FALSE(m.QueryOneForUpload().has_value()) << "state 1 without a uid is not sent";
    ASSERT_TRUE(m.Update(id, 1, 10, std::nullopt, std::nullopt, 2));
    auto up = m.QueryOneForUpload();
    ASSERT_TRUE(up) << "state 2 goes out whatever its uid";
    // First acknowledgement of a state-2 row: back to 1, server id still 0, so it is sent once more.
    ASSERT_TRUE(m.UpdateUpload(up->id, 1, up->revision));
    EXPECT_EQ(ColInt("t_mini_game", "server_id", id), 0);
    // The row was added without a uid and is back in state 1, where one is required. The ids are
    // therefore written into the stored row before it is queried again.
    DataPlayer::getInstance().setUid(5);
    ASSERT_TRUE(m.UpdateUidAndDeviceId(5, 6));
    up = m.QueryOneForUpload();
    ASSERT_TRUE(up);
    // A server id other than 0 ends the cycle for a row in state 1.
    ASSERT_TRUE(m.UpdateServerId(up->id, 321, up->revision));
    EXPECT_FALSE(m.QueryOneForUpload().has_value());
}

TEST_F(JournalTest, AnAcknowledgementOfOlderContentDoesNotMarkTheNewerAsSent) {
    auto& m = DataMiniGame::getInstance();
    DataPlayer::getInstance().setUid(5);
    const int64_t id = m.Add(9805, 3);
    ASSERT_TRUE(m.Update(id, 1, 10, std::nullopt, std::nullopt, 2));
    auto inFlight = m.QueryOneForUpload();
    ASSERT_TRUE(inFlight);
    // The dunk mode writes the next dunk while the upload is on its way.
    ASSERT_TRUE(m.Update(id, 2, 25, std::nullopt, std::nullopt, 2));
    // Update changed the row's revision, so an acknowledgement carrying the old one matches
    // nothing and returns false. Otherwise score 25 would count as sent although the server only
    // received 10.
    EXPECT_FALSE(m.UpdateUpload(id, 1, inFlight->revision));
    auto again = m.QueryOneForUpload();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->score, 25);
    EXPECT_TRUE(m.UpdateUpload(id, 1, again->revision));
    // The same for a first send acknowledged with a server id.
    auto first = m.QueryOneForUpload();
    ASSERT_TRUE(first);
    ASSERT_TRUE(m.Update(id, 3, 40, std::nullopt, std::nullopt, 1));
    // The server id stays 0 after the refused call, which keeps the row with score 40 in line for
    // sending.
    EXPECT_FALSE(m.UpdateServerId(id, 99, first->revision));
    EXPECT_EQ(ColInt("t_mini_game", "server_id", id), 0);
}

TEST_F(JournalTest, MiniGameRetentionKeepsRowsWaitingToBeSentAgain) {
    auto& m = DataMiniGame::getInstance();
    DataPlayer::getInstance().setUid(5);
    struct Row {
        int daysAgo;
        int64_t serverId;
        int upload;
        bool kept;
    };
    // Only the first row may go: it is three days old, has a server id and is in state 1. Each of
    // the others breaks one condition, being too recent, without a server id, or in state 2.
    const std::vector<Row> rows = {{3, 7, 1, false}, {1, 7, 1, true}, {3, 0, 1, true}, {3, 7, 2, true}};
    std::vector<int64_t> ids;
    for (const auto& r : rows) {
        // The device clock is moved back before Add so that the row gets an old start: three days
        // are 259200000 ms. The 64-bit factor keeps longer spans from overflowing an int.
        engine::WallClock::SetManual(testing::DeviceStartMs() - int64_t{r.daysAgo} * 86400000);
        ids.push_back(m.Add(9801, 1));
        ASSERT_TRUE(m.Update(ids.back(), 1, 1, std::nullopt, std::nullopt, r.upload));
        if (r.serverId) {
            ASSERT_TRUE(m.UpdateServerId(ids.back(), r.serverId));
        }
    }
    // The clock must return to the present before pruning. Left at the last row's time, three days
    // back, it would make the first row look new and keep it.
    engine::WallClock::SetManual(testing::DeviceStartMs());
    ASSERT_TRUE(m.DeleteUploaded());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_mini_game WHERE id = " + std::to_string(ids[i])), rows[i].kept)
            << "row " << i;
}

TEST_F(JournalTest, AllStarSequenceProtocol) {
    auto& a = DataAllStar::getInstance();
    DataPlayer::getInstance().setUid(8);
    DataPlayer::getInstance().setDeviceId(9);
    // The group id is larger than 32 bits can hold, so a narrowed column or field would show up
    // below.
    const int64_t id = a.Add(9601, 5000000000, 1);
    auto up = a.QueryOneForUpload();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->id, id);
    EXPECT_EQ(up->seqLocal, 1);
    EXPECT_EQ(up->groupItemId, 5000000000);
    EXPECT_EQ(up->uid, 8);
    EXPECT_EQ(up->deviceId, 9);
    // Version 1 is now confirmed, and with local and server sequence equal there is nothing to
    // send.
    ASSERT_TRUE(a.UpdateSeqServer(id, 1, 77));
    EXPECT_FALSE(a.QueryOneForUpload().has_value());

    PlayStats::current = [] {
        PlayStats s;
        s.reviveNum = 1;
        s.reviveAd = 1;
        s.reviveGem = 0;
        s.reviveCant = 3;
        return s;
    };
    // Each change raises the local sequence, here from 1 to 2, which puts the confirmed row back
    // in line.
    ASSERT_TRUE(a.Update(id, 1, 300, 40, std::nullopt, std::nullopt));
    up = a.QueryOneForUpload();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->seqLocal, 2);
    EXPECT_EQ(up->score, 300);
    EXPECT_EQ(up->scoreBonus, 40);
    EXPECT_EQ(up->reviveNum, 1);
    EXPECT_EQ(up->reviveAd, 1);
    EXPECT_EQ(up->reviveGem, 0);
    EXPECT_EQ(up->reviveCant, 3);
    ASSERT_TRUE(a.UpdateSeqServer(id, 2, 77));
    ASSERT_TRUE(a.UpdateSeqServer(id, 1, 77));  // late confirmation of version 1: ignored
    // The late call returned true but did not lower the sequence to 1; that would have sent
    // version 2 again.
    EXPECT_EQ(ColInt("t_allstar", "seq_server", id), 2);
    EXPECT_EQ(Col("t_allstar", "end_time", id), "1970-01-01");

    // Rows without a uid are never sent.
    DataPlayer::getInstance().setUid(0);
    a.Add(9601, 1, 1);
    EXPECT_FALSE(a.QueryOneForUpload().has_value());
}

TEST_F(JournalTest, AllStarClaimNeedsTheServerTime) {
    auto& a = DataAllStar::getInstance();
    const int64_t older = a.Add(9601, 42, 1);
    // Two rows share group 42, and the lookup has to return the later one.
    const int64_t newer = a.Add(9601, 42, 1);
    auto row = a.queryByGroupItemId(42);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, newer);
    EXPECT_FALSE(row->isRewarded());
    EXPECT_FALSE(a.queryByGroupItemId(43).has_value());

    // The server clock still reads 1970: a stamp now would leave the reward claimable again.
    EXPECT_FALSE(a.UpdateClaim(newer, TimeManager::getDateTime()));
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "DataAllStar.UpdateClaim refused"));
    EXPECT_FALSE(a.queryByGroupItemId(42)->isRewarded());

    // With a real server time the same claim is accepted and the row counts as rewarded.
    TimeManager::SetServerTime(DateTime::FromYmdHms(2024, 5, 6, 2, 0, 0));
    EXPECT_TRUE(a.UpdateClaim(newer, TimeManager::getDateTime()));
    EXPECT_TRUE(a.queryByGroupItemId(42)->isRewarded());
    EXPECT_EQ(a.queryLatestItems(9601, 5).size(), 2u);
    EXPECT_EQ(a.queryLatestItems(9601, 5)[1].id, older);
}

TEST_F(JournalTest, AllStarRetentionNeedsSevenDaysAndTheNewestVersionConfirmed) {
    auto& a = DataAllStar::getInstance();
    DataPlayer::getInstance().setUid(8);
    struct Row {
        int daysAgo;
        bool acknowledged;
        bool updatedAfter;  // changed after the confirmation: its newest version is unsent
        bool kept;
    };
    // A row goes only when it is at least seven days old and its newest version is confirmed. The
    // last row is old enough, but its update made version 2 while the server confirmed version 1.
    const std::vector<Row> rows = {{8, true, false, false}, {6, true, false, true}, {8, false, false, true},
                                   {8, true, true, true}};
    std::vector<int64_t> ids;
    for (const auto& r : rows) {
        engine::WallClock::SetManual(testing::DeviceStartMs() - int64_t{r.daysAgo} * 86400000);
        ids.push_back(a.Add(9601, 1, 1));
        if (r.acknowledged) {
            ASSERT_TRUE(a.UpdateSeqServer(ids.back(), 1, 10));
        }
        if (r.updatedAfter) {
            ASSERT_TRUE(a.Update(ids.back(), 1, 5, 0, std::nullopt, std::nullopt));
        }
    }
    engine::WallClock::SetManual(testing::DeviceStartMs());
    ASSERT_TRUE(a.DeleteUploaded());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Scalar("SELECT COUNT(*) AS v FROM t_allstar WHERE id = " + std::to_string(ids[i])), rows[i].kept)
            << "row " << i;
}

TEST_F(JournalTest, TimeTextsParseAndPrintTheFixedForm) {
    struct Case {
        std::string text;
        bool ok;
        std::string printed;
    };
    // Fields must be zero-padded with a space before the time, and the day must exist: 29 February
    // passes in 2024 but not in 2023. A date alone reads as midnight.
    const std::vector<Case> cases = {
        {"2024-05-06 13:45:10", true, "2024-05-06 13:45:10"}, {"1970-01-01", true, "1970-01-01 00:00:00"},
        {"2024-02-29 00:00:00", true, "2024-02-29 00:00:00"}, {"2023-02-29 00:00:00", false, ""},
        {"2024-5-6 1:2:3", false, ""},                        {"", false, ""},
        {"2024-05-06T13:45:10", false, ""},                   {"0001-01-01 00:00:00", true, "0001-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        auto t = DateTime::Parse(c.text);
        EXPECT_EQ(t.has_value(), c.ok) << c.text;
        if (t) {
            EXPECT_EQ(t->ToString(), c.printed);
        }
    }
    // Zero is the first day of year 1, distinct from the 1970 default of the journals' time
    // columns.
    EXPECT_EQ(DateTime::Zero().ToString(), "0001-01-01 00:00:00");
}

}  // namespace
}  // namespace swish

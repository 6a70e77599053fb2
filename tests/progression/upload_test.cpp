/*
 * Checks the path of a finished game row from its store to the server: how a reply's integer is
 * read, how a row becomes a query string, and how the three report queues of BookingController
 * pace and settle their requests. The queue tests put rows into the stores, then either call a Try
 * method or let world frames run the countdowns; the fake web answers and a few more frames
 * deliver the reply. What counts afterwards is the row's state in the store and the queue's
 * delayMs and cdMs. Level tries, ledger rows and mini games each have their own pace and differ in
 * uid handling and order.
 */
#include "tests/progression/progression_fixture.h"

#include "src/config/json_read.h"
#include "src/data/data_booking.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_mini_game.h"
#include "src/progression/booking_controller.h"
#include "src/progression/upload_urls.h"
#include "src/progression/web_query.h"

#include "engine/time/time.h"

namespace swish::testing {
namespace {

// Fractions are cut (1.9 gives 1) and numeric strings are read, but a string must be numeric as a
// whole, so "12x" gives 0 and not 12. Numbers outside the int64 range give 0 instead of wrapping
// or clamping.
TEST(JsonInt64, ReadsWholeIdsAndGivesZeroForWhatIsNotANumber) {
    struct Case {
        const char* json;
        int64_t want;
    } cases[] = {
        {"5", 5},          {"-3", -3},      {"9007199254740993", 9007199254740993},  // beyond a double's 2^53
        {"\"123\"", 123},  {"\"x\"", 0},    {"\"12x\"", 0},  {"1.9", 1}, {"null", 0}, {"true", 1},
        {"1e30", 0},       {"18446744073709551615", 0},     {"[1]", 0},  {"{}", 0},
    };
    for (const auto& c : cases) {
        Json v = Json::parse(std::string("{\"v\":") + c.json + "}");
        EXPECT_EQ(json_read::Int64(v, "v"), c.want) << c.json;
    }
    // A missing key reads as 0 too, just like a null.
    EXPECT_EQ(json_read::Int64(Json::parse("{}"), "v"), 0);
}

class UploadUrlTest : public ProgressionFixture {};

// Compares key lists, not maps, so a swapped, missing or extra key fails the test. The rows are
// default ones because values do not matter here.
TEST_F(UploadUrlTest, EachQueueSendsItsKeysInTheServersOrder) {
    DataLevelTry level;
    DataBookingItem booking;
    DataMiniGameItem mini;
    DataAllStarItem allStar;
    auto keysOf = [&](const std::string& url) {
        // Keeps what follows the question mark; without one, npos + 1 wraps to 0 and the whole
        // text is decoded.
        const auto q = url.substr(url.find('?') + 1);
        std::vector<std::string> keys;
        for (auto& [k, v] : engine::DecodeForm(q)) keys.push_back(k);
        return keys;
    };
    using V = std::vector<std::string>;
    // These nine counters sit together in three of the four queries; the ledger row has none of
    // them.
    const V stats = {"boosters", "inter_ad", "shoot", "goal", "remain", "revive_num", "revive_ad", "revive_gem", "revive_cant"};
    const V times = {"starttimelocal", "endtimelocal", "starttime", "endtime"};
    auto join = [](std::initializer_list<V> parts) {
        V out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // No "did" and no "sum" on the level tries: the row has neither.
    EXPECT_EQ(keysOf(LevelTryUploadUrl(level, 1)), join({{"uid", "level", "pass", "score"}, stats, times, {"ver"}}));
    EXPECT_EQ(keysOf(BookingUploadUrl(booking)), (V{"uid", "did", "id", "event", "type", "delta", "result", "note", "time",
                                                    "timelocal", "sum", "ver"}));
    EXPECT_EQ(keysOf(MiniGameUploadUrl(mini)),
              join({{"uid", "did", "id", "sid", "level", "score", "stage"}, stats, {"note", "replay"}, times, {"sum", "ver"}}));
    EXPECT_EQ(keysOf(AllStarUploadUrl(allStar)),
              join({{"uid", "did", "id", "sid", "group_item", "level", "score", "score_bonus", "stage"}, stats,
                    {"note", "replay"}, times, {"reward_time", "sum", "seq", "ver"}}));
    // rfind with start position 0 can match only at the front, so this is a prefix check on the
    // host, path and first two keys.
    EXPECT_EQ(BookingUploadUrl(booking).rfind(Url("/report_booking?uid=0&did=0"), 0), 0u);
}

// Round trip: the row is encoded into a URL and decoded again, and the values must come back
// unchanged. The uid is the largest int64 and the id is beyond 32 bits, so a narrower type or a
// double on the way would show.
TEST_F(UploadUrlTest, TextsAndTimesArriveAsStoredWhateverTheyHold) {
    DataMiniGameItem row;
    row.uid = 9223372036854775807;  // 64-bit ids and uids in decimal
    row.id = 5000000000;
    // Holds the characters that have a meaning in a query: unescaped, & and = would split the
    // note, # would end the query, and % and + would decode to something else.
    row.note = "a&b=c#d+e% f";
    // 20003 characters with the separators last, so a cut at any length or a missed escape at the
    // end is noticed.
    row.replay = std::string(20000, 'r') + "&=#";
    row.startTime = DateTime::FromYmdHms(2024, 5, 6, 23, 14, 59);
    const std::string url = MiniGameUploadUrl(row);
    EXPECT_EQ(url.find('#'), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);
    auto q = AsMap([&] {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& [k, v] : engine::DecodeForm(url.substr(url.find('?') + 1))) out.emplace_back(k, v);
        return out;
    }());
    EXPECT_EQ(q["uid"], "9223372036854775807");
    EXPECT_EQ(q["id"], "5000000000");
    EXPECT_EQ(q["note"], row.note);
    EXPECT_EQ(q["replay"], row.replay);
    EXPECT_EQ(q["starttime"], "2024-05-06 23:14:59");
}

// ---- the queues ----

class BookingTest : public ProgressionFixture {
protected:
    // The replies are registered before the service exists, so each queue gets an acknowledgement
    // from its first request on. The ids differ (71, 72, 73), which shows whose reply a row has
    // stored.
    void SetUp() override {
        ProgressionFixture::SetUp();
        fake->On(Url("/report_level"), Ok(R"({"id_in_server":71})"));
        fake->On(Url("/report_booking"), Ok(R"({"id_in_server":72})"));
        fake->On(Url("/report_mini"), Ok(R"({"id_in_server":73})"));
        service = Make<BookingController>("BookingController");
    }
    // Inserts a try and then its result, leaving one row for the level queue to send. Returns the
    // row's local id, which is not the server id.
    int64_t AddLevelTry(int32_t level = 9901, int32_t score = 40) {
        auto& store = DataLevelsTry::getInstance();
        const int64_t id = store.Insert(level);
        store.UpdateResult(id, 1, score, 0, 0, {}, "");
        return id;
    }
    int64_t AddMini(int32_t level = 9801) {
        auto& store = DataMiniGame::getInstance();
        const int64_t id = store.Add(level, 5);
        store.Update(id, 2, 30, std::nullopt, std::nullopt, 1);
        return id;
    }
    BookingController* service = nullptr;
};

// The waits before the seven tries are 1000, 2000, 4000, 8000, 16000, 30000 and 30000 ms, 91 s
// together. At 16 ms a frame that is 5688 frames, within the loop's limit of 7200.
TEST_F(BookingTest, AnIdleQueueBacksOffDoublingToThirtySeconds) {
    // Each try doubles the delay and restarts the countdown from it, sent or not.
    std::vector<int32_t> delays;
    std::vector<int> gaps;
    int frames = 0;
    int32_t last = service->levels.delayMs;
    for (int i = 0; i < 60 * 120 && delays.size() < 7; ++i) {
        world.Frame();
        ++frames;
        // A countdown within 20 ms of the full delay has just been restarted. One frame later it
        // can still be only 16 ms below, so frames > 1 keeps the same restart from being counted
        // twice; it also skips the first frame, where 984 is above 980.
        if (service->levels.cdMs > service->levels.delayMs - 20 && frames > 1) {
            delays.push_back(service->levels.delayMs);
            gaps.push_back(frames);
            frames = 0;
        }
        last = service->levels.delayMs;
    }
    EXPECT_EQ(delays, (std::vector<int32_t>{2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    // Whole milliseconds of each 1/60 s frame: a 30000 ms wait is 1875 frames of 16 ms.
    EXPECT_EQ(gaps.back(), 1875);
    EXPECT_EQ(last, 30000);
    EXPECT_EQ(fake->requests().size(), 0u);  // nothing queued: nothing sent
}

TEST_F(BookingTest, NoUidNoRequestAndALedgerRowWaitsForItsOwnUid) {
    // Has to come before the rows are added, since the ledger row takes its uid when it is added.
    DataPlayer::getInstance().setUid(0);
    AddLevelTry();
    DataBooking::getInstance().Add(BookingEventType::ACHIEVE_CLAIM, MoneyType::GEM, 5, 5, "n");  // uid 0 stamped
    AddMini();
    EXPECT_FALSE(service->TryReportLevel());
    EXPECT_FALSE(service->TryReportBooking());
    EXPECT_FALSE(service->TryReportMini());
    // Longer than the first waits of the queues, so the countdowns also get their chance to send
    // and must not.
    world.Seconds(5);
    EXPECT_EQ(fake->requests().size(), 0u);
    // After the login the level try goes with the uid of that moment; the ledger row keeps
    // waiting for its own stamp.
    DataPlayer::getInstance().setUid(kUid);
    EXPECT_TRUE(service->TryReportLevel());
    EXPECT_FALSE(service->TryReportBooking());
    world.Frames(2);
    EXPECT_EQ(AsMap(Query("/report_level"))["uid"], std::to_string(kUid));
    EXPECT_EQ(Count("/report_booking"), 0);
}

// One server reply and what it must do to a queued level try.
struct ReplyCase {
    const char* name;
    Resp reply;
    bool queued;    // the row is still to be sent
    int32_t delay;  // the pace afterwards (the try made it 4000)
};

// Two things are judged apart: whether the row leaves the queue, and how the pace changes. An
// id_in_server key brings the delay back to 1000 even when its value reads as 0; a reply without
// one doubles the 4000 of the try to 8000.
TEST_F(BookingTest, OnlyAReplyHoldingAnIdAcknowledgesWhateverItsStatus) {
    const ReplyCase cases[] = {
        {"ack", Ok(R"({"id_in_server":71})"), false, 1000},
        {"500 with an ack", Ok(R"({"id_in_server":71})", 500), false, 1000},
        {"padded ack", Ok("  \n{\"id_in_server\":71}\n "), false, 1000},
        {"empty object", Ok("{}"), true, 8000},
        {"not json", Ok("<html>busy</html>"), true, 8000},
        {"a web error", Down(), true, 8000},
        // Read as an acknowledgement with server id 0: the row keeps id 0 and goes again.
        {"id 0", Ok(R"({"id_in_server":0})"), true, 1000},
        {"id not a number", Ok(R"({"id_in_server":"x"})"), true, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A row left queued by the case before would be the older one and be sent and found in
        // place of this case's row.
        Exec("DELETE FROM t_level_try");
        fake->On(Url("/report_level"), c.reply);
        const int64_t id = AddLevelTry();
        service->levels.delayMs = 2000;
        ASSERT_TRUE(service->TryReportLevel());  // 4000 at the try
        world.Frames(2);
        EXPECT_FALSE(service->levels.syncing);
        auto row = DataLevelsTry::getInstance().QueryOneForUpload();
        EXPECT_EQ(row.has_value(), c.queued);
        if (row) EXPECT_EQ(row->id, id);
        EXPECT_EQ(service->levels.delayMs, c.delay);
        // The two frames take at most 32 ms off, so a countdown restarted by the reply is still
        // within 40 ms of the delay.
        EXPECT_GT(service->levels.cdMs, c.delay - 40);  // restarted from it when the reply came
    }
    EXPECT_TRUE(world.log().Contains("BookingController.ReportLevelIfHave Error: no id_in_server"));
    EXPECT_TRUE(world.log().Contains("BookingController.ReportLevelIfHave Web Error: "));
}

// Two rows wait in each queue and one request goes out per queue, so the level in the query tells
// which row was picked.
TEST_F(BookingTest, LevelTriesGoOldestFirstAndMiniGamesNewestFirst) {
    const int64_t first = AddLevelTry(9901, 10);
    AddLevelTry(9902, 20);
    AddMini(9801);
    AddMini(9802);
    fake->On(Url("/report_level"), Ok("{}"));
    fake->On(Url("/report_mini"), Ok("{}"));
    service->TryReportLevel();
    service->TryReportMini();
    world.Frames(2);
    EXPECT_EQ(AsMap(Query("/report_level"))["level"], "9901");
    EXPECT_EQ(AsMap(Query("/report_mini"))["level"], "9802");
    EXPECT_GT(first, 0);
    EXPECT_FALSE(world.log().Contains("uid=" + std::to_string(kUid)));  // the uid stays out of the log
}

// The row already has server id 555 and is made due again. It sends that as sid, and the 73 in the
// reply must not replace it, though the reply still marks the row as uploaded.
TEST_F(BookingTest, AMiniGameRowSentAgainKeepsItsFirstServerId) {
    const int64_t id = AddMini();
    auto& store = DataMiniGame::getInstance();
    ASSERT_TRUE(store.UpdateServerId(id, 555));
    ASSERT_TRUE(store.UpdateUpload(id, 2));
    ASSERT_TRUE(service->TryReportMini());
    world.Frames(2);
    EXPECT_EQ(AsMap(Query("/report_mini"))["sid"], "555");
    EXPECT_EQ(Scalar("SELECT server_id AS v FROM t_mini_game WHERE id = " + std::to_string(id)), 555);
    EXPECT_EQ(Scalar("SELECT upload AS v FROM t_mini_game WHERE id = " + std::to_string(id)), 1);
    EXPECT_EQ(service->minis.delayMs, 3000);
}

// The reply acknowledges the score of 30 that was sent, not the 99 stored meanwhile. If it cleared
// the row regardless, the newer result would never reach the server.
TEST_F(BookingTest, ARowChangedWhileInFlightStaysDue) {
    const int64_t id = AddMini();
    fake->Hold(true);
    ASSERT_TRUE(service->TryReportMini());
    EXPECT_FALSE(service->TryReportMini());  // one request per queue
    DataMiniGame::getInstance().Update(id, 3, 99, std::nullopt, std::nullopt, 1);
    fake->Release();
    world.Frames(2);
    auto row = DataMiniGame::getInstance().QueryOneForUpload();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->score, 99);
}

TEST_F(BookingTest, TimeScaleZeroStopsTheCountdownsButDirectCallsStillSend) {
    AddLevelTry();
    AddMini();
    engine::Time::SetTimeScale(0);
    // Longer than the 30 s cap, so no countdown that was still running could have got through it
    // without a try.
    world.Seconds(40);
    EXPECT_EQ(fake->requests().size(), 0u);
    EXPECT_EQ(service->levels.cdMs, 1000);
    fake->Hold(true);
    EXPECT_TRUE(service->TryReportLevel());
    EXPECT_FALSE(service->TryReportLevel());  // in flight: nothing changes
    // One doubling from 1000, by the first call; had the refused call counted as a try, this would
    // be 4000.
    EXPECT_EQ(service->levels.delayMs, 2000);
    EXPECT_TRUE(service->TryReportMini());
    fake->Release();
    world.Frames(2);
    EXPECT_EQ(Count("/report_level"), 1);
    EXPECT_EQ(Count("/report_mini"), 1);
    // The scale is set through a static call and outlives this test's objects. The EXPECT checks
    // above do not return on failure, so this line is reached even then.
    engine::Time::SetTimeScale(1);
}

// Nothing calls the queue directly here: the countdown alone sends the row, and the note must
// survive the URL. The acknowledgement sets the pace to 3000, where the level queue goes to 1000.
TEST_F(BookingTest, TheLedgerDrainsAndKeepsItsServerId) {
    DataBooking::getInstance().Add(BookingEventType::ACHIEVE_CLAIM, MoneyType::GEM, 5, 5, "a&b=c#d+e%");
    world.Seconds(0.4);  // the ledger's first try after 300 ms
    world.Frames(2);
    auto q = AsMap(Query("/report_booking"));
    EXPECT_EQ(q["note"], "a&b=c#d+e%");
    EXPECT_EQ(q["event"], "51");
    EXPECT_EQ(Scalar("SELECT server_id AS v FROM t_booking"), 72);
    EXPECT_EQ(service->bookings.delayMs, 3000);
    EXPECT_TRUE(world.log().Contains("ReportBookingIfHave: "));
}

// The frame before the second service is made lets the first one start and take the instance; the
// frame after gives the second its chance to take over, which it must not.
TEST_F(BookingTest, ASecondServiceGivesWay) {
    world.Frame();
    auto* second = Make<BookingController>("BookingController2");
    world.Frame();
    EXPECT_EQ(BookingController::instance.get(), service);
    (void)second;
}

}  // namespace
}  // namespace swish::testing

// The development server's progression routes, called over loopback as the game calls them.
#include "tools/devserver/dev_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <string>
#include <thread>

namespace swish::devserver {
namespace {

using Json = nlohmann::json;

// Starts a real server on loopback for every test and drives it by HTTP GETs, so routing, query
// decoding and JSON replies are checked together. The server reads its time from the fixture's
// clock, and a test moves to another day by adding seconds to it. Uploads made early in a test are
// the state that later queries read back, so the order of calls within a test matters.
class DevServerRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.clock = [this] { return now.load(); };
        std::string error;
        ASSERT_TRUE(server.Start(o, &error)) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", server.webPort());
        client->set_read_timeout(10, 0);
    }
    // Status 0 means no answer arrived, in which case the result is a null Json. A body that
    // doesn't parse gives a discarded value instead of throwing.
    Json Get(const std::string& pathAndQuery, int* status = nullptr) {
        auto res = client->Get(("/app" + pathAndQuery).c_str());
        if (status) *status = res ? res->status : 0;
        if (!res) return Json();
        return Json::parse(res->body, nullptr, false);
    }
    // Score comes before pass in the arguments. The start text goes into the URL as it is, so a
    // space must already be written as %20.
    Json Level(int64_t uid, int level, int score, int pass, const std::string& start) {
        return Get("/report_level?uid=" + std::to_string(uid) + "&level=" + std::to_string(level) + "&pass=" +
                   std::to_string(pass) + "&score=" + std::to_string(score) + "&starttimelocal=" + start);
    }
    // Atomic because the server may read it while a test changes it. Declared before the server so
    // that it is destroyed after it, as the clock callback refers to it.
    std::atomic<int64_t> now{1715000000};  // 2024-05-06 12:53:20 UTC
    DevServer server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(DevServerRoutes, UploadsKeepTheirRowsAndARowSentAgainKeepsItsId) {
    const int64_t a = Level(7, 9901, 50, 1, "2024-05-06%2010:00:00")["id_in_server"];
    const int64_t b = Get("/report_booking?uid=7&did=3&id=1")["id_in_server"];
    const int64_t c = Get("/report_mini?uid=7&did=3&id=1")["id_in_server"];
    // Ids counted per route could coincide and shrink this set below three.
    EXPECT_EQ(std::set<int64_t>({a, b, c}).size(), 3u);  // one counter
    EXPECT_EQ(Level(7, 9901, 50, 1, "2024-05-06%2010:00:00")["id_in_server"], a);
    EXPECT_EQ(Get("/report_booking?uid=7&did=3&id=1")["id_in_server"], b);
    EXPECT_NE(Get("/report_booking?uid=8&did=3&id=1")["id_in_server"], b);
}

TEST_F(DevServerRoutes, RecordsKeepTheKeysInTheirOrderAndLongTargetsPass) {
    // The note holds escaped separators. The query has to be split before it is decoded, or the
    // value would end at its own "&".
    Get("/report_booking?uid=7&did=3&id=1&note=a%26b%3Dc%23d%2Be%25&event=51");
    auto rec = server.Requests().back();
    std::vector<std::string> keys;
    for (auto& [k, v] : rec.query) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"uid", "did", "id", "note", "event"}));
    EXPECT_EQ(rec.params["note"], "a&b=c#d+e%");
    // 7000 and 9000 lie on either side of 8192, cpp-httplib's default limit for a request target.
    for (std::size_t size : {7000u, 9000u, 60000u}) {
        int status = 0;
        const std::string replay(size, 'r');
        auto j = Get("/report_mini?uid=7&did=3&id=" + std::to_string(size) + "&replay=" + replay, &status);
        EXPECT_EQ(status, 200) << size;
        EXPECT_EQ(server.Requests().back().params["replay"], replay) << size;
    }
    int status = 0;
    Get("/report_mini?uid=7&replay=" + std::string(70000, 'r'), &status);
    EXPECT_EQ(status, 414);
}

TEST_F(DevServerRoutes, TheLeagueGroupsAPlayerAndMovesItByItsRank) {
    EXPECT_EQ(Get("/allstar_query?uid=0")["ret"], 1);
    auto q = Get("/allstar_query?uid=7&ver=1");
    EXPECT_EQ(q["ret"], 0);
    EXPECT_EQ(q["user"]["9601"]["league_level"], 1);
    // The season is the clock's UTC day written as a number, 2024-05-06 here.
    EXPECT_EQ(q["user"]["9601"]["season"], 20240506);
    EXPECT_EQ(q["user"]["9601"]["stage"], 0);
    // Season 1: today's group of the player's league, with its row and seeded bots.
    auto g = Get("/allstar_query_rank?uid=7&level=9601&season=1&ver=1");
    ASSERT_EQ(g["ret"], 0);
    const auto& items = g["group"]["items"];
    EXPECT_GE(items.size(), 12u);
    EXPECT_LE(items.size(), 20u);
    int64_t own = 0, unnamed = 0;
    for (auto& r : items) {
        // The id of the player's row, not its uid, is what a report passes as group_item.
        if (r["uid"] == 7) own = r["id"];
        unnamed += r["uname"] == "";
        EXPECT_GE(r["avatar"].get<int>(), 0);
        EXPECT_LE(r["avatar"].get<int>(), 10);
    }
    ASSERT_GT(own, 0);
    EXPECT_GT(unnamed, 0);
    const int64_t group = g["group"]["id"];
    EXPECT_EQ(Get("/allstar_query_rank?uid=7&level=9601&season=1")["group"]["id"], group);  // placed once a day
    EXPECT_EQ(Get("/allstar_query_rank?group_id=" + std::to_string(group))["group"]["items"].size(), items.size());
    // The game's report: the row's score tops the group; a play is counted for today.
    auto ack = Get("/allstar_report?uid=7&did=3&id=1&group_item=" + std::to_string(own) + "&level=9601&score=900&stage=1&seq=2");
    EXPECT_EQ(ack["seq"], 2);
    EXPECT_GT(ack["id_in_server"].get<int64_t>(), 0);
    EXPECT_EQ(Get("/allstar_query?uid=7")["user"]["9601"]["stage"], 1);
    EXPECT_TRUE(Get("/allstar_query?uid=7")["user"]["9601"].contains("play_time"));
    EXPECT_EQ(Get("/allstar_query_rank?uid=7&level=9601&season=0")["group"]["items"][0]["uid"], 7);
    // The next day: rank 1 of league 1 moves up; season 0 still answers yesterday's group.
    now += 86400;
    // Season 0 now has to give the group that season 1 gave before the clock moved, hence the same
    // id.
    auto old = Get("/allstar_query_rank?uid=7&level=9601&season=0");
    EXPECT_EQ(old["group"]["id"], group);
    EXPECT_EQ(old["claimed"], 0);
    auto next = Get("/allstar_query_rank?uid=7&level=9601&season=1");
    EXPECT_EQ(next["group"]["league_level"], 2);
    EXPECT_EQ(next["group"]["season"], 20240507);
    // A claim reported with its time marks the old group's row.
    Get("/allstar_report?uid=7&did=3&id=1&group_item=" + std::to_string(own) +
        "&level=9601&score=900&stage=1&seq=3&reward_time=2024-05-07%2009:00:00");
    EXPECT_EQ(Get("/allstar_query_rank?group_id=" + std::to_string(group))["claimed"], 0);  // by group: no player
    EXPECT_EQ(Get("/allstar_query?uid=7")["user"]["9601"]["rewardTime"], "2024-05-07 09:00:00");
}

// Player 7's best try leads, and the weaker one doesn't replace it.
TEST_F(DevServerRoutes, BoardsRankTheBestTriesAmongBots) {
    Level(7, 9901, 5000, 1, "a");
    Level(7, 9901, 10, 1, "b");
    Level(8, 9901, 1, 1, "c");  // below every bot
    auto board = Get("/queryrank?uid=8&ver=1&l=9901&day=1");
    ASSERT_EQ(board["ranks"].size(), 50u);
    EXPECT_EQ(board["ranks"][0]["uid"], 7);
    EXPECT_EQ(board["ranks"][0]["score"], 5000);
    EXPECT_TRUE(board["ranks"][0].contains("time"));
    ASSERT_TRUE(board.contains("ranks_me"));
    EXPECT_EQ(board["ranks_me"][0]["uid"], 8);
    // The list stops at 50 rows, so player 8 is found only in ranks_me. Rank 62 leaves 61 entries
    // above: player 7 and 60 bots.
    EXPECT_EQ(board["ranks_me"][0]["rank"], 62);
    EXPECT_FALSE(Get("/queryrank?uid=7&ver=1&l=9901&day=1").contains("ranks_me"));
    now += 2 * 86400;  // out of a one-day range
    EXPECT_NE(Get("/queryrank?uid=8&ver=1&l=9901&day=1")["ranks"][0]["uid"], 7);
    // Campaign: stage = the highest passed day level, star = the best passes added up.
    Level(9, 3, 10, 2, "d");
    Level(9, 3, 12, 3, "e");
    Level(9, 40, 900, 1, "f");
    Level(9, 41, 12, 0, "g");       // not passed
    Level(9, 1041, 12, 3, "h");     // a night level
    auto stage = Get("/query_rank_stage?uid=9");
    Json mine;
    for (auto& r : stage["ranks"]) if (r["uid"] == 9) mine = r;
    EXPECT_EQ(mine["stage"], 40);
    // Level 3 counts its better pass, 3, and level 40 adds 1, giving 4. Summing both tries would
    // give 6, and counting the night level 7.
    EXPECT_EQ(mine["star"], 4);
    EXPECT_EQ(Get("/query_level_rank?uid=9&ver=1&l=40")["ranks"][0]["uid"], 9);
}

TEST_F(DevServerRoutes, KnobsBreakRowsCloseOrHoldAnswers) {
    HttpKnob bad;
    bad.badRowTime = true;
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits. It is given as text but must
    // arrive as a JSON number.
    bad.setKeys = {{"group.id", "4294967296"}};
    bad.times = 1;
    server.SetHttpKnob("allstar_query_rank", bad);
    auto g = Get("/allstar_query_rank?uid=7&level=9601&season=1");
    EXPECT_EQ(g["group"]["id"], 4294967296);
    const auto& items = g["group"]["items"];
    EXPECT_EQ(items[items.size() / 2]["create_time"], "not a time");
    HttpKnob close;
    close.closeWithoutAnswer = true;
    close.times = 1;
    server.SetHttpKnob("queryrank", close);
    // Starts at -1 so that the 0 below can only come from the request.
    int status = -1;
    Get("/queryrank?uid=7&l=9901&day=1", &status);
    EXPECT_EQ(status, 0);  // no answer at all
    HttpKnob hold;
    hold.hold = true;
    hold.times = 1;
    server.SetHttpKnob("allstar_query", hold);
    // The request blocks while held, so it runs on its own thread. A deferred launch wouldn't
    // start until get(), and heldCount would stay 0.
    auto pending = std::async(std::launch::async, [this] { return Get("/allstar_query?uid=7"); });
    // Shorter than the client's 10-second read timeout, so the wait ends before the held request
    // gives up.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.heldCount() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_EQ(server.heldCount(), 1);
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Must come before get(), which would otherwise wait until the client times out.
    server.ReleaseHeld();
    EXPECT_EQ(pending.get()["ret"], 0);
}

}  // namespace
}  // namespace swish::devserver

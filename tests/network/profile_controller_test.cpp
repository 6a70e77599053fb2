/*
 * Runs a ProfileController against scripted web replies and a real SQLite database, and checks
 * what it sends, when it retries and what it leaves in DataPlayer. Control starts at the
 * configuration gate: while it is closed nothing is sent, and once a test opens it the stores
 * load, the login goes out, and a good login is followed by the user query and the snapshot. Two
 * clocks are kept apart: the world's frames drive the retries, while the device time behind the
 * twelve-hour snapshot limit moves only when a test changes nowMs.
 */
#include "src/config/custom_config.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/network/network_manager.h"
#include "src/network/profile_controller.h"
#include "src/network/register.h"

#include "engine/core/game_object.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "engine/platform/analytics.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace swish::testing {
namespace {

using Resp = engine::FakeHttpTransport::Response;

Resp Ok(std::string body) { return Resp{200, std::move(body), engine::HttpError::None, {}}; }
// Status 0 with a Connect error means no HTTP answer came at all, unlike a 503, which arrives with
// HttpError::None and a body.
Resp Down() { return Resp{0, {}, engine::HttpError::Connect, "refused"}; }

class ProfileFixture : public ::testing::Test {
protected:
    // The order matters: Reset comes before the first Url(), which reads homeUrl, and the database
    // is open before a controller can load its stores. The world member is already built here, so
    // dataDir() is usable.
    void SetUp() override {
        RegisterNetworkTypes();
        CustomConfig::Reset();
        ASSERT_TRUE(DBController::Open(world.dataDir()));
        // Events are counted globally, so earlier ones are dropped to let a test expect exactly
        // one login_fail.
        engine::Analytics::Clear();
        fake = std::make_shared<engine::FakeHttpTransport>();
        // Default replies for a run where all goes well. A test that calls On again for the same
        // path replaces the reply for the requests that follow.
        fake->On(Url("/login"), Ok(R"({"ret":0,"uid":123,"did":45})"));
        fake->On(Url("/queryuser"), Ok(R"({"ret":0,"user":{}})"));
        fake->On(Url("/snapshot"), Ok(R"({"ret":0})"));
        engine::HttpClient::Default().SetTransport(fake);
        // Both hooks read the fixture's members at each call, so a test can open the gate or move
        // the device time while the controller is running.
        ProfileController::configLoaded = [this] { return configReady; };
        ProfileController::deviceNow = [this] { return DateTime{nowMs}; };
    }
    void TearDown() override {
        // The hooks are static and capture this, so they must be cleared before the fixture is
        // destroyed.
        ProfileController::configLoaded = nullptr;
        ProfileController::deviceNow = nullptr;
        engine::HttpClient::Default().SetTransport(nullptr);
        DBController::CloseForTests();
    }
    static std::string Url(const char* path) { return CustomConfig::homeUrl + path; }
    // One frame has already run when this returns, so a test's own frame counts come on top of it.
    ProfileController* Make() {
        auto* p = engine::GameObject::Create("ProfileController")->AddComponent<ProfileController>();
        world.Frame();
        return p;
    }
    int Count(const char* path) { return fake->CountRequests(Url(path)); }

    engine::testing::World world;
    std::shared_ptr<engine::FakeHttpTransport> fake;
    bool configReady = false;
    int64_t nowMs = DateTime::FromYmdHms(2024, 5, 6, 10, 0, 0).ms;
};

// The gate stays closed for eleven frames, counting the one in Make, and is then opened; login,
// user query and snapshot follow within a few frames.
TEST_F(ProfileFixture, StartsOnceTheConfigurationHasLoadedAndAFirstRunGetsItsUid) {
    auto* p = Make();
    world.Frames(10);
    EXPECT_FALSE(p->inited);
    EXPECT_EQ(Count("/login"), 0);
    // A marker: the default login reply has no "lver" key, so this value must survive the login.
    DataPlayer::getInstance().lastestVersion = "keep";
    configReady = true;
    world.Frames(3);
    EXPECT_TRUE(p->inited);
    EXPECT_TRUE(world.log().Contains("ProfileController.InitAfterConfigLoaded"));
    ASSERT_EQ(Count("/login"), 1);
    // With no uid saved yet, the first login asks with uid=0; the reply then supplies 123.
    EXPECT_NE(fake->requests()[0].query.find("uid=0&ver="), std::string::npos);
    EXPECT_FALSE(world.log().Contains("uid=0&"));  // the uid never goes to the log
    world.Frames(3);
    EXPECT_TRUE(p->isLoggedIn());
    auto& player = DataPlayer::getInstance();
    EXPECT_EQ(player.Uid(), 123);
    EXPECT_EQ(player.DeviceId(), 45);
    EXPECT_EQ(player.lastestVersion, "keep");  // absent keys leave values as they were
    EXPECT_EQ(Count("/queryuser"), 1);
    ASSERT_EQ(Count("/snapshot"), 1);
    world.Frames(3);
    EXPECT_TRUE(p->isUserInited());
    for (auto& r : fake->requests()) {
        if (r.path != Url("/snapshot")) continue;
        // The form is an ordered list, so its size and both end fields pin the layout of the
        // snapshot.
        ASSERT_EQ(r.form.size(), 5u);
        EXPECT_EQ(r.form[0].first, "gem");
        EXPECT_EQ(r.form[4].first, "dress");
    }
    // Nothing runs twice.
    world.Seconds(30);
    // Thirty seconds would hold about three of the ten-second login retries, so a retry left armed
    // after a success would show here.
    EXPECT_EQ(Count("/login"), 1);
}

TEST_F(ProfileFixture, LoginFlagsAreReadWhenPresent) {
    // The value 2 for "fu" must still read as true, so that flag is not compared with 1; the zeros
    // must read as false.
    fake->On(Url("/login"), Ok(R"({"ret":0,"uid":7,"did":1,"lver":"2.0.1","fu":2,"showrank":0,"pushls":1,"dunk":1,"promrate":0})"));
    configReady = true;
    Make();
    world.Frames(5);
    auto& player = DataPlayer::getInstance();
    EXPECT_EQ(player.lastestVersion, "2.0.1");
    EXPECT_TRUE(player.isForceUpdate);
    EXPECT_FALSE(player.isShowRank);
    EXPECT_TRUE(player.isPushLuckyShot);
    EXPECT_TRUE(player.isOpenDunk);
    EXPECT_FALSE(player.isPromRate);
}

// The start sequence: every table is made, then the caching stores load in their fixed order
// (the player first, the items last), then the login goes out.
TEST_F(ProfileFixture, TheStoresLoadInTheirFixedOrderBetweenTheTablesAndTheLogin) {
    struct Seen {
        std::vector<std::string> order;  // the first read of each store's table, then "login"
        int createsAfterFirstRead = 0;
        int commits = 0;
        // Stays -1 if no login is ever sent, which the later check for 1 then catches.
        int commitsBeforeLogin = -1;
    } seen;
    // Only these tables enter the order; reads of others are ignored. The set is static so that
    // the lambda below can use it without a capture, since only a captureless lambda converts to
    // SQLite's plain function pointer.
    static const std::set<std::string> stores = {"t_player", "t_best_score", "t_bplayer", "t_bplayer_dress",
                                                  "t_bplayer_dress_use", "t_dress", "t_dress_level",
                                                  "t_pole_dress", "t_pole_dress_use", "t_env", "t_dress_use",
                                                  "t_achieve", "t_daily_challenge", "t_level", "t_item"};
    // SQLite passes the registered &seen as ctx and, for a statement event, the SQL text as x.
    auto trace = [](unsigned, void* ctx, void*, void* x) -> int {
        auto& s = *static_cast<Seen*>(ctx);
        const std::string sql = static_cast<const char*>(x);
        // A CREATE is counted only once a store table has been read, so the count stays 0 if all
        // tables are made first.
        if (sql.starts_with("CREATE")) {
            if (!s.order.empty()) ++s.createsAfterFirstRead;
            return 0;
        }
        const auto from = sql.find(" FROM ");
        if (!sql.starts_with("SELECT") || from == std::string::npos) return 0;
        // Six characters skip " FROM ". From "SELECT * FROM t_item WHERE id=1" this leaves "t_item
        // WHERE id=1", and the cut at the first space or semicolon gives "t_item"; with neither
        // present the whole rest is kept.
        std::string table = sql.substr(from + 6);
        table = table.substr(0, table.find_first_of(" ;"));
        // Repeated reads of a table are dropped, so the list holds first reads only.
        if (stores.count(table) && std::find(s.order.begin(), s.order.end(), table) == s.order.end())
            s.order.push_back(table);
        return 0;
    };
    // Both hooks go on before the gate opens, so they see the whole start sequence.
    sqlite3_trace_v2(DBController::getCon()->handle(), SQLITE_TRACE_STMT, trace, &seen);
    auto countCommit = [](void* ctx) -> int {
        ++static_cast<Seen*>(ctx)->commits;
        return 0;  // let it commit
    };
    sqlite3_commit_hook(DBController::getCon()->handle(), countCommit, &seen);
    // The commit count is copied as the login arrives, because commits made after the reply would
    // otherwise be counted too.
    fake->On(Url("/login"), [&](const engine::FakeHttpTransport::Request&) {
        seen.order.push_back("login");
        seen.commitsBeforeLogin = seen.commits;
        return Ok(R"({"ret":0,"uid":123,"did":45})");
    });
    configReady = true;
    Make();
    world.Frames(3);
    // The hooks point at the local seen, while the connection lives on until TearDown, so they are
    // removed before seen goes out of scope.
    sqlite3_trace_v2(DBController::getCon()->handle(), 0, nullptr, nullptr);
    sqlite3_commit_hook(DBController::getCon()->handle(), nullptr, nullptr);
    EXPECT_EQ(seen.commitsBeforeLogin, 1) << "a first start makes its tables and rows in one commit";
    EXPECT_EQ(seen.order, (std::vector<std::string>{"t_player", "t_best_score", "t_bplayer", "t_bplayer_dress",
                                                    "t_bplayer_dress_use", "t_dress", "t_dress_level", "t_pole_dress",
                                                    "t_pole_dress_use", "t_env", "t_dress_use", "t_achieve",
                                                    "t_daily_challenge", "t_level", "t_item", "login"}));
    EXPECT_EQ(seen.createsAfterFirstRead, 0) << "every table is made before the first store reads";
}

// The store keeps the uid and device id in 64 bits: the login takes the whole values, and the
// next requests carry them.
TEST_F(ProfileFixture, TheLoginKeepsUidAndDeviceIdInSixtyFourBits) {
    // 4294967301 is 2^32 + 5 and 8589934597 is 2^33 + 5: cut to 32 bits, both would become 5.
    fake->On(Url("/login"), Ok(R"({"ret":0,"uid":4294967301,"did":8589934597})"));
    configReady = true;
    Make();
    world.Frames(5);
    auto& player = DataPlayer::getInstance();
    EXPECT_EQ(player.Uid(), 4294967301);
    EXPECT_EQ(player.DeviceId(), 8589934597);
    // Without at least one such request the loop below would check nothing.
    ASSERT_GE(Count("/queryuser"), 1);
    for (auto& r : fake->requests())
        if (r.path == Url("/queryuser")) EXPECT_EQ(r.query, "uid=4294967301");
}

// A web error is retried at a steady ten seconds, without back-off: with the first login at about
// 0 s, the second comes by 10.5 s and the third by 20.5 s. The snapshot waits for a good login,
// which comes with the fourth try.
TEST_F(ProfileFixture, WebErrorsRetryLoginAfterTenSecondsAndSnapshotAfterSixty) {
    fake->On(Url("/login"), Down());
    fake->On(Url("/snapshot"), Down());
    configReady = true;
    Make();
    world.Seconds(9.5);
    EXPECT_EQ(Count("/login"), 1);
    world.Seconds(1.0);
    EXPECT_EQ(Count("/login"), 2);
    world.Seconds(10.0);
    EXPECT_EQ(Count("/login"), 3);
    fake->On(Url("/login"), Ok(R"({"ret":0,"uid":9,"did":2})"));
    world.Seconds(10.5);
    EXPECT_EQ(DataPlayer::getInstance().Uid(), 9);
    // The fourth login succeeds at about 30 s and its snapshot fails, so the next is due about 60
    // s later: still none when the clock reads 90 s, one by 91.5 s.
    const int snaps = Count("/snapshot");
    EXPECT_EQ(snaps, 1);
    world.Seconds(59.0);
    EXPECT_EQ(Count("/snapshot"), 1);
    world.Seconds(1.5);
    EXPECT_EQ(Count("/snapshot"), 2);
}

// Fault: a login reply without a valid uid must not overwrite the saved uid with 0, and a
// refusal is retried (with a back-off) instead of leaving a first run without a uid.
TEST_F(ProfileFixture, ALoginWithoutAValidUidKeepsTheSavedOneAndIsRetried) {
    configReady = true;
    fake->On(Url("/login"), Ok(R"({"ret":0,"did":3})"));
    // Holding the reply keeps the login in flight, so that a uid can be saved between the request
    // and its answer.
    fake->Hold(true);
    auto* p = Make();
    world.Frames(2);
    DataPlayer::getInstance().setUid(555);  // the uid an earlier run saved
    fake->Hold(false);
    fake->Release();
    world.Frames(5);
    EXPECT_FALSE(p->isLoggedIn());
    EXPECT_EQ(DataPlayer::getInstance().Uid(), 555);
    EXPECT_EQ(Count("/queryuser"), 0);
    // This refusal does carry a uid, 1, which must be ignored because ret is not 0.
    fake->On(Url("/login"), Ok(R"({"ret":5,"uid":1})"));
    // The first wait is ten seconds and the second twenty, so the third login falls due at about
    // 30 s, before the 31 s reached below.
    world.Seconds(10.5);
    EXPECT_EQ(Count("/login"), 2);
    EXPECT_EQ(DataPlayer::getInstance().Uid(), 555);
    fake->On(Url("/login"), Ok(R"({"ret":0,"uid":556,"did":3})"));
    world.Seconds(20.5);  // the back-off doubled
    EXPECT_EQ(Count("/login"), 3);
    EXPECT_TRUE(p->isLoggedIn());
    EXPECT_EQ(DataPlayer::getInstance().Uid(), 556);
}

// A missing ret does not count as 0: even with a uid in the reply the login is not accepted, and
// the failure is reported once.
TEST_F(ProfileFixture, LoginReplyWithoutRetSendsTheLoginFailEvent) {
    fake->On(Url("/login"), Ok(R"({"uid":8})"));
    configReady = true;
    auto* p = Make();
    world.Frames(5);
    EXPECT_FALSE(p->isLoggedIn());
    EXPECT_EQ(engine::Analytics::Count("login_fail"), 1);
}

TEST_F(ProfileFixture, UserQueryReadsExactTimesCountsAndRetriesServerFaults) {
    // The transport itself works here; the 503 status alone makes the query wait ten seconds and
    // ask again.
    fake->On(Url("/queryuser"), Resp{503, "busy", engine::HttpError::None, {}});
    configReady = true;
    auto* p = Make();
    world.Frames(5);
    EXPECT_FALSE(p->isUserInited());
    // The reply has no ret, and the user object alone is enough. The second time lacks its leading
    // zeros, so it does not match the exact format and reads as DateTime::Max() instead of a day
    // in May.
    fake->On(Url("/queryuser"), Ok(R"({"user":{"mini_time_lucky":"2024-05-01 08:09:10","mini_time_long":"2024-5-1 8:09:10","play_num_stair":4,"mini_fail_days_dunk":2}})"));
    world.Seconds(10.5);
    ASSERT_TRUE(p->isUserInited());
    auto& player = DataPlayer::getInstance();
    EXPECT_EQ(player.getMiniGameTime(MiniGameMode::LUCKY), DateTime::FromYmdHms(2024, 5, 1, 8, 9, 10));
    EXPECT_EQ(player.getMiniGameTime(MiniGameMode::LONG), DateTime::Max());
    EXPECT_EQ(player.getMiniGameNum(MiniGameMode::STAIR), 4);
    EXPECT_EQ(player.getMiniGameFailDays(MiniGameMode::DUNK), 2);
}

// A readable reply without a user object is an answer, not a server fault, so unlike the 503 it is
// not asked again in thirty seconds.
TEST_F(ProfileFixture, UserQueryWithoutUserIsALoginFailAndNotRetried) {
    fake->On(Url("/queryuser"), Ok(R"({"ret":1})"));
    configReady = true;
    auto* p = Make();
    world.Frames(5);
    world.Seconds(30);
    EXPECT_FALSE(p->isUserInited());
    EXPECT_EQ(Count("/queryuser"), 1);
    EXPECT_TRUE(world.log().Contains("ProfileController.QueryUser loginFail"));
    EXPECT_EQ(engine::Analytics::Count("login_fail"), 1);
}

TEST_F(ProfileFixture, SnapshotAtMostOnceInTwelveHours) {
    configReady = true;
    auto* p = Make();
    world.Frames(5);
    ASSERT_EQ(Count("/snapshot"), 1);  // the login's
    // 719 minutes, or 43,140,000 ms, is one minute short of the limit. The next 60,000 ms make
    // exactly twelve hours, which already counts as long enough.
    nowMs += (11 * 60 + 59) * 60 * 1000LL;
    p->DoSnapshotIfNeed();
    world.Frames(2);
    EXPECT_EQ(Count("/snapshot"), 1);
    nowMs += 60 * 1000LL;
    p->DoSnapshotIfNeed();
    world.Frames(2);
    EXPECT_EQ(Count("/snapshot"), 2);
    // The second snapshot restarted the twelve hours, so a call at the same device time sends
    // nothing.
    p->DoSnapshotIfNeed();
    world.Frames(2);
    EXPECT_EQ(Count("/snapshot"), 2);
}

}  // namespace
}  // namespace swish::testing

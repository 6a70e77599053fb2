/*
 * Runs a client session against the dev server and checks the path from start to logged in: server
 * list and version gate, uid, TCP connect, Login.Signin, Login.Ping, Login.Login. Tests steer the
 * server with knobs, then Pump until posted notifications, the log or the recorded requests show
 * the awaited state. Notification counts add up over a test, so LOGIN_SUC == 2 means a second
 * bring-up finished. Knobs aimed at the bring-up are set before StartSession, and those for later
 * requests after the first LOGIN_SUC.
 */
#include "live_fixture.h"

#include "src/common/time_manager.h"

#include "proto/login.pb.h"
#include "proto/vsbattle.pb.h"

namespace swish::testing {
namespace {

using devserver::GameKnob;
using devserver::HttpKnob;

// Builds a knob inside one expression: the callback changes the fields it cares about and the rest
// keep their defaults.
template <class F>
GameKnob GKnob(F set) {
    GameKnob k;
    set(k);
    return k;
}
template <class F>
HttpKnob HKnob(F set) {
    HttpKnob k;
    set(k);
    return k;
}

// Index of the first request called name at or after from, or -1 if there is none. from must not
// be negative, because the loop starts reading at that index.
int IndexOf(const std::vector<devserver::RecordedRequest>& r, const std::string& name, int from = 0) {
    for (int i = from; i < static_cast<int>(r.size()); ++i)
        if (r[i].name == name) return i;
    return -1;
}

TEST_F(LiveFixture, BringUpWaitsForAUidThenSignsInPingsAndLogsIn) {
    StartSession();
    // Two wait lines show that the session keeps asking for the uid instead of giving up after one
    // try. The version gate is already open by then, so the missing uid alone holds back the
    // sign-in.
    ASSERT_TRUE(Pump([&] { return world.log().Count("NetworkManagerC.requestHost Wait for uid") >= 2; }))
        << world.log().Text();
    EXPECT_EQ(server.Count("Login.Signin"), 0);
    EXPECT_TRUE(net->VersionSatisfy());
    uid = 777;
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; })) << world.log().Text();
    EXPECT_TRUE(net->IsLoggedin());
    EXPECT_EQ(Posted(NotificationCenter::NET_CONNECTING), 1);
    EXPECT_EQ(Posted(NotificationCenter::NET_CONNECTED), 1);
    EXPECT_TRUE(net->VsItemSwitch());
    EXPECT_TRUE(net->EmojiSwitch());

    auto r = server.Requests();
    const int signin = IndexOf(r, "Login.Signin");
    // Has to stop the test before signin serves as a start index below: -1 would make IndexOf read
    // in front of the vector.
    ASSERT_GE(signin, 0);
    EXPECT_EQ(r[signin].uid, 777);
    // Both searches start at the sign-in, so the two checks after them prove the order sign-in,
    // ping, login.
    const int ping = IndexOf(r, "Login.Ping", signin);
    const int login = IndexOf(r, "Login.Login", signin);
    ASSERT_GT(ping, signin);
    ASSERT_GT(login, ping);
    Login::LoginReq lr;
    // The uid travels twice: the server recorded 777 with the sign-in request, and the login body
    // must carry the same number.
    ASSERT_TRUE(lr.ParseFromString(r[login].body));
    EXPECT_EQ(lr.uid(), 777u);
    // Every step is in the log.
    for (const char* step : {"NetworkManagerC.OnResInited", "NetworkManagerC.requestHost Got uid",
                             "NetworkTcpClient.OnConnect succ", "NetworkManagerC.Signin", "NetworkManagerC.OnLoginRet"})
        EXPECT_TRUE(world.log().Contains(step)) << step;
}

TEST_F(LiveFixture, ClockFollowsTheServerAndAWithheldReplyLagsThenReconnects) {
    uid = 5;
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; })) << world.log().Text();
    ASSERT_TRUE(Pump([&] { return server.Count("Login.Time") >= 2; }));
    // The server's time stands at 1700000000 here. The local clock runs on from it between
    // replies, hence the tolerance of 5 seconds in the next check.
    EXPECT_TRUE(Pump([&] { return net->lastServerTimestamp == 1700000000u; }));
    EXPECT_NEAR(TimeManager::instance->Timestamp(), 1700000000.0, 5.0);
    EXPECT_TRUE(net->isSynced());
    EXPECT_EQ(net->getDisconnectSeconds(), 0.f);
    EXPECT_FALSE(world.log().Contains("lag, isSync=false"));

    // The server takes the time request but sends no reply while the link stays open, so only the
    // missing answer can reveal the trouble. The session first reports lag, then times out and
    // drops the link itself.
    server.SetGameKnob("Login.Time", GKnob([](devserver::GameKnob& k) { k.withhold = true; }));
    ASSERT_TRUE(Pump([&] { return world.log().Contains("lag, isSync=false"); }));
    EXPECT_FALSE(net->isSynced());
    ASSERT_TRUE(Pump([&] { return world.log().Contains("NetworkManagerC._TimeReq timeout reconnecting"); }));
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::CONN_LOST) == 1; }));
    // Cleared before the second bring-up, so that time requests on the new link are answered and
    // isSynced can turn true again. The test never calls Reconnect: after this time-out the
    // session restarts by itself.
    server.ClearKnobs();
    // The bring-up starts again from the server list and logs in on a new link.
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 2; })) << Seen();
    EXPECT_EQ(server.Count("Login.Signin"), 2);
    ASSERT_TRUE(Pump([&] { return net->isSynced(); }));
    EXPECT_EQ(net->getDisconnectSeconds(), 0.f);
}

TEST_F(LiveFixture, ReplySplitMergedTwiceOutOfOrderOrUnknownKeepsTheLink) {
    uid = 6;
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; }));
    // Counts replies by route. The handlers keep a reference to this map, so it has to outlive the
    // pumping below; a route with no reply reads as 0.
    std::map<std::string, int> answered;
    auto ask = [&](const std::string& route) {
        VsBattle::StartReq req;
        // route is captured by value because the parameter is gone once ask returns, long before
        // the reply comes.
        net->Request(route, this, req, RespHandler([&answered, route](const std::string&) { ++answered[route]; }));
    };
    server.SetGameKnob("Test.Split", GKnob([](devserver::GameKnob& k) { k.split = true; }));
    server.SetGameKnob("Test.Merged", GKnob([](devserver::GameKnob& k) { k.merge = true; }));
    server.SetGameKnob("Test.Twice", GKnob([](devserver::GameKnob& k) { k.twice = true; }));
    server.SetGameKnob("Test.Late", GKnob([](devserver::GameKnob& k) { k.outOfOrder = true; }));
    server.SetGameKnob("Test.Unknown", GKnob([](devserver::GameKnob& k) { k.unknownId = true; }));
    // Test.Plain has no knob and is asked last, so its reply marks the point where the server has
    // worked through the faulty routes.
    for (const char* r : {"Test.Split", "Test.Merged", "Test.Twice", "Test.Late", "Test.Unknown", "Test.Plain"}) ask(r);
    ASSERT_TRUE(Pump([&] { return answered["Test.Plain"] == 1; })) << world.log().Text();
    // Leaves time for stragglers, such as the second copy of Test.Twice, so that the counts of
    // exactly 1 and 0 below mean something.
    PumpSeconds(0.2);
    EXPECT_EQ(answered["Test.Split"], 1);
    EXPECT_EQ(answered["Test.Merged"], 1);
    EXPECT_EQ(answered["Test.Twice"], 1);
    EXPECT_EQ(answered["Test.Late"], 1);
    EXPECT_EQ(answered["Test.Unknown"], 0);
    // A reply whose id matches no waiting request is logged and thrown away; it must not cost the
    // link.
    EXPECT_TRUE(world.log().Contains("requester not exist"));
    EXPECT_TRUE(net->isClientConnected());
    EXPECT_EQ(Posted(NotificationCenter::CONN_LOST), 0);
}

// A bad header, lengths that disagree, or a close inside a frame: the link is dropped, the loss
// is announced, and the written request is failed to its caller instead of waiting for ever.
class LiveWireFault : public LiveFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LiveWireFault, DropsTheLinkAndFailsTheRequest) {
    uid = 7;
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; }));
    GameKnob k;
    // Held as std::string so that == compares the text and not two char pointers.
    const std::string fault = GetParam();
    if (fault == "badHeader") k.badHeader = true;
    if (fault == "lengthMismatch") k.lengthMismatch = true;
    if (fault == "closeMidFrame") k.closeMidFrame = true;
    server.SetGameKnob("Test.Fault", k);
    // One of two outcomes is expected: the reply handler sets answered, the failure handler stores
    // its reason in failed. An empty failed means not failed yet, so the reason text itself must
    // not be empty.
    bool answered = false;
    std::string failed;
    VsBattle::SyncReq req;
    net->Request("Test.Fault", this, req, RespHandler([&](const std::string&) { answered = true; }),
                 [&](NetworkRequester&, const std::string& why) { failed = why; });
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::CONN_LOST) == 1; })) << world.log().Text();
    ASSERT_TRUE(Pump([&] { return !failed.empty(); }));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(net->IsLoggedin());
    // A close inside a frame brings no wrong bytes, only an end of stream, so just the other two
    // faults must log a protocol error.
    if (fault != "closeMidFrame") {
        EXPECT_TRUE(world.log().Contains("protocol error"));
    }
    // The versus matches answer the loss with Reconnect; the session comes back.
    server.ClearKnobs();
    net->Reconnect();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 2; })) << Seen() << "\n" << world.log().Text();
}

// These names must match the comparisons in the test body. A name that matches none sets no knob,
// and the wait for CONN_LOST would then run out.
INSTANTIATE_TEST_SUITE_P(Faults, LiveWireFault, ::testing::Values("badHeader", "lengthMismatch", "closeMidFrame"));

// Fault: an unusable server-list reply (not JSON, or "ret" not 0) is retried every 5 s like a
// web error, instead of leaving the boot waiting for the whole run.
TEST_F(LiveFixture, UnusableServerListRepliesAreRetried) {
    // Set before the start, so the uid is not what holds back the login here; only the server list
    // is.
    uid = 8;
    server.SetHttpKnob("serverlist", HKnob([](devserver::HttpKnob& k) {
        k.rawBody = std::string("<html>busy</html>");
        k.times = 2;
    }));
    StartSession();  // the start's list and OnResInited's list both get the bad body
    // Waits until both bad bodies have been asked for before another knob is set on the same
    // route.
    ASSERT_TRUE(Pump([&] { return server.Count("serverlist") >= 2; }));
    EXPECT_FALSE(net->VersionSatisfy());
    // The value is JSON text, so ret becomes the number 3. This reply parses well but still counts
    // as unusable.
    server.SetHttpKnob("serverlist", HKnob([](devserver::HttpKnob& k) { k.setKeys = {{"ret", "3"}}; k.times = 1; }));
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; })) << world.log().Text();
    EXPECT_TRUE(net->VersionSatisfy());
    // Two HTML bodies, one list with ret 3 and one good list make 4 requests at the least.
    EXPECT_GE(server.Count("serverlist"), 4);
    EXPECT_TRUE(world.log().Contains("not a JSON object"));
}

TEST_F(LiveFixture, WebErrorsRetryEveryFiveSeconds) {
    uid = 9;
    // The first three lists fail with 503 and a later one succeeds, so a login proves that the
    // retries went on past the third error.
    server.SetHttpKnob("serverlist", HKnob([](devserver::HttpKnob& k) { k.status = 503; k.times = 3; }));
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; })) << world.log().Text();
    EXPECT_GE(world.log().Count("NetworkManagerC.requestHost Web Error: "), 3);
}

// Fault: a refused sign-in or login, or a refused connect, closes the link and goes through the
// server list again with a back-off, instead of leaving the session dead.
TEST_F(LiveFixture, RefusedSigninAndRefusedConnectAreRetried) {
    uid = 10;
    // Each refusal is used up after one reply, which gives three sign-ins: the first is refused
    // with 4, the second passes but its login is refused with 2, and the third goes through to the
    // end.
    server.SetGameKnob("Login.Signin", GKnob([](devserver::GameKnob& k) { k.ret = 4; k.times = 1; }));
    server.SetGameKnob("Login.Login", GKnob([](devserver::GameKnob& k) { k.ret = 2; k.times = 1; }));
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; }, 20000)) << world.log().Text();
    EXPECT_EQ(server.Count("Login.Signin"), 3);
    EXPECT_TRUE(world.log().Contains("NetworkManagerC.OnSigninRet ret 4"));
    EXPECT_TRUE(world.log().Contains("NetworkManagerC.OnLoginRet ret 2"));

    // Refusing comes before dropping, or a quick reconnect could still be accepted.
    server.SetGameRefusing(true);
    server.DropConnections();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::CONN_LOST) == 1; }));
    net->Reconnect();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::NET_CONNECT_FAIL) >= 1; })) << world.log().Text();
    // No second Reconnect follows: the session has to come back through its own retry after the
    // failed connect.
    server.SetGameRefusing(false);
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 2; }, 20000)) << world.log().Text();
}

// The server list's "ver" comes from a server: only a version text the app reaches opens the gate.
TEST_F(LiveFixture, AMinimumVersionThatIsNoVersionTextKeepsTheGateShut) {
    struct Case {
        const char* ver;
        bool open;
    };
    // Each ver is raw JSON text, so the inner quotes make a string and [1] an array. The app's
    // version reaches 0.0.9 but not 99.0. The open case runs first, so the next one also shows
    // that an open gate shuts again.
    for (const Case& c : {Case{"\"0.0.9\"", true}, Case{"\"99.0\"", false}, Case{"\"abc\"", false},
                          Case{"\"\"", false}, Case{"\"1..0\"", false}, Case{"[1]", false}}) {
        server.SetHttpKnob("serverlist", HKnob([&](devserver::HttpKnob& k) { k.setKeys = {{"ver", c.ver}}; }));
        // Taken before the new list is asked for, so a higher count below can only come from this
        // round.
        const int before = server.Count("serverlist");
        // The first round starts the session, and later rounds send the same session through the
        // server list again.
        if (!net) StartSession();
        else net->Reconnect();
        // Every list asked for has been answered and read.
        ASSERT_TRUE(Pump([&] {
            return server.Count("serverlist") > before && NetworkManagerC::httpInFlight == 0 &&
                   engine::MainThread::Pending() == 0;
        })) << c.ver;
        EXPECT_EQ(net->VersionSatisfy(), c.open) << c.ver;
    }
}

// After a lost link the session reports how long it has been down; once a new link is up and
// answers, that is over: 0 while synced, however long the run goes on.
TEST_F(LiveFixture, DisconnectSecondsEndWithTheNewLinkAndStayZeroWhileSynced) {
    uid = 12;
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; }));
    // Waits for a known server time and a synced link, so that the 0 below describes a settled
    // session.
    ASSERT_TRUE(Pump([&] { return TimeManager::IsServerTimeKnown() && net->isSynced(); }));
    EXPECT_EQ(net->getDisconnectSeconds(), 0.f);

    server.DropConnections();  // a TCP loss: isSync stays true
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::CONN_LOST) == 1; }));
    // Two seconds without a link must show as more than 1.5, which leaves half a second for the
    // loss to be noticed.
    PumpSeconds(2);
    EXPECT_GT(net->getDisconnectSeconds(), 1.5f);

    net->Reconnect();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 2; }));
    EXPECT_EQ(net->getDisconnectSeconds(), 0.f);
    PumpSeconds(10);  // clock rounds every 3 s, all answered
    EXPECT_TRUE(net->isSynced());
    EXPECT_EQ(net->getDisconnectSeconds(), 0.f);
}

TEST_F(LiveFixture, PushesOnDemandReachTheirHandlers) {
    uid = 11;
    StartSession();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::LOGIN_SUC) == 1; }));
    std::vector<int> trophies;
    net->RegisterPushHandler("VsBattle.ResultPush", PushDelegate(this, "r", [&](const std::string& b) {
                                 VsBattle::ResultPush p;
                                 // ASSERT_TRUE leaves only the lambda on failure. trophies then
                                 // stays empty, and the wait after the push fails the test.
                                 ASSERT_TRUE(p.ParseFromString(b));
                                 trophies.push_back(p.trophy());
                             }));
    VsBattle::ResultPush push;
    push.set_trophy(12);
    ASSERT_EQ(server.Push("VsBattle.ResultPush", push.SerializeAsString(), 3), 1);
    ASSERT_TRUE(Pump([&] { return !trophies.empty(); }));
    // Comparing the whole vector also catches a handler that has run twice by now.
    EXPECT_EQ(trophies, std::vector<int>{12});
}

}  // namespace
}  // namespace swish::testing

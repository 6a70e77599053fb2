// The development servers' own behaviour: long request lines, the fault knobs written as text
// (program options and the loopback control route), and a refused login that costs no uid.
#include "tools/devserver/dev_server.h"
#include "tools/devserver/fault_rule.h"

#include "engine/core/main_thread.h"
#include "engine/net/curl_transport.h"
#include "engine/net/http.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace swish::devserver {
namespace {

// A request's result, waited for (an event, not a frame budget).
engine::HttpResult Await(const std::shared_ptr<engine::HttpRequest>& req) {
    // The limit uses the steady clock, so changes to the system time cannot stretch or cut the
    // wait. After 10 seconds the result is returned as it stands, and the caller's checks have to
    // notice.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!req->isDone() && std::chrono::steady_clock::now() < limit) {
        // No world runs frames in these tests, so the loop drains the main-thread queue itself to
        // let completions through.
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return req->result();
}

// One request over the real transport.
engine::HttpResult Fetch(const std::string& url) {
    // The client is a local that must live until the answer is in, so the wait happens inside this
    // function.
    engine::HttpClient client(std::make_shared<engine::CurlTransport>());
    return Await(client.Get(url));
}

// Starts a fresh server for each test, so recorded requests, knobs and the uid counter do not
// carry over; the tests rely on this when they expect exactly one request or the first uid.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(Options{}, &error)) << error;
    }
    std::string Url(const std::string& rest) { return server.webHost() + "/rimcast_shooter/" + rest; }
    std::string Control(const std::string& rest) { return server.webHost() + DevServer::kControlPath + rest; }
    DevServer server;
};

// The game's uploads carry their rows in the query: request lines up to 64 KiB are taken.
TEST_F(DevServerTest, RequestLinesUpTo64KiBAreTaken) {
    // 60 KiB of rows plus the path stays under the 64 KiB limit, while the 70 KiB sent at the end
    // goes over it and must get 414.
    const std::string rows(60 * 1024, 'r');
    auto r = Fetch(Url("report_booking?uid=5&rows=" + rows));
    ASSERT_TRUE(r.ok()) << r.status << " " << r.ErrorText();
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].params["rows"], rows);
    EXPECT_EQ(Fetch(Url("report_booking?rows=" + std::string(70 * 1024, 'r'))).status, 414);
}

// The profile snapshot comes as a form beside the uid in the query: the server keeps both.
TEST_F(DevServerTest, APostKeepsItsQueryAndItsFormFields) {
    engine::HttpClient client(std::make_shared<engine::CurlTransport>());
    // uid comes in both places with different values, 10007 in the query and 1 in the form. The
    // quote, comma and apostrophe in uname check that form encoding brings the text back
    // unchanged.
    auto r = Await(client.PostForm(Url("snapshot?uid=10007"), {{"uname", "O'Neil, \"Jr\""}, {"avatar", "4"}, {"uid", "1"}}));
    ASSERT_TRUE(r.ok()) << r.status << " " << r.ErrorText();
    // No login came first: the snapshot alone is enough for the server to know this user.
    auto user = server.User(10007);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->snapshot["uname"], "O'Neil, \"Jr\"");
    EXPECT_EQ(user->snapshot["avatar"], "4");
    EXPECT_EQ(server.Requests().back().params["uid"], "10007") << "the query's uid wins";
}

TEST_F(DevServerTest, TheControlRouteTurnsKnobsOnAndOff) {
    // The rule is percent-encoded because it has its own equals signs, commas and quotes, and must
    // arrive as the single value of http.
    ASSERT_TRUE(Fetch(Control("fault?http=" + engine::PercentEncode("serverlist:status=503,times=1"))).ok());
    EXPECT_EQ(Fetch(Url("serverlist?ver=0.1.0")).status, 503);
    EXPECT_EQ(Fetch(Url("serverlist?ver=0.1.0")).status, 200);  // times=1

    // A set value is JSON text, so the quotes make ver a string. drop takes the key out of the
    // reply altogether.
    ASSERT_TRUE(Fetch(Control("fault?http=" + engine::PercentEncode("serverlist:set.ver=\"9.9\",drop=switch"))).ok());
    auto j = nlohmann::json::parse(Fetch(Url("serverlist?ver=0.1.0")).body);
    EXPECT_EQ(j["ver"], "9.9");
    EXPECT_FALSE(j.contains("switch"));
    // This rule has no times, so it would go on changing replies until cleared.
    ASSERT_TRUE(Fetch(Control("clear")).ok());
    EXPECT_TRUE(nlohmann::json::parse(Fetch(Url("serverlist?ver=0.1.0")).body).contains("switch"));

    ASSERT_TRUE(Fetch(Control("refuse?on=1")).ok());
    ASSERT_TRUE(Fetch(Control("refuse?on=0")).ok());
    // A misspelt key must be refused by name; otherwise a typing mistake would look like a fault
    // that has no effect.
    auto bad = Fetch(Control("fault?http=" + engine::PercentEncode("login:sttus=5")));
    EXPECT_EQ(bad.status, 400);
    EXPECT_NE(bad.body.find("unknown fault key 'sttus'"), std::string::npos);
    for (auto& r : server.Requests()) EXPECT_EQ(r.name, "serverlist") << "control requests are not recorded";
}

// A login the servers answer with an error makes no player: the next login gets the first uid.
TEST_F(DevServerTest, ARefusedLoginCostsNoUid) {
    // Three kinds of failure: a JSON reply with ret 5, an HTTP 500, and a body that is not JSON.
    // Each rule lasts for one reply, so the single Fetch in the loop uses it up before the next
    // rule is set.
    for (const char* rule : {"login:set.ret=5,times=1", "login:status=500,times=1", "login:times=1,body=<html>"}) {
        SCOPED_TRACE(rule);
        std::string route;
        HttpKnob k;
        ASSERT_TRUE(ParseHttpKnob(rule, route, k, nullptr));
        server.SetHttpKnob(route, k);
        Fetch(Url("login?uid=0"));
    }
    auto j = nlohmann::json::parse(Fetch(Url("login?uid=0")).body);
    EXPECT_EQ(j["ret"], 0);
    // 10001 is the first uid handed out. If the three refused logins had each taken one, this
    // would be 10004.
    EXPECT_EQ(j["uid"], 10001);
}

TEST(FaultSpec, ParsesWebAndGameKnobsAndNamesWhatIsWrong) {
    std::string route, error;
    HttpKnob h;
    // body comes last because it takes the rest of the rule, comma included, so "a,b" stays whole.
    // Dropped keys are joined with + since a comma would start the next key.
    ASSERT_TRUE(ParseHttpKnob("serverlist:status=502,delay=0.5,times=3,set.ret=2,drop=ver+switch,body=a,b", route, h, &error))
        << error;
    EXPECT_EQ(route, "serverlist");
    EXPECT_EQ(h.status, 502);
    EXPECT_EQ(h.delaySeconds, 0.5);
    EXPECT_EQ(h.times, 3);
    EXPECT_EQ(h.setKeys["ret"], "2");
    EXPECT_EQ(h.dropKeys, (std::vector<std::string>{"ver", "switch"}));
    EXPECT_EQ(h.rawBody, std::optional<std::string>("a,b"));

    GameKnob g;
    // A key without a value, such as closeMidFrame, is a flag that turns on by being named.
    ASSERT_TRUE(ParseGameKnob("Login.Signin:ret=4,closeMidFrame,times=1", route, g, &error)) << error;
    EXPECT_EQ(route, "Login.Signin");
    EXPECT_EQ(g.ret, std::optional<int32_t>(4));
    EXPECT_TRUE(g.closeMidFrame);
    EXPECT_EQ(g.times, 1);

    struct Bad {
        const char* rule;
        const char* why;
    };
    // Only a part of each message is compared, enough to show that the error names the actual
    // cause.
    for (const Bad& b : {Bad{":status=5", "no route"}, Bad{"login:status=x", "whole number"},
                         Bad{"login:delay=-1", "seconds"}, Bad{"login:colour=red", "unknown fault key"}}) {
        EXPECT_FALSE(ParseHttpKnob(b.rule, route, h, &error)) << b.rule;
        EXPECT_NE(error.find(b.why), std::string::npos) << b.rule << ": " << error;
    }
    EXPECT_FALSE(ParseGameKnob("Login.Time:hold", route, g, &error));
}

}  // namespace
}  // namespace swish::devserver

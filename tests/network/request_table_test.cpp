/*
 * Follows requests and pushes through the session's tables without a socket. Request gives out an
 * id and queues the encoded message; a pass writes the queue to a test wire, where each frame is
 * recorded in written, and the request then waits under its id. Receive hands in frames, which run
 * nothing until the next pass matches an answer by id, calls the handler and removes the request.
 * A request that cannot be written goes back to the queue, while one that is too large, or was
 * written on a link since lost, is failed to its caller.
 */
#include "session_fixture.h"

#include "src/common/generic_dictionary.h"

#include "engine/core/main_thread.h"

#include "proto/login.pb.h"
#include "proto/vsbattle.pb.h"

#include <thread>

namespace swish::testing {
namespace {

using engine::LogLevel;

// The typed overload and the raw-body one used for scripts draw from the same counter, and an id
// is given at the call, before anything is written. Peeking does not use an id up, so a equals
// first.
TEST_F(SessionFixture, IdsComeFromOneSequenceForGameAndScripts) {
    const uint64_t first = NetworkManagerC::PeekNextRequestId();
    Login::PingReq ping;
    const uint64_t a = net->Request("Login.Ping", this, ping, RespHandler([](const std::string&) {}));
    const uint64_t b = net->Request("Lua.Route", std::string("\x08\x01", 2), {}, nullptr, {});
    const uint64_t c = net->Request("Login.Ping", this, ping, RespHandler([](const std::string&) {}));
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, first + 1);
    EXPECT_EQ(c, first + 2);
}

TEST_F(SessionFixture, RequestsQueuedWhileDownGoOutFirstThenTheSignin) {
    VsBattle::StartReq start;
    start.set_istutorial(1);
    const uint64_t id = net->Request("VsBattle.Start", this, start, RespHandler([](const std::string&) {}));
    start.set_istutorial(0);  // later changes are not sent: the body was encoded when made
    Pass();
    // Nothing is written while down, but the request keeps its place and its id for the link that
    // follows.
    EXPECT_TRUE(written.empty());
    Connect();
    // Queued after the start request, so it is written second in the same pass.
    net->Signin();  // what the connect callback queues
    Pass();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].id, id);
    EXPECT_EQ(written[0].route, "VsBattle.Start");
    EXPECT_EQ(written[0].type, kMsgTypeRequest);
    // Protobuf wire bytes: 0x10 is field 2 as a varint (2 << 3 | 0) and 0x01 its value, so
    // istutorial went out as 1 although it was set to 0 after the call.
    EXPECT_EQ(written[0].body, std::string("\x10\x01", 2));
    EXPECT_EQ(written[1].route, "Login.Signin");
    Login::SigninReq s;
    ASSERT_TRUE(s.ParseFromString(written[1].body));
    EXPECT_EQ(s.uid(), 42u);
}

TEST_F(SessionFixture, HandlersRunOnTheMainThreadInTheDispatchPassAndPostNetResp) {
    Connect();
    std::vector<int32_t> posted;
    // The observer refers to a local vector, so it has to be unregistered before the test ends.
    DelegateNoti obs(this, "net_resp", [&](const GenericDictionary& d) { posted.push_back(d.GetValueInt("reqId")); });
    NotificationCenter::getInstance().Register(NotificationCenter::NET_RESP, obs);

    // Moves the sequence past 32 bits so that the narrowing of the posted id shows. An id of
    // 4294967302, for example, would be posted as 6.
    NetworkManagerC::SkipRequestIdsForTests((uint64_t{1} << 32) + 5);
    std::thread::id ranOn;
    std::string got;
    Login::TimeReq t;
    // This handler form also receives the requester, which still knows its route when the answer
    // arrives.
    const uint64_t id = net->Request("Login.Time", this, t, RespHandlerReq([&](const std::string& body, NetworkRequester& r) {
                                         ranOn = std::this_thread::get_id();
                                         got = body;
                                         EXPECT_EQ(r.Type(), "Login.Time");
                                     }));
    Pass();
    // The reply arrives on another thread; nothing runs until the next pass.
    std::thread([&] { Receive(ResponseFrame(id, "\x08\x07")); }).join();
    // The thread has been joined, so the frame has already been handed in; got is empty because no
    // pass has run, not through lucky timing.
    EXPECT_TRUE(got.empty());
    Pass();
    // Receive ran on the other thread, so equality shows that the handler was called by the pass
    // and not from the receiving side.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got, "\x08\x07");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], static_cast<int32_t>(static_cast<uint32_t>(id)));  // the low 32 bits
    EXPECT_EQ(net->PendingRequestCount(), 0u);
    NotificationCenter::getInstance().UnRegister(NotificationCenter::NET_RESP, obs);
}

TEST_F(SessionFixture, UnknownIdSkipsOnlyThatFrameAndDuplicatesRunOnce) {
    Connect();
    int runs = 0;
    std::vector<std::string> pushes;
    net->RegisterPushHandler("VsBattle.ResultPush", PushDelegate(this, "p", [&](const std::string& b) { pushes.push_back(b); }));
    Login::PingReq p;
    const uint64_t id = net->Request("Login.Ping", this, p, RespHandler([&](const std::string&) { ++runs; }));
    Pass();
    // Four frames in one batch: an id no request holds, a push, the answer and a copy of the
    // answer. The push behind the unknown id must still be handled.
    Receive(ResponseFrame(id + 999, "") + ResponseFrame(0, "\x10\x01", 3, "VsBattle.ResultPush") +
            ResponseFrame(id, "") + ResponseFrame(id, ""));
    Pass();
    // The first answer takes the request out of the table, so the copy finds no requester.
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0], "\x10\x01");
    EXPECT_TRUE(world.log().Contains("requester not exist"));
}

TEST_F(SessionFixture, HandlerErrorIsLoggedAndTheRequestStillLeaves) {
    Connect();
    int posted = 0;
    DelegateNoti obs(this, "net_resp", [&](const GenericDictionary&) { ++posted; });
    NotificationCenter::getInstance().Register(NotificationCenter::NET_RESP, obs);
    Login::PingReq p;
    // The exception must not leave the pass: it is logged, and NET_RESP is still posted and the
    // request still removed.
    const uint64_t id = net->Request("Login.Ping", this, p, RespHandler([](const std::string&) { throw std::runtime_error("boom"); }));
    Pass();
    Receive(ResponseFrame(id, ""));
    Pass();
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(net->PendingRequestCount(), 0u);
    NotificationCenter::getInstance().UnRegister(NotificationCenter::NET_RESP, obs);
}

TEST_F(SessionFixture, InvalidateObjDropsACallersHandlers) {
    Connect();
    int mine = 0, other = 0;
    // Only the addresses of these two matter, as caller identities; their values are not used.
    int callerA = 0, callerB = 0;
    Login::PingReq p;
    const uint64_t a1 = net->Request("Login.Ping", &callerA, p, RespHandler([&](const std::string&) { ++mine; }));
    const uint64_t a2 = net->Request("Login.Ping", &callerA, p, RespHandler([&](const std::string&) { ++mine; }));
    const uint64_t b = net->Request("Login.Ping", &callerB, p, RespHandler([&](const std::string&) { ++other; }));
    Pass();
    // Called after the requests were written, so their answers still arrive and must find nobody
    // to call.
    net->InvalidateObj(&callerA);
    Receive(ResponseFrame(a1, "") + ResponseFrame(a2, "") + ResponseFrame(b, ""));
    Pass();
    EXPECT_EQ(mine, 0);
    EXPECT_EQ(other, 1);
    // One line for each of callerA's two answers: the requests have left the table instead of
    // staying there with an empty handler.
    EXPECT_EQ(world.log().Count("requester not exist"), 2);
}

// A script handler stand-in: records its calls.
struct RecordingCallable : engine::Callable {
    std::vector<std::vector<engine::Value>> calls;
    std::vector<engine::Value> Call(std::span<const engine::Value> args) override {
        // The arguments are copied, because the span refers to the caller's storage, which need
        // not outlive the call.
        calls.emplace_back(args.begin(), args.end());
        order->push_back("script");
        return {};
    }
    // Identity is the object's address, so two separate recorders never count as the same handler.
    bool Same(const engine::Callable& o) const override { return &o == this; }
    bool Valid() const override { return true; }
    std::string Name() const override { return "recording"; }
    // Not owned. It must be set before the first Call, which uses it unconditionally.
    std::vector<std::string>* order = nullptr;
};

TEST_F(SessionFixture, PushesRunScriptHandlersFirstAndUnhandledOnesAreLogged) {
    Connect();
    std::vector<std::string> order;
    auto script = std::make_shared<RecordingCallable>();
    script->order = &order;
    // The game handler is registered first, yet the script runs first: the order goes by kind, not
    // by registration.
    net->RegisterPushHandler("VsBattle.ResultPush", PushDelegate(this, "g", [&](const std::string&) { order.push_back("game"); }));
    // The 7 is the script's caller value and comes back as its first argument.
    net->RegisterPushHandlerLua("VsBattle.ResultPush", script, engine::Value(int64_t{7}));
    // The first frame has type 0 and id 9, the second type 3 and id 1. Both are treated as pushes
    // and looked up by route, so a non-zero id does not turn them into answers.
    Receive(ResponseFrame(9, "\x08\x01", 0, "VsBattle.ResultPush") + ResponseFrame(1, "", 3, "Bag.BagPush"));
    Pass();
    EXPECT_EQ(order, (std::vector<std::string>{"script", "game"}));
    ASSERT_EQ(script->calls.size(), 1u);
    EXPECT_EQ(script->calls[0][0].asInt(), 7);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "unhandled push message, protoName Bag.BagPush"));

    // Removing rebinds by identity.
    net->RemovePushHandler("VsBattle.ResultPush", PushDelegate(this, "g", [](const std::string&) {}));
    // The delegate passed for removal had an empty body; its owner and the name "g" were enough to
    // match. The script's registration under the same route stays.
    order.clear();
    Receive(ResponseFrame(10, "", 3, "VsBattle.ResultPush"));
    Pass();
    EXPECT_EQ(order, (std::vector<std::string>{"script"}));
}

TEST_F(SessionFixture, ScriptRequestsGetTheirCallerAndDataBack) {
    Connect();
    auto fn = std::make_shared<RecordingCallable>();
    std::vector<std::string> order;
    fn->order = &order;
    // The caller "panel" and the data 99 are kept with the request and handed to the handler on
    // the answer, as arguments 0 and 2 around the body.
    const uint64_t id = net->Request("Login.LoginRewardQuery", std::string(), engine::Value(std::string("panel")), fn,
                                     engine::Value(int64_t{99}));
    Pass();
    Receive(ResponseFrame(id, "\x10\x0A"));
    Pass();
    ASSERT_EQ(fn->calls.size(), 1u);
    EXPECT_EQ(fn->calls[0][0].asString(), "panel");
    // The body reaches a script handler as Bytes; the next line dereferences the pointer, hence
    // the assert.
    ASSERT_NE(fn->calls[0][1].get<engine::Bytes>(), nullptr);
    EXPECT_EQ(fn->calls[0][1].get<engine::Bytes>()->data, "\x10\x0A");
    EXPECT_EQ(fn->calls[0][2].asInt(), 99);
}

TEST_F(SessionFixture, NotConnectedLineAtMostAboutOnceASecond) {
    net->OnResInited();
    world.Seconds(3.0);
    const int n = world.log().Count("NetworkManagerC.Update client NOT Connected");
    // Three seconds at one line a second give about 3, with one line of slack either way for where
    // the first falls. A line each frame, at 60 a second, would give 180.
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 4);
}

// Fault: a request too large for the 16-bit lengths is refused before writing and failed to its
// caller, instead of corrupting the stream.
TEST_F(SessionFixture, OversizedRequestFailsToItsHandlerAndTheStreamStaysClean) {
    Connect();
    std::string reason;
    bool responded = false;
    Login::LoginReq big;
    // A 16-bit length reaches 65535, so a scene of 70000 bytes cannot fit.
    big.set_scene(std::string(70000, 's'));
    net->Request("Login.Login", this, big, RespHandler([&](const std::string&) { responded = true; }),
                 [&](NetworkRequester&, const std::string& why) { reason = why; });
    Login::PingReq p;
    // Queued behind the refused request to show that the pass goes on to the next one.
    net->Request("Login.Ping", this, p, RespHandler([](const std::string&) {}));
    Pass();
    EXPECT_FALSE(responded);
    EXPECT_NE(reason.find("too large"), std::string::npos);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].route, "Login.Ping");
    EXPECT_EQ(net->PendingRequestCount(), 1u);  // only the ping waits for an answer
}

// Fault: a request whose write fails goes back to the head of the queue for the next link; one
// written on a link that is then lost is failed to its caller instead of waiting for ever.
TEST_F(SessionFixture, WriteFailureRequeuesAndALostLinkFailsWrittenRequests) {
    Connect();
    std::vector<std::string> failed;
    Login::PingReq p;
    const uint64_t sent = net->Request("Login.Ping", this, p, RespHandler([](const std::string&) {}),
                                       [&](NetworkRequester& r, const std::string&) { failed.push_back(r.Type()); });
    Pass();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].id, sent);

    // Read while the link is up, so that OnDisconnect is told of the link that is about to be
    // lost.
    const uint64_t gen = net->client().linkGeneration();
    net->client().ClearTestWire();  // the link goes
    net->OnDisconnect(gen);
    // Written while down: stays queued.
    VsBattle::SyncReq s;
    const uint64_t queued = net->Request("VsBattle.Sync", this, s, RespHandler([](const std::string&) {}),
                                         [&](NetworkRequester& r, const std::string&) { failed.push_back(r.Type()); });
    Pass();
    // Only the ping had been written, so its answer can no longer come and it is failed. The sync
    // never left and keeps waiting.
    EXPECT_EQ(failed, (std::vector<std::string>{"Login.Ping"}));
    EXPECT_EQ(net->QueuedRequestCount(), 1u);

    net->client().SetTestWire([this](const std::string& f) { Capture(f); });
    Pass();
    ASSERT_EQ(written.size(), 2u);
    // The sync goes out under the id it was given while down. The failed ping is not sent again,
    // or there would be three frames.
    EXPECT_EQ(written[1].id, queued);
}

// The link goes between the connected test and the write: the refused request and those behind
// it go back to the head of the queue, in order, unfailed, and go out on the next link.
TEST_F(SessionFixture, ARefusedWriteRequeuesTheRestInOrder) {
    net->OnResInited();
    int writes = 0;
    // The checked wire reports whether the write was taken; false stands for a socket that has
    // gone.
    net->client().SetTestWireChecked([&](const std::string& f) {
        // Only the second write is refused. If the pass went on after it, the third would be
        // accepted and captured, and written would hold two frames instead of one, with the middle
        // ping overtaken.
        if (++writes == 2) return false;  // the second write finds the socket gone
        Capture(f);
        return true;
    });
    std::vector<uint64_t> ids;
    bool failed = false;
    for (int i = 0; i < 3; ++i) {
        Login::PingReq p;
        ids.push_back(net->Request("Login.Ping", this, p, RespHandler([](const std::string&) {}),
                                   [&](NetworkRequester&, const std::string&) { failed = true; }));
    }
    Pass();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].id, ids[0]);
    EXPECT_EQ(net->QueuedRequestCount(), 2u);
    // The pending count includes the queued ones: one written and two waiting to be written make
    // 3.
    EXPECT_EQ(net->PendingRequestCount(), 3u);

    // The new wire takes each write, so the next pass sends the second and third pings under their
    // old ids.
    net->client().SetTestWire([this](const std::string& f) { Capture(f); });
    Pass();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1].id, ids[1]);
    EXPECT_EQ(written[2].id, ids[2]);
    // The two put back are not failures, and the written one is not failed either, since no
    // OnDisconnect was called for its link.
    EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace swish::testing

// Frames through the reader and writer against bare protobuf, and the time from a response
// reaching the session to its handler running.
//   ./run bench network   (or build-*/bench/network/bench_network)
#include "src/common/time_manager.h"
#include "src/network/frame_codec.h"
#include "src/network/network_manager.h"
#include "src/network/register.h"

#include "engine/core/game_object.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include "proto/vsbattle.pb.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

VsBattle::InterResultReq Sample() {
    VsBattle::InterResultReq m;
    m.set_roundsremain(42);
    for (int p = 0; p < 2; ++p) {
        auto* r = m.add_results();
        r->set_uid(10001 + p);
        r->set_score(1234 + p);
        r->set_shoot(30);
        r->set_goal(21);
        r->set_remain(17);
        for (int i = 0; i < 2; ++i) {
            auto* it = r->add_items();
            it->set_itemid(100 + i);
            it->set_itemnum(3);
        }
    }
    return m;
}

// One request out and one response in, through the frame writer and reader.
void FramedRoundTrip(const VsBattle::InterResultReq& m, uint64_t id, swish::MsgFrameReader& reader,
                     VsBattle::InterResultReq& out, std::string& wire) {
    static thread_local std::string body;
    wire.clear();
    m.SerializeToString(&body);
    swish::EncodeRequestFrame(id, "VsBattle.InterResult", body, wire);
    reader.Feed(reinterpret_cast<const uint8_t*>(wire.data()), wire.size(),
                [&](const MAIN::MsgHeader& h, std::string_view b) {
                    benchmark::DoNotOptimize(h.session());
                    out.ParseFromArray(b.data(), static_cast<int>(b.size()));
                });
}

// The same messages with bare protobuf: header and body serialized and parsed.
void BareRoundTrip(const VsBattle::InterResultReq& m, uint64_t id, MAIN::MsgHeader& header,
                   VsBattle::InterResultReq& out, std::string& h, std::string& b) {
    MAIN::MsgHeader hh;
    hh.set_session(id);
    hh.set_type(1);
    hh.set_name("VsBattle.InterResult");
    hh.SerializeToString(&h);
    m.SerializeToString(&b);
    header.ParseFromString(h);
    out.ParseFromString(b);
}

void BM_FramesThroughReaderAndWriter(benchmark::State& state) {
    const auto m = Sample();
    swish::MsgFrameReader reader;
    VsBattle::InterResultReq out;
    std::string wire;
    uint64_t id = 1;
    for (auto _ : state) FramedRoundTrip(m, id++, reader, out, wire);
    state.SetItemsProcessed(state.iterations());
    state.counters["frame_bytes"] = static_cast<double>(wire.size());
}
BENCHMARK(BM_FramesThroughReaderAndWriter);

void BM_BareProtobuf(benchmark::State& state) {
    const auto m = Sample();
    MAIN::MsgHeader header;
    VsBattle::InterResultReq out;
    std::string h, b;
    uint64_t id = 1;
    for (auto _ : state) BareRoundTrip(m, id++, header, out, h, b);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareProtobuf);

// Both in one run, alternating, so "ratio" (framed time / bare time) is read off one line;
// the goal is 1.5 or below.
void BM_FramedToBareRatio(benchmark::State& state) {
    const auto m = Sample();
    swish::MsgFrameReader reader;
    VsBattle::InterResultReq out1, out2;
    MAIN::MsgHeader header;
    std::string wire, h, b;
    using Clock = std::chrono::steady_clock;
    Clock::duration framed{}, bare{};
    uint64_t id = 1;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 64; ++i) FramedRoundTrip(m, id++, reader, out1, wire);
        auto t1 = Clock::now();
        for (int i = 0; i < 64; ++i) BareRoundTrip(m, id++, header, out2, h, b);
        auto t2 = Clock::now();
        framed += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() ? static_cast<double>(framed.count()) / static_cast<double>(bare.count()) : 0;
}
BENCHMARK(BM_FramedToBareRatio);

// From a response handed to the session (as the socket thread does) to its handler running on
// the main thread, in seconds of the game clock at 60 frames a second: bounded by the 0.02 s
// dispatch pass plus a frame.
void BM_ResponseToHandlerLatency(benchmark::State& state) {
    engine::testing::World world;
    swish::RegisterNetworkTypes();
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    engine::HttpClient::Default().SetTransport(fake);
    auto* net = engine::GameObject::Create("NetworkManagerC")->AddComponent<swish::NetworkManagerC>();
    world.Frame();
    net->OnResInited();
    net->client().SetTestWire([](const std::string&) {});
    double maxLatency = 0, sum = 0;
    int64_t n = 0;
    for (auto _ : state) {
        VsBattle::SyncReq req;
        double ranAt = -1;
        const uint64_t id = net->Request("VsBattle.Sync", nullptr, req,
                                         swish::RespHandler([&](const std::string&) { ranAt = engine::Time::unscaledTime(); }));
        world.Frame();  // written
        // Arrives at a varying phase of the dispatch cycle.
        for (int64_t k = 0; k < n % 3; ++k) world.Frame();
        MAIN::MsgHeader h;
        h.set_session(id);
        h.set_type(2);
        std::string frame;
        swish::EncodeFrame(h, "", frame);
        const double arrived = engine::Time::unscaledTime();
        {
            std::lock_guard lock(net->client().lockObj);
            net->OnReceive(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
        }
        while (ranAt < 0) world.Frame();
        const double latency = ranAt - arrived;
        maxLatency = std::max(maxLatency, latency);
        sum += latency;
        ++n;
    }
    state.counters["max_game_s"] = maxLatency;
    state.counters["mean_game_s"] = n ? sum / static_cast<double>(n) : 0;
    engine::HttpClient::Default().SetTransport(nullptr);
}
BENCHMARK(BM_ResponseToHandlerLatency)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();

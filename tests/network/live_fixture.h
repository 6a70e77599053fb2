#pragma once
// The session against the development servers, started in-process on free ports. The manual
// clock only moves while nothing is in flight: Pump runs a frame when every byte the client
// wrote has reached the server, every reply the server queued has been read, no web request or
// connect is under way and no delayed reply is pending; otherwise it waits (real time) for the
// I/O to finish, so results never depend on how long that takes.
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "engine/core/component.h"
#include "src/common/game_links.h"
#include "src/common/time_manager.h"
#include "src/config/custom_config.h"
#include "src/network/network_manager.h"
#include "src/network/register.h"
#include "tools/devserver/dev_server.h"

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/net/http.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>

namespace swish::testing {

class LiveFixture : public ::testing::Test {
protected:
    static constexpr const char* kEvents[] = {NotificationCenter::LOGIN_SUC, NotificationCenter::CONN_LOST,
                                              NotificationCenter::NET_CONNECTED, NotificationCenter::NET_CONNECT_FAIL,
                                              NotificationCenter::NET_CONNECTING};

    virtual devserver::Options ServerOptions() {
        devserver::Options o;
        o.clock = [] { return int64_t{1700000000}; };
        return o;
    }

    void SetUp() override {
        engine::RegisterComponent<TimeManager>("TimeManager");
        RegisterNetworkTypes();
        CustomConfig::Reset();
        TimeManager::ResetForTests();
        std::string error;
        ASSERT_TRUE(server.Start(ServerOptions(), &error)) << error;
        CustomConfig::homeUrl = server.webHost() + "/" + CustomConfig::appName;
        engine::HttpClient::Default().SetTransport(nullptr);  // the real transport
        InstallNetworkModule();
        GameLinks::Get().playerUid = [this] { return uid.load(); };
        for (const char* e : kEvents) {
            std::string name = e;
            NotificationCenter::getInstance().Register(
                name, DelegateNoti(this, name, [this, name](const GenericDictionary&) { ++posted[name]; }));
        }
    }

    void TearDown() override {
        for (const char* e : kEvents)
            NotificationCenter::getInstance().UnRegister(e, DelegateNoti(this, std::string(e), [](const GenericDictionary&) {}));
        GameLinks::Get().playerUid = nullptr;
    }

    // Makes the session (and the clock service that drives Login.Time) and starts the bring-up.
    void StartSession() {
        auto* go = engine::GameObject::Create("NetworkManagerC");
        net = go->AddComponent<NetworkManagerC>();
        auto* clock = engine::GameObject::Create("TimeManager");
        clock->AddComponent<TimeManager>();
        world.Frame();
        net->OnResInited();
    }

    bool Busy() {
        if (engine::MainThread::Pending() > 0) return false;  // a finished answer waits for a frame
        return NetworkManagerC::httpInFlight > 0 || server.webBusy() > 0 || server.delayedPending() > 0 ||
               (net && net->client().IsConnecting()) ||
               // connected, but the server has not taken the connection yet (or has dropped it
               // and the client has yet to notice)
               (net && net->client().IsConnected() && server.openConnections() == 0) ||
               (LinkUp() && net->client().bytesSent() != server.gameBytesIn()) ||
               (LinkUp() && server.gameBytesOut() != net->client().bytesReceived());
    }
    // Both ends hold the link (bytes written into a link one end has dropped never arrive).
    bool LinkUp() { return net && net->client().IsConnected() && server.openConnections() > 0;
    }

    // Frames until pred holds (at most maxFrames of the manual clock).
    bool Pump(const std::function<bool()>& pred, int maxFrames = 4000) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int frames = 0; frames < maxFrames;) {
            if (pred()) return true;
            if (Busy()) {
                if (std::chrono::steady_clock::now() > limit) {
                    std::cerr << "Pump: still busy after 20 s; " << Seen() << "\n";
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            world.Frame();
            ++frames;
        }
        if (pred()) return true;
        std::cerr << "Pump: not reached in " << maxFrames << " frames; " << Seen() << "\n";
        return false;
    }
    // Runs `seconds` of frames (60 a second). Pump asks its predicate while it waits for I/O
    // too, so the frames are counted by the runtime, not by the calls.
    bool PumpSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        const int64_t until = world.runtime().time().frameCount + frames;
        return Pump([&] { return world.runtime().time().frameCount >= until; }, frames + 1) || true;
    }
    int Posted(const std::string& e) { return posted[e]; }
    // What the servers saw, for failure messages.
    std::string Seen() {
        std::string out = "server saw:";
        for (auto& r : server.Requests()) out += " " + r.name + (r.id ? "#" + std::to_string(r.id) : "");
        out += " | client sent " + std::to_string(net ? net->client().bytesSent() : 0) + " server got " +
               std::to_string(server.gameBytesIn()) + " server sent " + std::to_string(server.gameBytesOut()) +
               " client got " + std::to_string(net ? net->client().bytesReceived() : 0) + " queued " +
               std::to_string(net ? net->QueuedRequestCount() : 0) + " connected " +
               std::to_string(net && net->client().IsConnected());
        return out;
    }

    devserver::DevServer server;  // outlives the world, so the session closes first
    engine::testing::World world;
    NetworkManagerC* net = nullptr;
    std::atomic<int64_t> uid{0};
    std::map<std::string, int> posted;
};

}  // namespace swish::testing

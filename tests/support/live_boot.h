#pragma once
// The live boot: the game as a player starts it, in-process and headless. Every module is
// registered and installed as the app does it, the development servers run on free loopback
// ports, and boot.scene is loaded on the manual clock of a test World. Boot() runs frames until
// the game server's "LOGIN_SUC"; EnterScene and Click then play on from there.
//
// The manual clock only moves while no I/O is in flight: a frame runs when no web request or
// download is under way (the game's HTTP client counts its transfers), no download job waits for
// the worker, the web server is not working on a request, no delayed game-server reply is
// pending, and every byte either end wrote on the game link has been read by the other.
// Otherwise the fixture waits, in real time, for the I/O to finish. So a run reads the same
// frames whatever the machine's speed: wait on events, never on a frame budget.
//
// One LiveBoot at a time (it owns the process-wide services for its life). Typical use:
//
//   swish::testing::LiveBoot game;
//   ASSERT_TRUE(game.Boot());
//   ASSERT_TRUE(game.EnterScene("gameFree"));
//   ASSERT_TRUE(game.Click("/Canvas/Panel/Pause"));
//   EXPECT_TRUE(game.PumpUntil([] { return ...; }));
#include "tools/devserver/dev_server.h"

#include "engine/testing/ui_driver.h"
#include "engine/testing/world.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace swish::testing {

class CountingTransport;

struct LiveBootOptions {
    // The development servers: free ports, a fixed clock (1700000000 s) by default.
    devserver::Options server;
    engine::testing::WorldOptions world;
    // Seeds the game's random draws (the app's --seed); none: left as it is.
    std::optional<uint32_t> seed = 7;
};

class LiveBoot {
public:
    static LiveBootOptions Defaults();
    explicit LiveBoot(LiveBootOptions options = Defaults());
    ~LiveBoot();
    LiveBoot(const LiveBoot&) = delete;
    LiveBoot& operator=(const LiveBoot&) = delete;

    // Loads boot.scene and runs frames until "LOGIN_SUC" (at most maxFrames). False, with what
    // the servers saw printed, when the login was not reached.
    bool Boot(int maxFrames = 6000);
    // Frames until pred holds (at most maxFrames); a frame runs only while no I/O is in flight.
    bool PumpUntil(const std::function<bool()>& pred, int maxFrames = 4000);
    // Frames for this many seconds of game clock (frames of the world's delta).
    bool PumpSeconds(double seconds);
    // Waits in real time until no I/O is in flight; false (logged) after 20 s.
    bool WaitIdle();
    bool Busy() const;

    // Enters a scene the way the game does (CommonUtil::EnterScene: the scripts load it) and
    // runs frames until it is the active scene.
    bool EnterScene(const std::string& name, int maxFrames = 600);
    // Presses and releases at the centre of the object's rect through the UI driver, one frame
    // each, both run when idle. False when no object has that path.
    bool Click(std::string_view path);
    engine::testing::UIDriver& ui() { return *ui_; }

    // Stops both servers and starts them again on the same ports with their options (every
    // link drops and the servers forget every player, as a restart does).
    bool RestartServers();

    // Times the bus posted the event since the world was made.
    int Posted(const std::string& eventName);
    // What the servers saw and the link's counters, for failure messages.
    std::string Seen() const;

    engine::testing::World& world() { return *world_; }
    devserver::DevServer& server() { return server_; }

private:
    devserver::Options serverOptions_;
    devserver::DevServer server_;  // outlives the world, so the game's links close first
    std::shared_ptr<CountingTransport> http_;
    std::unique_ptr<engine::testing::World> world_;
    std::unique_ptr<engine::testing::UIDriver> ui_;
};

}  // namespace swish::testing

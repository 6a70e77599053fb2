/*
 * Runs the whole game in a test against development servers that it starts itself, over real HTTP
 * and a real game connection. The constructor clears the state that an earlier run left in
 * statics, builds the world, starts the servers and points the game at them. After that everything
 * moves through PumpUntil, which waits until no traffic is under way, tests the condition and only
 * then runs one frame. Progress is therefore counted in frames and does not depend on how fast the
 * network answers. Busy decides what counts as under way by comparing counters of the client, the
 * transport and the servers.
 */
#include "tests/support/live_boot.h"

#include "app/engine_setup.h"
#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/common/game_links.h"
#include "src/common/time_manager.h"
#include "src/config/custom_config.h"
#include "src/data/db_controller.h"
#include "src/network/network_manager.h"
#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/game_manager.h"
#include "src/startup/thread_manager.h"
#include "src/startup/util.h"

#include "engine/core/main_thread.h"
#include "engine/net/curl_transport.h"
#include "engine/net/http.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace swish::testing {

// The real transport, counting its transfers: one is in flight from Start until its finish has
// posted the answer to the main thread.
class CountingTransport : public engine::HttpTransport {
public:
    CountingTransport() : inner_(std::make_shared<engine::CurlTransport>()) {}
    void Start(std::shared_ptr<engine::HttpJob> job) override {
        // Raised before the job is handed over, since it may finish on another thread at once.
        // Counting afterwards could let the number drop below zero and a running transfer look
        // idle.
        ++inFlight_;
        auto finish = std::move(job->finish);
        // The wrapper keeps a plain pointer to this transport, so the transport must outlive the
        // jobs it has started.
        job->finish = [finish = std::move(finish), this](engine::HttpResult r) {
            if (finish) finish(std::move(r));
            --inFlight_;  // after the answer was posted: never idle with nothing to run
        };
        inner_->Start(std::move(job));
    }
    void Wake() override { inner_->Wake(); }
    int inFlight() const { return inFlight_; }

private:
    std::atomic<int> inFlight_{0};
    std::shared_ptr<engine::CurlTransport> inner_;
};

namespace {

// Compares the whole line, so an event whose name merely begins with eventName is not counted.
int PostsIn(engine::LogCapture& log, const std::string& eventName) {
    int n = 0;
    for (const auto& l : log.Lines())
        if (l.text == "NotificationCenter.Notify " + eventName) ++n;
    return n;
}

ThreadManager* Downloads() { return AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread); }

}  // namespace

LiveBootOptions LiveBoot::Defaults() {
    LiveBootOptions o;
    // The server's clock stands still at one value, so a run does not depend on the time of day.
    o.server.clock = [] { return int64_t{1700000000}; };
    return o;
}

LiveBoot::LiveBoot(LiveBootOptions options) : serverOptions_(std::move(options.server)) {
    // Last run's saved state belongs to another data folder.
    DBController::CloseForTests();
    // These are statics that outlive a LiveBoot. Left as they were, a second boot in the same
    // process would start out as already unpacked and initialized.
    TimeManager::ResetForTests();
    GameManager::unpacked = false;
    GameManager::initialized = false;
    GameManager::versionGateForTests = nullptr;

    GameLinks::Reset();  // every slot is the app's own start-up's to fill
    world_ = std::make_unique<engine::testing::World>(options.world);
    swish_app::RegisterAllTypes();
    swish_app::InstallAllModules();
    // Without a seed the random state stays as it is. Only options.server was moved from above, so
    // the other options can still be read here.
    if (options.seed) RandomUtil::Seed(*options.seed);

    // Loaded before resAppName is used for the server's path, and before UseWebHost, which needs
    // the started server's address and must have the last word on the host.
    CustomConfig::Load(world_->contentDir() / "settings");
    // The resource server serves the packed content the boot extracts (what ./run serves).
    serverOptions_.resDir = Util::AppContentPath();
    serverOptions_.resPath = std::string("/") + CustomConfig::resAppName + "/streamingassets";
    std::string error;
    if (!server_.Start(serverOptions_, &error)) {
        // ADD_FAILURE marks the test as failed but does not leave the constructor. The object is
        // still completed, and Boot returns false because the server is not running.
        ADD_FAILURE() << "LiveBoot: the development servers did not start: " << error;
    } else {
        serverOptions_.webPort = server_.webPort();  // a restart takes the same ports
        serverOptions_.gamePort = server_.gamePort();
        CustomConfig::UseWebHost(server_.webHost());
    }
    http_ = std::make_shared<CountingTransport>();
    engine::HttpClient::Default().SetTransport(http_);
    ui_ = std::make_unique<engine::testing::UIDriver>(*world_);
}

// Takes things down against the order of use: the UI driver before the world it drives, and the
// HTTP client's share of the transport before our own, so that the transport is released before
// the servers stop.
LiveBoot::~LiveBoot() {
    ui_.reset();
    world_.reset();  // the game closes its links before the servers go
    engine::HttpClient::Default().SetTransport(nullptr);
    http_.reset();
    server_.Stop();
    DBController::CloseForTests();
    CustomConfig::Reset();
}

bool LiveBoot::Busy() const {
    // Asked first, because only a frame can run a posted answer. Reporting busy here would keep
    // WaitIdle waiting for something that cannot happen while it waits.
    if (engine::MainThread::Pending() > 0) return false;  // a finished answer waits for a frame
    if (http_->inFlight() > 0 || server_.webBusy() > 0 || server_.delayedPending() > 0) return true;
    if (ThreadManager* threads = Downloads(); threads && threads->pendingJobs() > 0) return true;
    NetworkManagerC* net = NetworkManagerC::instance.get();
    if (!net) return false;
    NetworkTcpClient& client = net->client();
    if (client.IsConnecting()) return true;
    if (!client.IsConnected()) return false;
    // Connected, but the server has not taken the connection yet (or dropped it and the client
    // has yet to notice).
    if (server_.openConnections() == 0) return true;
    // Bytes sent but not yet received are still on their way. If the client sent 120 and the
    // server has counted 100, the link is busy until the other 20 arrive; the same holds for the
    // other direction.
    return client.bytesSent() != server_.gameBytesIn() || server_.gameBytesOut() != client.bytesReceived();
}

bool LiveBoot::WaitIdle() {
    // The limit is real time, since no frame runs during the wait and the game's clock stands
    // still. Only other threads can end it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Busy()) {
        if (std::chrono::steady_clock::now() > limit) {
            std::cerr << "LiveBoot: still busy after 20 s; " << Seen() << "\n";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool LiveBoot::PumpUntil(const std::function<bool()>& pred, int maxFrames) {
    // The condition is tested before each frame, so one that already holds costs no frame. With
    // maxFrames 3 there are up to four tests, the last after the third frame.
    for (int frames = 0; frames < maxFrames; ++frames) {
        if (!WaitIdle()) return false;
        if (pred()) return true;
        world_->Frame();
    }
    if (WaitIdle() && pred()) return true;
    std::cerr << "LiveBoot: not reached in " << maxFrames << " frames; " << Seen() << "\n";
    return false;
}

bool LiveBoot::PumpSeconds(double seconds) {
    // The small slack absorbs rounding: adding up many frame times may end just short of the exact
    // sum.
    const double until = world_->runtime().time().realtimeSinceStartup + seconds - 1e-9;
    // For 0.5 seconds at 0.02 a frame this gives 25 + 2 = 27. The two spare frames cover the cast,
    // which cuts off fractions, and the rounding.
    const int frames = static_cast<int>(seconds / world_->clock().delta()) + 2;
    return PumpUntil([&] { return world_->runtime().time().realtimeSinceStartup >= until; }, frames);
}

bool LiveBoot::Boot(int maxFrames) {
    if (!server_.running()) return false;
    if (!world_->LoadScene("boot")) {
        std::cerr << "LiveBoot: boot.scene did not load\n";
        return false;
    }
    // Posted counts over all the captured log, so a LOGIN_SUC that is already there ends the wait
    // at once.
    return PumpUntil([this] { return Posted("LOGIN_SUC") > 0; }, maxFrames);
}

bool LiveBoot::EnterScene(const std::string& name, int maxFrames) {
    if (!WaitIdle()) return false;
    CommonUtil::EnterScene(name);
    return PumpUntil([&] { return engine::SceneManager::activeSceneName() == name; }, maxFrames);
}

// The position is taken once, so press and release hit the same point even if the press moves the
// control. No frame is run after the release: the caller pumps to see the effect. False means that
// the path was not found or the traffic did not settle.
bool LiveBoot::Click(std::string_view path) {
    if (!WaitIdle() || !ui_->Find(path)) return false;
    const engine::Vector2 at = ui_->CenterOf(path);
    ui_->PointerDown(at);
    if (!WaitIdle()) return false;
    ui_->PointerUp(at);
    return true;
}

bool LiveBoot::RestartServers() {
    server_.Stop();
    std::string error;
    // The options hold the ports of the first start, so the addresses the game already has stay
    // valid.
    if (!server_.Start(serverOptions_, &error)) {
        ADD_FAILURE() << "LiveBoot: the development servers did not start again: " << error;
        return false;
    }
    return true;
}

int LiveBoot::Posted(const std::string& eventName) { return PostsIn(world_->log(), eventName); }

std::string LiveBoot::Seen() const {
    std::string out = "server saw:";
    for (auto& r : server_.Requests()) out += " " + r.name;
    NetworkManagerC* net = NetworkManagerC::instance.get();
    // Before the game has made its network manager there are no link counters, and that part is
    // left out.
    if (net) {
        out += " | client sent " + std::to_string(net->client().bytesSent()) + " server got " +
               std::to_string(server_.gameBytesIn()) + " server sent " + std::to_string(server_.gameBytesOut()) +
               " client got " + std::to_string(net->client().bytesReceived()) + " connected " +
               std::to_string(net->client().IsConnected());
    }
    out += " | http in flight " + std::to_string(http_->inFlight()) + ", scene " +
           engine::SceneManager::activeSceneName();
    return out;
}

}  // namespace swish::testing

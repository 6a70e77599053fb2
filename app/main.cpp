// swish: the game's executable. Chooses headless or window, loads the start scene and runs the
// frame loop until a limit, a quit request or Ctrl-C.
#include "app/engine_setup.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/platform/notifications.h"
#include "engine/render/register.h"
#include "engine/log/log.h"
#include "src/gamevs/vs_controller.h"

#include "engine/scene/data_paths.h"
#include "engine/scene/layers.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/view/screen_capture.h"
#include "src/common/random_util.h"
#include "src/common/common_util.h"
#include "src/common/game_links.h"
#include "src/config/const.h"
#include "src/config/custom_config.h"
#include "src/data/db_controller.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <functional>
#include <optional>

namespace {

// A signal handler may safely write little more than a volatile sig_atomic_t, so OnSignal just
// sets this flag. The frame loop reads it between steps, which lets the current frame finish and
// the normal shutdown run.
volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

// The optional fields tell "not given" from a real value: --frames 0 and --seed 0 both count as
// given. In the plain strings, empty means not given.
struct Options {
    bool headless = false;
    bool fast = false;
    std::string scene;
    std::string enter;
    std::optional<int32_t> level;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::optional<std::string> dataDir;
    std::string content;
    std::string logLevel = "info";
    std::optional<std::string> input;
    std::optional<std::string> screenshot;
    std::string webHost;
    std::optional<uint32_t> seed;
    std::optional<std::string> launchedFromNotification;
    std::string aimMeter;  // "Hold" or "Swipe"; empty: the build setting
};

// The start scene named in content/settings/build.json ("startScene").
std::string StartScene(const std::filesystem::path& content) {
    std::ifstream in(content / "settings" / "build.json");
    // A missing file falls back to "sample" silently; a file that is there but malformed is logged
    // below.
    if (!in) return "sample";
    try {
        auto j = nlohmann::json::parse(in);
        // An absent key gives "sample". A startScene that is not a string throws, and ends in the
        // handler below like a parse error.
        return j.value("startScene", std::string("sample"));
    } catch (const std::exception& e) {
        engine::Log::Error("swish: content/settings/build.json: {}", e.what());
        return "sample";
    }
}

// The game's screenshot requests (engine::ScreenCapture), saved right after each frame is drawn.
void InstallScreenshotRequests() {
    engine::ScreenCapture::SetSaver([](const std::filesystem::path& file) {
        // A failure to create the folder is not reported here; it shows in the result of
        // SaveScreenshot, which then has nowhere to write.
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        return engine::render::SaveScreenshot(file);
    });
    engine::Runtime::Get().AddPhaseHook(engine::Phase::Render, "screenshot requests",
                                        [] { engine::ScreenCapture::SavePending(); });
}

// --enter and --level: the game boots as usual; once the home scene is up and the scripts have
// started, `enter` runs once: the scene or level is entered the way the game enters it
// (CommonUtil::EnterScene or CommonUtil::EnterLevel, through the scripts).
void InstallHomeEntry(const std::string& what, std::function<void()> enter) {
    // Shared, so that every copy of the hook sees the same flag. Each call of InstallHomeEntry
    // makes its own, so --enter and --level each fire once and independently.
    auto entered = std::make_shared<bool>(false);
    // The hook stays installed for the whole run and tests its conditions at each frame end. The
    // flag is set before enter() is called, so a later return to the home scene does not enter
    // again.
    engine::Runtime::Get().AddPhaseHook(engine::Phase::FrameEnd, "enter from home", [what, enter, entered] {
        if (*entered || engine::SceneManager::activeSceneName() != swish::Const::SCENE_MENU) return;
        if (!swish::GameLinks::LuaReady()) return;
        *entered = true;
        engine::Log::Info("swish: entering {} from the home scene", what);
        enter();
    });
}

}  // namespace

// Exit codes: 0 for a normal stop, 1 when the start scene, the screenshot or its context fails, 2
// for a bad option value found after parsing, 3 when the saved game cannot be opened. Parse errors
// return the code CLI11 chooses.
int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"Swish: a 3D basketball shooting game"};
    cli.add_flag("--headless", o.headless, "Run without a window");
    cli.add_flag("--fast", o.fast, "Manual clock: frames of 1/target-fps as fast as possible (no real time)");
    cli.add_option("--scene", o.scene, "Start in this scene instead of the build's start scene (skips the boot)");
    cli.add_option("--enter", o.enter, "Boot, then enter this scene from the home scene as the game does");
    cli.add_option("--level", o.level, "Boot, then enter this campaign level code (n, or 1000 + n by night) from the home scene");
    cli.add_option("--frames", o.frames, "Stop after N frames");
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game-clock time");
    cli.add_option("--data-dir", o.dataDir, "Persistent data folder (default $SWISH_DATA_DIR or ~/.local/share/swish)");
    cli.add_option("--content", o.content, "Content folder (default: the repository's content/)");
    cli.add_option("--log-level", o.logLevel, "debug, info, warn, error or off");
    cli.add_option("--input", o.input, "Play an input script (docs/input-script.md)");
    cli.add_option("--web-host", o.webHost, "Web server base address (default $SWISH_WEB_HOST, else the build setting)");
    // Written straight into the controller's static field instead of Options, so nothing further
    // down has to pass it on.
    cli.add_option("--vs", swish::VsController::autoMatchMode, "Once signed in, ask the server for a match of this versus mode (9701 arcade, 9702 three-point, 9704 perimeter, 9708 time attack)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of frame N (--frames N, default 1) and exit");
    cli.add_option("--seed", o.seed, "Seed of every random draw (default: from the clock); with --fast and --input a run replays");
    cli.add_option("--launched-from-notification", o.launchedFromNotification,
                   "Start as if the player opened the game from the local notification of this title");
    cli.add_option("--aim-meter", o.aimMeter, "The aim meter: Hold or Swipe (default: the build setting)")
        ->check(CLI::IsMember({"Hold", "Swipe"}));
    // Returns from main on a parse error and also after --help, before any folder or file is
    // touched.
    CLI11_PARSE(cli, argc, argv);

    engine::LogLevel level;
    // `level` has no value until ParseLevel succeeds, so the failure path must return before
    // SetLevel.
    if (!engine::Log::ParseLevel(o.logLevel, level)) {
        engine::Log::Error("swish: unknown log level '{}' (use debug, info, warn, error or off)", o.logLevel);
        return 2;
    }
    engine::Log::SetLevel(level);

    // Must come before ContentPath() is read below, since the resource root and both settings
    // loads are built from it. A relative --content is taken from the current directory.
    if (!o.content.empty()) engine::DataPaths::SetContentPath(std::filesystem::absolute(o.content));
    engine::DataPaths::SetPersistentDataPath(engine::DataPaths::Resolve(o.dataDir));
    const auto& content = engine::DataPaths::ContentPath();
    engine::Resources::SetRoot(content / "resources");
    engine::ProjectSettings::Load(content / "settings");
    engine::PlayerPrefs::SetFile(engine::DataPaths::PersistentDataPath() / "prefs.json");
    swish::CustomConfig::Load(content / "settings");
    // After CustomConfig::Load, so the command line wins over the build setting. The option's
    // check has already rejected anything but Hold and Swipe.
    if (!o.aimMeter.empty())
        swish::CustomConfig::aimMeterType = o.aimMeter == "Swipe" ? swish::OpType::Swipe : swish::OpType::Hold;
    // --web-host beats SWISH_WEB_HOST, which beats the build setting. A variable that is set but
    // empty leaves the build setting in place.
    if (o.webHost.empty())
        if (const char* env = std::getenv("SWISH_WEB_HOST")) o.webHost = env;
    if (!o.webHost.empty() && !swish::CustomConfig::UseWebHost(o.webHost)) return 2;

    // One generator serves every random draw of the game: its seed replays a run.
    const uint32_t seed = o.seed ? *o.seed : swish_app::ClockSeed();
    swish::RandomUtil::Seed(seed);
    // Logged even when the clock chose it, so that the run can be repeated by passing the number
    // to --seed.
    engine::Log::Info("swish: seed {0}", seed);

    // The saved game before anything else: a second game on the same data folder leaves at once
    // (the reason is logged), before any window.
    if (!swish::DBController::Open(engine::DataPaths::PersistentDataPath())) return 3;

    // Types are registered before the Runtime exists, but modules install into the current
    // runtime, so its construction has to stand between these two calls.
    swish_app::RegisterAllTypes();
    engine::Runtime runtime;
    swish_app::InstallAllModules();
    swish_app::ConfigureAdsStandIn(std::getenv("SWISH_ADS"));
    // After the install, which starts the stand-ins fresh.
    engine::LocalNotifications::SetLaunchTitle(o.launchedFromNotification);

    // The picture is taken after the loop ends, so the frame limit picks the frame: --frames 5
    // captures the fifth, and no limit means the first.
    if (o.screenshot && !o.frames) o.frames = 1;
    // --screenshot needs a renderer even with --headless, so it still opens a window, a hidden
    // one.
    if (!o.headless || o.screenshot) {
        engine::render::WindowOptions wo;
        wo.hidden = o.screenshot.has_value();
        wo.allowOffscreen = o.screenshot.has_value();  // a screenshot needs no display
        // Having no window is fatal just for a screenshot; a normal run goes on without the render
        // module and without the screenshot hook.
        if (auto window = engine::render::TryOpenWindow(wo)) {
            engine::render::InstallRenderModule(std::move(window));
            InstallScreenshotRequests();
        } else if (o.screenshot) {
            engine::Log::Error("swish: --screenshot needs an OpenGL 3.3 context");
            return 1;
        } else if (!o.headless) {
            engine::Log::Info("swish: no display; running headless");
        }
    }
    if (o.input) {
        try {
            engine::InstallInputScript(engine::LoadInputScript(*o.input));
        } catch (const std::exception& e) {
            engine::Log::Error("swish: --input: {}", e.what());
            return 2;
        }
    }

    std::unique_ptr<engine::FrameClock> clock;
    if (o.fast) clock = std::make_unique<engine::ManualClock>();
    else clock = std::make_unique<engine::SteadyClock>();

    std::string scene = o.scene.empty() ? StartScene(content) : o.scene;
    // The hooks go in before the start scene loads and wait by themselves until the home scene is
    // up.
    if (!o.enter.empty()) InstallHomeEntry(o.enter, [scene = o.enter] { swish::CommonUtil::EnterScene(scene); });
    if (o.level)
        InstallHomeEntry("level " + std::to_string(*o.level), [code = *o.level] { swish::CommonUtil::EnterLevel(code); });
    engine::Log::Info("swish: data folder {}, content {}", engine::DataPaths::PersistentDataPath().string(),
                      content.string());
    if (!engine::SceneManager::LoadSceneNow(scene)) return 1;

    // Installed just before the loop: during the loading above, Ctrl-C still has its default
    // effect and ends the process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    engine::FrameLoop loop(runtime, *clock);
    // --seconds counts from here, not from the creation of the runtime.
    const double start = runtime.time().realtimeSinceStartup;
    int64_t frames = 0;
    while (!g_interrupted) {
        // Tested before the step, so --frames 0 runs no frame and --frames 3 steps at counts 0, 1
        // and 2.
        if (o.frames && frames >= *o.frames) break;
        // The small tolerance absorbs rounding in summed frame times: 0.9999999999 s already
        // satisfies --seconds 1, where an exact test would run one frame more.
        if (o.seconds && runtime.time().realtimeSinceStartup - start >= *o.seconds - 1e-9) break;
        // Counted before the step, so the frame in which Step asks to stop is in the logged total.
        ++frames;
        if (!loop.Step()) break;
    }
    int status = 0;
    // Taken while the runtime is still up. A failed save changes the exit status but does not skip
    // the shutdown below.
    if (o.screenshot && !engine::render::SaveScreenshot(*o.screenshot)) status = 1;
    runtime.Quit();
    // After Quit, so that preferences changed by quitting code still reach the file.
    engine::PlayerPrefs::Save();
    engine::Log::Info("swish: stopped after {} frames", frames);
    return status;
}

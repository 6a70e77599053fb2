/*
 * Signs the player in over HTTP once the game config has loaded, then fetches the mini-game state
 * and uploads a profile snapshot. Update waits for the config, InitAfterConfigLoaded opens the
 * data stores and starts Login, and a successful Login starts QueryUser and Snapshot side by side.
 * Replies are written into DataPlayer, whose uid the later requests use. A routine that has to
 * retry starts its delayed twin and ends, and the twin starts a fresh run after the wait.
 */
#include "src/network/profile_controller.h"

#include "src/common/event_controller.h"
#include "src/common/game_links.h"
#include "src/config/custom_config.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_dress.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/network/net_util.h"
#include "src/network/network_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace swish {
namespace {

constexpr double kWebRetrySeconds = 10;
constexpr double kSnapshotRetrySeconds = 60;
constexpr double kMaxBackoffSeconds = 300;

// Updates the caller's counter in place and returns the new wait: from 0 it gives 10, 20, 40, 80,
// 160, then 300, as 320 is over the cap. Setting the counter to 0 starts the series again.
double NextBackoff(double& current) {
    current = current <= 0 ? kWebRetrySeconds : std::min(kMaxBackoffSeconds, current * 2);
    return current;
}

struct MiniName {
    MiniGameMode mode;
    const char* name;
};
// The name is the suffix of the reply's keys: "lucky" is read from mini_time_lucky, play_num_lucky
// and mini_fail_days_lucky. It must match the server's spelling.
constexpr MiniName kMiniNames[] = {{MiniGameMode::LUCKY, "lucky"},
                                   {MiniGameMode::LONG, "long"},
                                   {MiniGameMode::PYRAMID, "pyramid"},
                                   {MiniGameMode::STAIR, "stair"},
                                   {MiniGameMode::DUNK, "dunk"}};

// "yyyy-MM-dd HH:mm:ss" exactly (a date alone, or missing leading zeros, is not taken).
std::optional<DateTime> ParseExact(const std::string& text) {
    // "2024-01-05 09:03:07" has 19 characters and goes on to Parse; "2024-1-5 9:03:07" has 16 and
    // is refused here.
    if (text.size() != 19) return std::nullopt;
    return DateTime::Parse(text);
}

std::shared_ptr<engine::HttpRequest> Get(engine::Object* owner, const std::string& url) {
    engine::HttpOptions opt;
    opt.owner = engine::Ref<engine::Object>(owner);
    return engine::HttpClient::Default().Get(url, {}, opt);
}

}  // namespace

// The deviceNow hook, when set, replaces the local clock for the snapshot timing.
DateTime ProfileController::Now() { return deviceNow ? deviceNow() : DateTime::NowLocal(); }

void ProfileController::Awake() {
    // The first controller stays. A later one destroys its own game object and leaves before it
    // can take over the instance.
    if (instance && instance.get() != this) {
        engine::Runtime::Get().Destroy(gameObject(), 0);
        return;
    }
    instance = this;
    engine::Runtime::Get().KeepAcrossLoads(gameObject());
    // Starts the 12-hour count of DoSnapshotIfNeed at launch instead of at the default time value.
    snapshotTime = Now();
}

void ProfileController::OnDestroy() {
    // A duplicate destroyed from Awake also comes through here and must not clear the pointer to
    // the controller that stays.
    if (instance.get() == this) instance = nullptr;
}

// Polls until the config is ready and does nothing after that. The configLoaded hook, when set,
// decides instead of OrvoGameConfig, whose instance may still be null.
void ProfileController::Update() {
    if (inited) return;
    const bool loaded = configLoaded ? configLoaded()
                                     : (OrvoGameConfig::instance && OrvoGameConfig::instance->FinishedLoad());
    if (loaded) InitAfterConfigLoaded();
}

void ProfileController::InitAfterConfigLoaded() {
    if (inited) return;
    engine::Log::Info("ProfileController.InitAfterConfigLoaded");
    // Set before the work starts, so a further call cannot open the stores or start Login a second
    // time. The stores come first because Login begins by reading the saved uid.
    inited = true;
    InitDataStores();  // makes the tables too, in the same commit
    StartRoutine(Login());
}

// Without an EventController the event goes straight to analytics, so an early failure is still
// recorded.
void ProfileController::LoginFailEvent(const std::string& type) {
    if (EventController::instance) EventController::instance->loginFail(type);
    else engine::Analytics::LogEvent("login_fail", {{"type", engine::Value(type)}});
}

engine::Routine ProfileController::LoginAfter(double delaySeconds) {
    if (delaySeconds > 0) co_await engine::WaitRealSeconds(delaySeconds);
    StartRoutine(Login());
}

// A request that fails outright is tried again after a fixed 10 seconds. A reply that arrives but
// cannot be used waits by loginBackoff_, which grows up to 300 seconds, so a server that keeps
// refusing is asked less and less often. Each failure path starts exactly one retry, and saved
// player data is touched only after all the checks.
engine::Routine ProfileController::Login() {
    DataPlayer& player = DataPlayer::getInstance();
    const std::string url = CustomConfig::homeUrl + "/login?uid=" + std::to_string(player.Uid()) +
                            "&ver=" + engine::PercentEncode(engine::Device::AppVersion()) +
                            "&did=" + engine::PercentEncode(engine::Device::UniqueId()) +
                            "&model=" + engine::PercentEncode(engine::Device::Model()) +
                            "&width=" + std::to_string(engine::Device::ScreenWidth()) +
                            "&height=" + std::to_string(engine::Device::ScreenHeight());
    // The uid is the account's only credential: it never goes to the log.
    engine::Log::Info("ProfileController.Login : {0}", RedactUrl(url));
    HttpInFlight inFlight;
    auto req = Get(this, url);
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    inFlight.Done();
    const engine::HttpResult& r = req->result();
    if (!r.ok()) {
        engine::Log::Warn("ProfileController.Login Web Error: {0}", r.ErrorText());
        StartRoutine(LoginAfter(kWebRetrySeconds));
        co_return;
    }
    engine::Log::Info("ProfileController.Login Received: {0} bytes", Trim(r.body).size());
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test catches.
    auto json = nlohmann::json::parse(r.body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::Warn("ProfileController.Login reply is not a JSON object");
        StartRoutine(LoginAfter(NextBackoff(loginBackoff_)));
        co_return;
    }
    if (!JsonHas(json, "ret")) {
        LoginFailEvent("login");
        StartRoutine(LoginAfter(NextBackoff(loginBackoff_)));
        co_return;
    }
    const int32_t ret = JsonInt(json, "ret");
    const int64_t uid = JsonInt64(json, "uid");
    if (ret != 0 || uid <= 0) {
        // A refusal, or a reply without a usable uid, must not overwrite the saved uid.
        engine::Log::Error("ProfileController.Login ret {0} uid valid {1}; retrying", ret, uid > 0);
        StartRoutine(LoginAfter(NextBackoff(loginBackoff_)));
        co_return;
    }
    loginBackoff_ = 0;
    loggedIn = true;
    player.setUid(uid);
    player.setDeviceId(JsonInt64(json, "did"));
    // These keys are optional. One that is missing leaves the player's present value as it is, and
    // the numeric ones count as on when above 0.
    if (JsonHas(json, "lver")) player.lastestVersion = JsonText(json, "lver");
    if (JsonHas(json, "fu")) player.isForceUpdate = JsonInt(json, "fu") > 0;
    if (JsonHas(json, "showrank")) player.isShowRank = JsonInt(json, "showrank") > 0;
    if (JsonHas(json, "pushls")) player.isPushLuckyShot = JsonInt(json, "pushls") > 0;
    if (JsonHas(json, "dunk")) player.isOpenDunk = JsonInt(json, "dunk") > 0;
    if (JsonHas(json, "promrate")) player.isPromRate = JsonInt(json, "promrate") > 0;
    // Both routines put the uid in their address, so they may start only after setUid.
    StartRoutine(QueryUser());
    StartRoutine(Snapshot());
    DataBooking::getInstance().UpdateUidAndDeviceId(player.Uid(), player.DeviceId());
}

engine::Routine ProfileController::QueryUserAfter(double delaySeconds) {
    if (delaySeconds > 0) co_await engine::WaitRealSeconds(delaySeconds);
    StartRoutine(QueryUser());
}

// Transport failures are retried after 10 seconds and statuses from 500 up with a growing wait.
// Lower statuses, errors such as 404 included, go on to the body checks, where a reply without a
// user object ends the routine and userInited is not set.
engine::Routine ProfileController::QueryUser() {
    DataPlayer& player = DataPlayer::getInstance();
    const std::string url = CustomConfig::homeUrl + "/queryuser?uid=" + std::to_string(player.Uid());
    engine::Log::Info("ProfileController.QueryUser : {0}", RedactUrl(url));
    HttpInFlight inFlight;
    auto req = Get(this, url);
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    inFlight.Done();
    const engine::HttpResult& r = req->result();
    if (r.transportFailed()) {
        engine::Log::Warn("ProfileController.QueryUser Web Error: {0}", r.ErrorText());
        StartRoutine(QueryUserAfter(kWebRetrySeconds));
        co_return;
    }
    if (r.status >= 500) {
        // A server fault is transient: without a retry the mini-games would stay shut all run.
        engine::Log::Warn("ProfileController.QueryUser Web Error: {0}; retrying", r.ErrorText());
        StartRoutine(QueryUserAfter(NextBackoff(queryBackoff_)));
        co_return;
    }
    engine::Log::Info("ProfileController.QueryUser Received: {0}", Trim(r.body));
    auto json = nlohmann::json::parse(r.body, nullptr, false);
    if (json.is_discarded()) co_return;
    // The order of the tests matters: looking up a key in a value that is not an object throws,
    // and looking up a missing one would insert a null entry.
    if (!json.is_object() || !json.contains("user") || !json["user"].is_object()) {
        engine::Log::Warn("ProfileController.QueryUser loginFail");
        LoginFailEvent("queryuser");
        co_return;
    }
    queryBackoff_ = 0;
    const auto& user = json["user"];
    for (const auto& m : kMiniNames) {
        const std::string n = m.name;
        // Written first so that a missing or malformed time leaves the maximum date and not a
        // value from before. The play count and fail days have no such reset and keep their old
        // value when absent.
        player.setMiniGameTime(m.mode, DateTime::Max());
        if (JsonHas(user, "mini_time_" + n)) {
            if (auto t = ParseExact(JsonText(user, "mini_time_" + n))) player.setMiniGameTime(m.mode, *t);
        }
        if (JsonHas(user, "play_num_" + n)) player.setMiniGameNum(m.mode, JsonInt(user, "play_num_" + n));
        if (JsonHas(user, "mini_fail_days_" + n))
            player.setMiniGameFailDays(m.mode, JsonInt(user, "mini_fail_days_" + n));
    }
    // Raised last, so code that waits for this flag finds the mini-game fields already filled.
    userInited = true;
}

engine::Routine ProfileController::SnapshotAfter(double delaySeconds) {
    if (delaySeconds > 0) co_await engine::WaitRealSeconds(delaySeconds);
    StartRoutine(Snapshot());
}

// Only a transport failure is retried, after 60 seconds; a reply with any status ends the routine.
// The retry is a new run, so it sends the gems, experience and dress as they are then, not those
// of the failed attempt.
engine::Routine ProfileController::Snapshot() {
    // Stamped when the upload starts, not when it succeeds, so DoSnapshotIfNeed does not start
    // another while this one is under way.
    snapshotTime = Now();
    DataPlayer& player = DataPlayer::getInstance();
    engine::FormFields form = {{"gem", std::to_string(player.NumGem())},
                               {"uname", player.Uname()},
                               {"exp", std::to_string(player.Exp())},
                               {"avatar", std::to_string(player.Avatar())},
                               {"dress", DataDress::getInstance().ToJsonStr()}};
    const std::string url = CustomConfig::homeUrl + "/snapshot?uid=" + std::to_string(player.Uid());
    engine::HttpOptions opt;
    opt.owner = engine::Ref<engine::Object>(this);
    HttpInFlight inFlight;
    auto req = engine::HttpClient::Default().PostForm(url, form, {}, opt);
    co_await std::static_pointer_cast<engine::AsyncOperation>(req);
    inFlight.Done();
    const engine::HttpResult& r = req->result();
    if (r.transportFailed()) {
        engine::Log::Warn("ProfileController.Snapshot Web Error: {0}", r.ErrorText());
        StartRoutine(SnapshotAfter(kSnapshotRetrySeconds));
        co_return;
    }
    engine::Log::Info("ProfileController.Snapshot Received: {0}", Trim(r.body));
}

// Uploads at once, whatever the time since the last snapshot, and restarts the 12-hour count.
void ProfileController::DoSnapshot() { StartRoutine(Snapshot()); }

void ProfileController::DoSnapshotIfNeed() {
    // Milliseconds to hours: 43,200,000 ms gives exactly 12.0, which is enough to upload. If the
    // clock was set back the result is negative and nothing is sent.
    const double hours = static_cast<double>(Now().ms - snapshotTime.ms) / 3600000.0;
    if (hours < 12.0) return;
    StartRoutine(Snapshot());
}

bool ProfileController::isFbLoggedIn() const {
    // Reads the instance pointer with a null test, so the answer is false while there is no player
    // object.
    auto* p = DataPlayer::instance.get();
    return p && !p->Fb().empty();
}

// The quoted names are the ones these members are exposed under, so they have to stay the same
// when a C++ member is renamed.
void ProfileController::Reflect(engine::ClassBuilder<ProfileController>& c) {
    c.staticField("instance", &ProfileController::instance)
        .field("loggedIn", &ProfileController::loggedIn)
        .field("userInited", &ProfileController::userInited)
        .field("lastPlayedLevel", &ProfileController::lastPlayedLevel)
        .method("isLoggedIn", &ProfileController::isLoggedIn)
        .method("isUserInited", &ProfileController::isUserInited)
        .method("isFbLoggedIn", &ProfileController::isFbLoggedIn)
        .method("DoSnapshot", &ProfileController::DoSnapshot)
        .method("DoSnapshotIfNeed", &ProfileController::DoSnapshotIfNeed);
}

}  // namespace swish

/*
 * Answers ad loads and shows from a script instead of a network. Loads and shows only queue
 * entries in one shared State, stamped with the frame they are due. AdsSdk::Tick counts the frame,
 * moves due entries into local lists and only then sets the units' flags and raises their events,
 * so no answer arrives inside the call that asked for it. Units register themselves in Live() for
 * as long as they exist. None of this is locked, so units belong on the thread that calls Tick.
 */
#include "engine/platform/ads.h"

#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>
#include <deque>

namespace engine {

namespace {
struct PendingLoad {
    AdUnit* unit;
    int dueFrame;
    AdFill fill;
};
struct PendingShow {
    AdUnit* unit;
    int dueFrame;          // frame of the opening (or failure)
    AdShowOutcome outcome;
    bool opened = false;
    double closeAt = 0;    // real time of the close, once opened
};
struct State {
    bool initialized = false;
    std::vector<std::function<void()>> initDone;
    AdFillMode mode = AdFillMode::Always;
    int modeFrames = 1;
    // The int is a delay in frames, counted from the Load that takes the entry.
    std::deque<std::pair<AdFill, int>> loadQueue;
    std::deque<AdShowOutcome> showQueue;
    AdShowOutcome defaultShow = AdShowOutcome::Earn;
    double showSeconds = 2;
    int frame = 0;
    std::vector<PendingLoad> loads;
    std::vector<PendingShow> shows;
    std::vector<std::pair<RewardedAd*, int>> notLoadedShows;
};
State& S() {
    static State s;
    return s;
}
double Now() { return Time::realtimeSinceStartupAsDouble(); }
// Units alive now: a handler may destroy a unit whose answer is due later in the same tick.
std::vector<AdUnit*>& Live() {
    static std::vector<AdUnit*> v;
    return v;
}
bool IsLive(const AdUnit* u) { return std::find(Live().begin(), Live().end(), u) != Live().end(); }
}  // namespace

void AdsSdk::Initialize(std::function<void()> done) {
    Log::Debug("AdsSdk.Initialize");
    S().initialized = true;
    if (done) S().initDone.push_back(std::move(done));
}
bool AdsSdk::initialized() { return S().initialized; }
void AdsSdk::SetFillMode(AdFillMode mode, int frames) {
    S().mode = mode;
    // Tick runs the init handlers before it scans the loads, so a delay of 0 would let a Load made
    // in such a handler be answered within the same tick.
    S().modeFrames = std::max(1, frames);
}
void AdsSdk::QueueLoad(AdFill fill, int frames) { S().loadQueue.emplace_back(fill, std::max(1, frames)); }
void AdsSdk::QueueShow(AdShowOutcome outcome) { S().showQueue.push_back(outcome); }
void AdsSdk::SetDefaultShow(AdShowOutcome outcome) { S().defaultShow = outcome; }
void AdsSdk::SetShowSeconds(double seconds) { S().showSeconds = std::max(0.0, seconds); }
bool AdsSdk::cardVisible() {
    // A show still waiting for its opening frame does not count as visible.
    for (auto& s : S().shows)
        if (s.opened) return true;
    return false;
}
int AdsSdk::frame() { return S().frame; }

// Live() lies outside State, so existing units stay registered.
void AdsSdk::Reset() { S() = State(); }

void AdsSdk::Tick() {
    State& s = S();
    ++s.frame;
    // Moved out first because a handler may call Initialize again; that callback then waits for
    // the next tick.
    auto initDone = std::move(s.initDone);
    s.initDone.clear();
    for (auto& fn : initDone) Guard("AdsSdk", "initialized", fn);

    // Each step takes its entries out first: handlers may load or show again.
    std::vector<PendingLoad> due;
    for (auto it = s.loads.begin(); it != s.loads.end();) {
        // A Load made in frame 10 with a delay of 3 is due in frame 13, so the third Tick after it
        // answers.
        if (it->dueFrame <= s.frame) {
            due.push_back(*it);
            it = s.loads.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) {
        AdUnit* u = d.unit;
        // The destructor purges State's lists but cannot reach this local copy, so a unit deleted
        // by an earlier handler must be caught here.
        if (!IsLive(u)) continue;
        // The flags change before the event is raised, so a handler can call Load again at once,
        // for instance to retry after "No fill".
        u->loading_ = false;
        if (d.fill == AdFill::Fill) {
            u->loaded_ = true;
            u->loaded.Raise();
        } else {
            u->loaded_ = false;
            u->failedToLoad.Raise(std::string("No fill"));
        }
    }

    auto notLoaded = std::move(s.notLoadedShows);
    s.notLoadedShows.clear();
    for (auto& [ad, f] : notLoaded)
        if (IsLive(ad)) ad->failedToShow.Raise(std::string("Ad is not ready"));

    std::vector<AdUnit*> opened;
    std::vector<PendingShow> finished;
    for (auto it = s.shows.begin(); it != s.shows.end();) {
        if (!it->opened && it->dueFrame <= s.frame) {
            if (it->outcome == AdShowOutcome::FailToShow) {
                finished.push_back(*it);
                it = s.shows.erase(it);
                continue;
            }
            it->opened = true;
            it->closeAt = Now() + s.showSeconds;
            opened.push_back(it->unit);
        }
        // Not an else branch: with showSeconds 0 a show opens and finishes in the same pass and
        // lands in both lists.
        if (it->opened && Now() >= it->closeAt) {
            finished.push_back(*it);
            it = s.shows.erase(it);
            continue;
        }
        ++it;
    }
    // Openings are raised before finishes, which keeps the order right for a show that is in both
    // lists.
    for (AdUnit* u : opened)
        if (IsLive(u)) u->Opened();
    for (auto& f : finished)
        if (IsLive(f.unit)) f.unit->Finished(f.outcome);
}

AdUnit::AdUnit(std::string unitId) : unitId_(std::move(unitId)) { Live().push_back(this); }

AdUnit::~AdUnit() {
    // Every list that holds this raw pointer has to be purged here, or a later Tick would use a
    // dead unit.
    std::erase(Live(), this);
    State& s = S();
    std::erase_if(s.loads, [this](const PendingLoad& p) { return p.unit == this; });
    std::erase_if(s.shows, [this](const PendingShow& p) { return p.unit == this; });
    std::erase_if(s.notLoadedShows, [this](const auto& p) { return static_cast<AdUnit*>(p.first) == this; });
}

void AdUnit::Load(const AdRequest& request) {
    State& s = S();
    // Stored even when the call is ignored below, so lastRequest() gives the newest request.
    request_ = request;
    if (loading_) return;  // one answer per load in flight
    loading_ = true;
    // Loading again gives up an ad that was ready; the unit is not loaded until the new answer
    // comes.
    loaded_ = false;
    PendingLoad p{this, 0, AdFill::Fill};
    if (!s.loadQueue.empty()) {
        p.fill = s.loadQueue.front().first;
        p.dueFrame = s.frame + s.loadQueue.front().second;
        s.loadQueue.pop_front();
    } else {
        p.fill = s.mode == AdFillMode::Never ? AdFill::NoFill : AdFill::Fill;
        // In AfterFrames mode with 5 frames, a Load in frame 20 is due in frame 25; the other
        // modes answer in frame 21.
        p.dueFrame = s.frame + (s.mode == AdFillMode::AfterFrames ? s.modeFrames : 1);
    }
    s.loads.push_back(p);
}

void AdUnit::StartShow(bool) {
    State& s = S();
    // The outcome is fixed when the show is requested, so a later SetDefaultShow does not change a
    // show already waiting.
    AdShowOutcome outcome = s.defaultShow;
    if (!s.showQueue.empty()) {
        outcome = s.showQueue.front();
        s.showQueue.pop_front();
    }
    s.shows.push_back(PendingShow{this, s.frame + 1, outcome});
}

BannerView::BannerView(std::string unitId, AdSize, AdPosition position)
    : AdUnit(std::move(unitId)), position_(position) {}

void InterstitialAd::Show() {
    if (!loaded_) {
        Log::Warn("InterstitialAd.Show: '{}' is not loaded", unitId_);
        return;
    }
    StartShow(true);
}
void InterstitialAd::Opened() {
    loaded_ = false;  // an ad is shown once
    opening.Raise();
}
void InterstitialAd::Finished(AdShowOutcome outcome) {
    // A failed show raises no event here, and since Opened never ran, the ad still counts as
    // loaded.
    if (outcome == AdShowOutcome::FailToShow) return;
    closed.Raise();
}

void RewardedAd::Show() {
    if (!loaded_) {
        // Takes nothing from the show queue, so the scripted outcome stays for the next show that
        // starts.
        S().notLoadedShows.emplace_back(this, S().frame);
        return;
    }
    StartShow(true);
}
void RewardedAd::Opened() {
    loaded_ = false;
    opening.Raise();
}
void RewardedAd::Finished(AdShowOutcome outcome) {
    if (outcome == AdShowOutcome::FailToShow) {
        failedToShow.Raise(std::string("Scripted failure to show"));
        return;
    }
    // The reward comes before the close, so a closed handler can already know whether it was
    // earned.
    if (outcome == AdShowOutcome::Earn) earnedReward.Raise(reward);
    closed.Raise();
}

}  // namespace engine

#pragma once
// Advertising SDK stand-in with the interface a mobile ads SDK has: banner, interstitial and
// rewarded units that load, report whether they are loaded, show, and raise events on the
// main thread in a later frame. What each load and show does is scripted: a queue of
// outcomes first, then the fill mode (always, never, after N frames). A show opens a
// full-screen card (the window draws "Advertisement" while AdsSdk::cardVisible()) that stays
// for showSeconds of real time before the reward and close events.
//
// Frames are counted by the Input phase hook that InstallPlatformModule adds.
#include "engine/core/event.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A load's answer.
enum class AdFill { Fill, NoFill };
// A show's answer: Earn = opening, earned reward, closed; Close = opening, closed;
// FailToShow = failed to show (the ad stays loaded).
enum class AdShowOutcome { Earn, Close, FailToShow };
enum class AdFillMode { Always, Never, AfterFrames };
enum class AdSize { Banner };
enum class AdPosition { Top, Bottom };

struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
    AdRequest& AddKeyword(std::string k) { keywords.push_back(std::move(k)); return *this; }
    AdRequest& AddExtra(std::string k, std::string v) { extras.emplace_back(std::move(k), std::move(v)); return *this; }
};

struct AdReward {
    std::string type = "reward";
    double amount = 1;
};

class AdUnit;

class AdsSdk {
public:
    // `done` runs on the main thread in the next frame. Loads work before it (as real SDKs allow).
    static void Initialize(std::function<void()> done = {});
    static bool initialized();

    // ---- scripting ----
    // Loads with no queued outcome: Always fills in 1 frame, Never fails in 1 frame with
    // "No fill", AfterFrames fills after `frames` frames.
    static void SetFillMode(AdFillMode mode, int frames = 1);
    // The next loads (any unit) take these in order; `frames` until the answer (at least 1).
    static void QueueLoad(AdFill fill, int frames = 1);
    // The next shows take these in order; afterwards the default (Earn).
    static void QueueShow(AdShowOutcome outcome);
    static void SetDefaultShow(AdShowOutcome outcome);
    // Real seconds the card stays up (2 by default; tests may use 0).
    static void SetShowSeconds(double seconds);

    static bool cardVisible();
    static int frame();  // frames counted since Reset
    // Advances one frame: answers due loads and steps shows (the phase hook calls it).
    static void Tick();
    // Drops pending work and scripting; called when the module is installed.
    static void Reset();

private:
    friend class AdUnit;
};

// What the three kinds of unit share.
class AdUnit {
public:
    explicit AdUnit(std::string unitId);
    virtual ~AdUnit();
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    const std::string& unitId() const { return unitId_; }
    void Load(const AdRequest& request);
    bool IsLoaded() const { return loaded_; }
    bool loading() const { return loading_; }
    const AdRequest& lastRequest() const { return request_; }

    Event<> loaded;
    Event<const std::string&> failedToLoad;  // the SDK's message

protected:
    friend class AdsSdk;
    virtual void Opened() {}
    virtual void Finished(AdShowOutcome outcome) {}
    void StartShow(bool fullScreen);
    std::string unitId_;
    AdRequest request_;
    bool loaded_ = false;
    bool loading_ = false;
};

class BannerView : public AdUnit {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    bool visible() const { return visible_; }
    AdPosition position() const { return position_; }
    Event<> opening;
    Event<> closed;

private:
    AdPosition position_;
    bool visible_ = true;  // a new banner shows once loaded unless hidden
};

class InterstitialAd : public AdUnit {
public:
    using AdUnit::AdUnit;
    // Shows when loaded (the ad is used up); otherwise logs and does nothing.
    void Show();
    Event<> opening;
    Event<> closed;

private:
    void Opened() override;
    void Finished(AdShowOutcome outcome) override;
};

class RewardedAd : public AdUnit {
public:
    using AdUnit::AdUnit;
    // Shows when loaded; otherwise raises failedToShow in the next frame.
    void Show();
    Event<> opening;
    Event<const std::string&> failedToShow;
    Event<const AdReward&> earnedReward;
    Event<> closed;
    AdReward reward;  // what earnedReward carries

private:
    void Opened() override;
    void Finished(AdShowOutcome outcome) override;
};

}  // namespace engine

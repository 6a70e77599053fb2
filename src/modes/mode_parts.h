#pragma once
// What the single-mode controllers share, written once. The mode controllers have no common
// base class: each holds these parts as members and passes its own values (its tag, its class
// name for the log lines, its revive limit and gift, its experience curve).
//
// - HelpKey: the player preference "<tag>HideHelp" whose non-zero value skips a start panel.
// - ScoreRecord: the best score shown as "RECORD - n", stored whenever a score beats it, with
//   the new-record fanfare once a game (only when a best existed before the game).
// - RewardedAdWatch: one press on a rewarded-advertisement button: the analytics events, the
//   earned-reward and closed handlers on the service's current advertisement object, and the
//   step 0.1 s of real time after the close that acts on the earned mark.
// - ReviveOffer: the revive panel of a game that ran out, the 20-gem revive, the advertisement
//   revive and the revive itself.
// - ModeEnd: the experience of a final score and the end of a game (the scene controller's
//   completion, the mode's achievements, the rate popup).
// - BonusRing, AimBonus: the two streak bonuses' counters and the ring's routines.
// Main thread only.
#include "src/config/enums.h"
#include "src/data/data_booking.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class BoxCollider;
class GameObject;
class RewardedAd;
class Text;
}  // namespace engine

namespace swish {

class GameController;

// Adds (on) or removes the owner's handler of an event: a controller's OnEnable and OnDisable
// share one list of what it hears.
template <class Event, class Owner, class Handler>
void Hook(Event& event, Owner* owner, Handler handler, bool on) {
    if (on) event.Add(owner, handler);
    else event.Remove(owner, handler);
}

struct HelpKey {
    // The tag of the modes that share this key pattern: "free" (9905), "mobile" (9911), else "arcade".
    static std::string TagOf(int32_t levelCode);
    static std::string Key(std::string_view tag) { return std::string(tag) + "HideHelp"; }
    // The key holds a non-zero value (absent counts as 0).
    static bool Hidden(std::string_view tag);
    // Stores 1 when the key does not hold 1, else 0.
    static void Toggle(std::string_view tag);
};

class ScoreRecord {
public:
    static constexpr const char* LABEL = "RECORD - ";

    int32_t lastRecord = 0;  // the best stored when the game started

    // lastRecord := the stored best of the code; the label reads "RECORD - " and it.
    void Reset(int32_t levelCode, engine::Text* label);
    // When score beats the stored best: the label follows it, the fanfare plays once a game
    // (record colour, pulse, new-record clip, GameController::hitRecord) when lastRecord > 0,
    // and the score is stored as the new best.
    void OnScore(GameController& gc, int32_t score, engine::Text* label);
    // The fanfare: record colour, a pulse of the label, the new-record clip, hitRecord set.
    static void HitNewRecord(GameController& gc, engine::Text* label);
};

class RewardedAdWatch {
public:
    // The advertisement object the handlers were last attached to; compared by nothing but
    // kept so that the handlers can be taken off it again while it is the current one.
    engine::RewardedAd* lastRewardedAd = nullptr;
    bool isRewardedAdFinished = false;  // the showing under way earned its reward
    bool showing = false;               // pressed and shown, not yet closed: a press again does nothing

    // One press: "reward_ad_touch" with tag; without a loaded advertisement "reward_ad_cant_watch"
    // and false. Otherwise the handlers go on the current object (once per object: they are
    // known by owner and name), it shows, and true. A press while its showing is under way is
    // ignored (false) and counts for nothing. `className` begins the handlers' log lines;
    // `closedLater(earned)` runs 0.1 s of real time after the close, then the mark is cleared.
    bool Press(engine::Component* owner, const std::string& className, const std::string& tag,
               std::function<void(bool earned)> closedLater);
    // Takes the handlers off the last object when it is still the service's current one (a
    // replaced object is never shown again; a destroyed owner's handlers are skipped anyway).
    void Detach(engine::Component* owner);
};

class ReviveOffer {
public:
    static constexpr int32_t GEM_PRICE = 20;

    struct Params {
        std::string className;  // begins the log lines ("ControllerArcade")
        std::string adTag;      // analytics tag of the advertisement revive ("arcade", "time")
        int32_t totalRevive;    // revives a game allows; 0 or less: no limit
        BookingEventType gemReason = BookingEventType::REVIVE_SINGLE;  // ledger reason of the gem revive
    };

    explicit ReviveOffer(Params p) : params(std::move(p)) {}
    Params params;
    RewardedAdWatch ad;

    // The game is over: isPlaying false; with the revives used up false (the caller ends the
    // game); otherwise the revive panel with the chances left, a rewarded advertisement is
    // requested, and true.
    bool Offer(GameController& gc, engine::GameObject* revivePanel, engine::GameObject* opNode);
    // The gem button: 20 gems (reason params.gemReason) with the note "<levelCode>_<revive number>"; when booked, revive()
    // runs and reviveGem grows by 20; refused, the panel stays. The click plays either way.
    void PressGem(GameController& gc, const std::function<void()>& revive);
    // The advertisement button: counts the press and shows the advertisement, or counts the
    // press that found none and shows the panel's loading tip; revive() runs after an earned close.
    void PressAd(engine::Component* owner, GameController& gc, engine::GameObject* revivePanel,
                 std::function<void()> revive);
    // reviveNum + 1, the panel hidden (the play controls back), isPlaying true.
    static void Revive(GameController& gc, engine::GameObject* revivePanel, engine::GameObject* opNode);
};

struct ModeEnd {
    // Below `knee` the whole part of score x factor; from it on the whole part of
    // ((score - knee) x factor) ^ 0.85, plus 300.
    static int32_t Exp(int32_t score, int32_t knee, double factor);
    // Hides the revive panel, writes expAdd, completes the game, posts the achievements with
    // their values and offers the rate popup when offerRate.
    static void Finish(GameController& gc, engine::GameObject* revivePanel, int32_t star, int32_t exp,
                       const std::vector<std::pair<AchieveType, int32_t>>& achievements, bool offerRate);
};

// The enlarged ring: `startCombo` clean goals in a row enlarge the ring (0 never), it lasts
// `throwsLimit` throws and goes back 0.5 s of game time after the last; clean goals do not count
// towards the next enlargement until it is back.
struct BonusRing {
    static constexpr float DELAY_SECONDS = 0.5f;  // game time

    int32_t combo = 0;    // clean goals in a row towards the enlargement
    bool active = false;  // the enlarged ring is in place (or, for some modes, being placed)
    int32_t throws = 0;   // throws made with the enlarged ring

    // A clean goal while the ring is normal counts; true when it reaches startCombo (above 0).
    bool CleanGoal(int32_t startCombo);
    // A throw with the enlarged ring; at the limit the clean-goal count restarts and true.
    bool CountThrow(int32_t throwsLimit);
    // Routines on owner: after the delay the ring (hidden while it moves) goes to originLocal +
    // offset at `scale`, `active` is set and the bonus clip plays; or it goes back to originLocal
    // at scale 1 with `active` cleared and `throws` 0.
    void StartGrow(engine::Component* owner, engine::GameObject* ring, engine::Vector3 originLocal,
                   engine::Vector3 offset, float scale);
    void StartReset(engine::Component* owner, engine::GameObject* ring, engine::Vector3 originLocal);
};

// The aim bonus: `startCombo` counted goals in a row start it (0 never); it lasts `throwsLimit`
// throws. In the arcade it has no effect beyond its notice.
struct AimBonus {
    int32_t combo = 0;    // counted goals in a row
    bool active = false;
    int32_t throws = 0;   // throws made during the bonus

    // One more counted goal; true (and active) when it reaches startCombo.
    bool Advance(int32_t startCombo);
    // A throw of the running bonus; at the limit it ends.
    void CountThrow(int32_t throwsLimit);
};

// Hides and shows an object so that its animation starts again from the beginning.
void ShowAfresh(engine::GameObject* obj);

// A throwing position: the spawn box's position plus, on each axis, a uniform random offset
// within half the box's extent (seeded by RandomUtil).
engine::Vector3 RandomPointIn(const engine::BoxCollider& box);

}  // namespace swish

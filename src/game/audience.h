#pragma once
// The crowd of a court.
//   AudienceSeat: one seat. It makes a random spectator from the configuration's templates,
//     chooses its level of detail from the main camera's distance (hidden within about 1.7 m
//     where the seat allows it, full detail within 10 m, medium within 20 m, coarse beyond) and
//     turns it towards the play, on a timer of 0.8 to 1.6 s of real time. The court's seats'
//     timers are counted down together before the Update calls (AudienceSeatTimers); a seat is
//     called only in the frame its timer runs out, at its own place among the Update calls.
//   AudiencePerson (+ AudiencePersonLod): one spectator with up to three models of rising detail,
//     made when a level is first shown, and a mood on a 2 x 3 grid (seated or standing x idle /
//     clap / cheer) that rises and falls with the local player's combo. Only full-detail
//     spectators test their mood, once every 1 to 2 s of real time; their timers are counted
//     with the seats', and a spectator is called only in the frame its timer runs out.
//   AudienceGroup, VsAudienceGroup: markers on a group of seats; the versus one carries the
//     lowest stake level that uses the group.
// Timers count unscaled time, so slow motion does not slow the crowd.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace engine {
class Animator;
class Transform;
class GameObject;
}  // namespace engine

namespace swish {

class AudiencePerson : public engine::Component {
public:
    // Seated 1..100, standing 101..200; None (0): no mood set yet (counts as standing at level 0).
    enum class AudiencePersonState : int32_t {
        None = 0, SitIdle = 1, SitTalk = 11, SitListen = 21, SitClap = 31, SitCheer = 41,
        StandIdle = 101, StandTalk = 111, StandListen = 121, StandClap = 131, StandCheer = 141
    };
    using State = AudiencePersonState;
    using Levels = std::vector<std::vector<State>>;
    static const Levels stateLevelsSit;    // level 0 idle / talk / listen, 1 clap, 2 cheer
    static const Levels stateLevelsStand;
    static constexpr int kTopLevel = 2;

    State state = State::None;
    std::vector<std::shared_ptr<engine::Template>> prefabs;  // model of detail level k + 1
    int32_t lodMin = 1, lodMax = 3;
    int32_t lod = 0;  // 1 once created; set through SetLod (only level 3 has its Update called)
    std::vector<engine::Ref<engine::GameObject>> objects;  // model instances, made on first use
    float updateStateCd = 1;     // real seconds to the next mood test
    float lastUpStateTime = 0;   // seconds since scene load of the last rise
    float lastDownStateTime = 0;  // of the last fall (recorded only)

    void SetState(State s);
    // Shows the model of a level (0 hides nothing here: the seat hides the spectator). A level
    // outside [lodMin, lodMax] logs an error and is clamped.
    void SetLod(int32_t level);
    void SetLodMin(int32_t level);
    void SetLodMax(int32_t level);
    void UpState();
    void DownState();
    static State RandState(bool seated, int level);
    static int StateLevel(State s);
    static bool isStateSit(State s) { return static_cast<int32_t>(s) >= 1 && static_cast<int32_t>(s) <= 100; }
    static bool isStateStand(State s) { return static_cast<int32_t>(s) >= 101 && static_cast<int32_t>(s) <= 200; }
    // The animator of the model shown now, or none.
    engine::Animator* GetAnimator() const;
    int32_t ModelCount() const { return static_cast<int32_t>(prefabs.size()); }

    // One mood test's outcome for a draw r in [0, 1] with the combo (-1: no scene controller) and
    // ramp = min(0.2 x seconds since the last rise, 1): +1 rise, -1 fall, 0 nothing.
    static int MoodChange(float r, int32_t combo, float ramp);
    // The combo the crowd follows: the versus controller's, else the single-player one's, else -1.
    static int32_t SceneCombo();
    // The crowd's own random draws (templates, moods, timers): a court's seats never shift the
    // draws of play, so a seeded run throws the same whatever crowd it shows.
    static std::mt19937& Random();
    static void SeedRandom(uint32_t seed) { Random().seed(seed); }
    static float Draw01();                       // uniform in [0, 1]
    static int32_t DrawInt(int32_t min, int32_t max);  // uniform in [min, max)

    void Awake() override;
    void Start() override;
    // Called in the frame its mood timer runs out.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<AudiencePerson>& c);

private:
    friend struct AudienceSeatTimers;
    void ShowModel(int32_t level);
    engine::GameObject* Model(int32_t level) const;
    // Its mood timer is counted (with the seats' timers, before the Update calls) while it has
    // started, is active and enabled and shows full detail: joins or leaves the counted ones.
    // A change before its place in this frame's Update pass counts as its own Update counted.
    void FollowMoodCount();
    void CountMood(int64_t frame, float unscaledDelta) {
        countedFrom_ = updateStateCd;
        countedFrame_ = frame;
        updateStateCd -= unscaledDelta;
        if (!(updateStateCd > 0)) SetUpdateCalls(true);
    }
    bool started_ = false;
    int32_t moodTimer_ = -1;     // index in AudienceSeatTimers::moods while counted
    int64_t countedFrame_ = -1;  // the frame its timer was last counted down in
    float countedFrom_ = 0;      // its timer before that count
};

// On a spectator model whose animator sits on a child object.
class AudiencePersonLod : public engine::Component {
public:
    engine::Ref<engine::GameObject> animatorObj;
    static void Reflect(engine::ClassBuilder<AudiencePersonLod>& c) {
        c.base<engine::Component>().field("animatorObj", &AudiencePersonLod::animatorObj);
    }
};

struct AudienceSeatTimers;

class AudienceSeat : public engine::Component {
public:
    bool isSit = true;           // false places a standing spectator
    int32_t lodMin = 1;          // 0 lets the seat hide its spectator next to the camera
    int32_t lodMax = 3;
    int32_t lod = 1;             // declared, not consulted
    bool hideChair = false;      // remove the chair at creation
    engine::Ref<engine::GameObject> chair;  // shown at full detail only
    engine::Ref<AudiencePerson> person;
    // Real seconds to the next seat update: counted by AudienceSeatTimers once the seat has
    // started, which gives it back here when the seat updates.
    float updateCd = 1;

    // Real seconds to its next update now.
    float TimerLeft() const;
    // The level for the main camera's distance, clamped to [lodMin, lodMax].
    int32_t CalLod() const;
    void SetLod(int32_t level);
    void MyUpdate() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<AudienceSeat>& c);

private:
    friend struct AudienceSeatTimers;
    void TurnTowardsPlay();
    // Turns the spectator to face along `away` (from the play to the seat, metres).
    void Face(AudiencePerson& p, const engine::Vector3& away);
    // Its world position (metres), read again only after the seat may have moved.
    engine::Vector3 Place() const;
    mutable engine::Vector3 place_;
    mutable uint64_t placeVersion_ = 0;  // the world version place_ was read at (0: never)
    AudienceSeatTimers* Timers() const;  // the array holding this seat's timer, if it holds one
    int32_t timer_ = -1;  // index in AudienceSeatTimers
    // The last turn worked out: while its inputs are the same to the bit and the spectator holds
    // what it gave, turning again would write nothing.
    struct LastTurn {
        engine::Vector3 away;
        engine::Quaternion parent;  // the spectator's parent's world rotation
        engine::Quaternion local;   // the spectator's local rotation after the turn
        bool parented = false;
        bool valid = false;
        engine::Ref<engine::Transform> of;  // the spectator's transform
        uint64_t version = 0;               // and its world version after the turn
    };
    LastTurn lastTurn_;
};

class AudienceGroup : public engine::Component {
public:
    static void Reflect(engine::ClassBuilder<AudienceGroup>& c) { c.base<engine::Component>(); }
};

class VsAudienceGroup : public engine::Component {
public:
    int32_t level = 0;  // the lowest versus stake level that uses this group
    static void Reflect(engine::ClassBuilder<VsAudienceGroup>& c) {
        c.base<engine::Component>().field("level", &VsAudienceGroup::level);
    }
};

}  // namespace swish

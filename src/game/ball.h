#pragma once
// Ball: the component on every basketball of a game scene. It judges its own throw from the
// ring's trigger zones ("trigger1" entered from above, "trigger2" through ring and net,
// "trigger3" the net's lower zone), its contacts and its flight; raises its result events with a
// fresh BallResultData each (the class-level event first, then the ball's own); fades out and
// returns itself to its thrower's pool by deactivating. It never creates or destroys objects.
#include "src/common/sound_controller.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/cached_component.h"
#include "engine/view/material.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Renderer;
class Rigidbody;
}  // namespace engine

namespace swish {

// The record of one result; every event call gets a new one built from the ball at that moment.
struct BallResultData {
    engine::Ref<engine::GameObject> ball;
    engine::Ref<engine::GameObject> ring;  // the ring that decided it, or none
    engine::Vector3 startPos;              // ball position at the release
    bool goal = false;                     // goaled at the time of the event
    float distance = 0;                    // metres from the ball to its ring when handed out
    float maxHeight = 0;                   // half the greatest height reached
    bool floored = false;
    bool clear = false;                    // no ring or board contact (a clean goal)
    bool special = false;
    bool moneyBall = false;                // always false from the ball; versus copies fill it in
    static void Reflect(engine::ClassBuilder<BallResultData>& c);
};

class Ball : public engine::Component {
public:
    // ---- scene values ----
    std::shared_ptr<engine::Material> standardMaterial;
    std::shared_ptr<engine::Material> fadeMaterial;

    // ---- state ----
    int32_t ballId = 0;      // given by the thrower at every hand-out (per thrower, from 1)
    bool thrown = false;
    bool floored = false;    // touched the floor once
    bool failed = false;     // final result marks: at most one is ever set
    bool goaled = false;
    bool special = false;    // property Special
    bool clear = true;       // no ring or board contact yet
    bool adpatedFollowCam = false;  // set by the adaptive camera once it adapted to this ball
    bool showBasektCam = false;     // the near-basket camera was requested this flight
    std::vector<engine::Ref<engine::GameObject>> passed1Rings;
    std::vector<engine::Ref<engine::GameObject>> passed2Rings;
    float delayTimer = 0;    // scaled seconds since the result (fade delay)
    engine::Color col = engine::Color::white();  // material colour; its alpha drives the fade
    float distance = 0;      // metres to the ring when last enabled or given a ring
    float maxHeight = 0;     // half the greatest height since last enabled
    float maxY = 0;          // greatest height since last enabled
    engine::Vector3 dstPos;  // target point of the current throw (written by the thrower)
    engine::Vector3 startPos;  // position at the release
    engine::Ref<engine::Rigidbody> thisRigidbody;
    int32_t siteIdx = 0, idxInSite = 0;
    engine::Ref<engine::GameObject> comboFire, comboTail;
    bool multiBasket = false;  // may score in several baskets

    engine::Event<> _OnThrow;
    engine::Event<BallResultData> _OnGoal;
    engine::Event<BallResultData> _OnFail;
    static inline engine::Event<> OnThrow;
    static inline engine::Event<BallResultData> OnGoal;
    static inline engine::Event<BallResultData> OnFail;

    // ---- operations ----
    void SetThrown();
    void SetGoaled(engine::GameObject* ring);
    void SetFailed(engine::GameObject* ring);
    void ResetBall();
    void EndShoot();   // drops every per-ball listener
    void FadeOut();    // one fade step
    void HideEffects();
    BallResultData buildResultData(engine::GameObject* ring) const;
    // One random clip of the set at volume min(speed, 15) * volMul * 0.125 (nothing for an empty set).
    void PlayRandomClip(const SoundController::Clips& clips, float volMul);

    engine::GameObject* Ring() const { return ring_.get(); }
    void SetRing(engine::GameObject* r);
    bool Special() const { return special; }
    void SetSpecial(bool s);
    bool Topped() const;  // more than 0.1 m below maxY
    float getDistance() const { return distance; }
    bool isPassed1(engine::GameObject* r) const;
    bool isPassed2(engine::GameObject* r) const;
    engine::GameObject* getRing() const;  // the first ring of the scene
    bool onlyOneBasket() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    // The first object the scene lists under the tag "ring".
    static engine::GameObject* FirstRing();

    static void Reflect(engine::ClassBuilder<Ball>& c);

private:
    engine::Routine disableCameraBasket(float sec);
    void ApplyColor();
    // Puts the ball's own copy of `shared` on its renderer, making the copy on first use.
    void UseOwnCopy(const std::shared_ptr<engine::Material>& shared, std::shared_ptr<engine::Material>& copy);
    float Height() const;
    void PlayContact(SoundController::Clips SoundController::*set, float volMul);

    engine::Ref<engine::GameObject> ring_;
    std::shared_ptr<engine::Material> standardCopy_, fadeCopy_;  // the renderer's own copies
    engine::CachedComponent<engine::Renderer> renderer_;  // a fade asks for it every frame
    // Rings whose falling-test miss this flight has raised (a multi-basket ball raises it once
    // per ring, not every frame of its fall).
    std::vector<engine::Ref<engine::GameObject>> lowMissRings_;
};

}  // namespace swish

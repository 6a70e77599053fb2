#pragma once
// The aim meter: the gauge that turns the touch into an aim error from -1 (far too short)
// through 0 (exact) to 1 (far too long). One meter object carries the facade AimMeter, which
// every caller talks to, and one concrete meter (AimMeterHold here, or AimMeterSwipe).
// The facade owns what both share: the comment thresholds with the perfect window, and the
// comment pop-ups. AimHintCd is the countdown ring of the dunk mechanic's aim window.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
class ParticleSystem;
}  // namespace engine

namespace swish {

class AimMeterHold;
class AimMeterSwipe;
class Shooter;

class AimMeter : public engine::Component {
public:
    using OpType = swish::OpType;  // Swipe 1, Hold 2

    std::vector<engine::Ref<engine::GameObject>> comments;  // pop-ups with the trigger "show"
    // Ascending thresholds; entry n/2 is the perfect window (rewritten at every start of aim),
    // entry n/2 + 1 the good window. At least three entries.
    std::vector<float> commentsErr;

    void SetIgnoreSide(bool ignore);
    float Error() const;
    void SetError(float e);
    bool Aiming() const;
    float PerfectErr() const;
    void SetPerfectErr(float p);
    bool isPerfect(float err) const { return PerfectErr() >= std::abs(err); }
    float GoodErr() const;
    void ResetStatus();
    void OnEndAim();
    engine::Vector3 ErrorOffset();
    float heightFactor() const;

    // The perfect window at that horizontal distance to the ring (metres).
    static float PerfectWindow(float diffDist);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<AimMeter>& c);

private:
    AimMeterHold* Hold() const;
    AimMeterSwipe* Swipe() const;
};

class AimMeterHold : public engine::Component {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> progress;  // fill 1 - |error|
    engine::Ref<engine::Image> mark;
    engine::Ref<engine::GameObject> perfectBar;
    engine::Ref<engine::GameObject> direIndicatorUp, direIndicatorDown;  // animator flag "anim"
    engine::Ref<engine::Text> title;          // hint while the meter waits for a touch
    engine::Ref<engine::Text> textSpeedMul;
    std::vector<engine::Ref<engine::ParticleSystem>> perfectParticles, goodParticles;
    bool aiming = false;
    float showTitleCd = -1;  // real seconds until the title shows; -1 while aiming
    float error = -1;
    float maxSpeed = 6;      // the error's rate at 0, per second
    float diffDist = 2;      // horizontal metres from the ball to the ring at the start of aim
    engine::Ref<Shooter> shooter;

    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnStartAim(engine::Vector3 dire);
    void OnEndAim();
    void OnThrow(int64_t uid);
    void OnFailAim();
    engine::Vector3 ErrorOffset();
    void ResetStatus();
    float maxSpeedMultiplier() const { return 1; }
    void updateError(float e);
    void SetTransparent(float alpha);
    // Error growth over dt real seconds from e at top rate m: m - (m - 1)|e| per second, capped at 1.
    static float Grow(float e, float m, float dt);

    AimMeter* facade() const { return GetComponent<AimMeter>(); }

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<AimMeterHold>& c);

private:
    int64_t LogUid() const;
    void SetFill(float f);
    void SetAnim(engine::GameObject* indicator, bool on);
    void ShowTitle(bool show);
    // Lays the mark over the part of the gauge a perfect aim fills (the current PerfectErr).
    void PlaceMark();
    bool listening_ = false;
    engine::Ref<Shooter> listenedShooter_;
};

class AimHintCd : public engine::Component {
public:
    engine::Ref<engine::Image> fillImage;
    float maxCdTime = 0;  // seconds
    float cdTime = 0;     // seconds remaining (real time)
    void ResetStatus(float maxCd) { maxCdTime = cdTime = maxCd; }
    void Update() override;
    static void Reflect(engine::ClassBuilder<AimHintCd>& c);
};

}  // namespace swish

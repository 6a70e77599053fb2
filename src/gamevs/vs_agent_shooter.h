#pragma once
// VsAgentShooter: throws for one opponent. It watches the opponent's thrower; when the thrower
// holds a new ball it waits a cool-down drawn from the distance to the ring (longer for strong
// opponents: shootSpeedMul), then throws through the same path a touch takes: startTouch, an aim
// error drawn around 0 with a spread that narrows as the winning power grows, endAim and the
// figure's shot. The cool-down counts on unscaled time but stands still while the game is
// frozen (time scale 0), the match forbids throws or play has not started (StartUp).
//
//   cool-down  t = 0.3 d^0.3 +- |N(0, shootSpeedStdDev)|, at least 0.5 s, at most 3 s, x shootSpeedMul
//   aim error  e = N(0, 0.1 (0.01 (1050 - P))^0.4)          (P = winning power, 0..1000)
//
// It also works out a launch force with a lateral offset (forceOffset), which the catch-up
// simulation of the participants reads as the size of a miss.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace swish {

class ControllerVsPlayer;
class Shooter;

class VsAgentShooter : public engine::Component {
public:
    static constexpr float MIN_COOLDOWN_SECONDS = 0.5f;
    static constexpr float MAX_COOLDOWN_SECONDS = 3.0f;
    static constexpr float NEAR_DISTANCE = 3.0f;  // metres: below it the near apex formula

    engine::Ref<ControllerVsPlayer> vsPlayer;
    engine::Ref<Shooter> shooter;
    bool haveBall = false;
    int32_t shootCdMs = 0;          // milliseconds left before the throw
    int32_t winingPower = 0;        // 0..1000
    engine::Vector3 shootForce;     // logged, read by nothing
    float shootSpeedMul = 1;
    float shootSpeedStdDev = 0.3f;
    float dotInterval = 0.05f;

    void InitShooter(ControllerVsPlayer* player, int32_t winingPwr);
    // The throw's error spread of a winning power.
    static float ErrorSpread(int32_t power);
    // The cool-down in seconds for a draw t (before the multiplier).
    static float CoolDown(float t);
    float forceOffset(engine::Vector3& force);
    float forceOffset(engine::Vector3& force, const engine::Vector3& ballPos);
    float shootForceOffsetX(const engine::Vector3& ballPos);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<VsAgentShooter>& c);

private:
    bool TakeBall();
    void CountDownAndThrow();
    float HorizontalDistance(const engine::Vector3& ball) const;
    engine::Vector3 RingPos() const;
    // The thrower's running number of the ball taken (a pooled ball comes back as the same
    // object with a new number, as a timed-out ball does).
    int32_t takenBallId_ = -1;
};

}  // namespace swish

/*
 * Runs one automatic throw per ball: each frame first settles whether a ball is in hand, then
 * ticks the wait and lets the ball go. The two steps share haveBall, takenBallId_ and shootCdMs:
 * the first sets the wait when a new ball turns up, the second spends it. The force and offset
 * calculation feeds shootForce and shootForceOffsetX, while the throw itself takes an aim error
 * drawn from winingPower. InitShooter comes first, since no ball is taken while shooter is empty.
 */
#include "src/gamevs/vs_agent_shooter.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_player.h"
#include "src/gamevs/game_vs_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace swish {

using engine::Vector3;

namespace {
constexpr float kFrozenScaledStep = 0.0001f;  // seconds: a scaled frame this short means frozen
constexpr int kFlipPercent = 40;              // share of offsets turned back at half size
}  // namespace

// A null player is accepted: shooter stays empty and TakeBall then turns each frame away.
// winingPwr is stored unclamped, and ErrorSpread needs it at 1050 or below.
void VsAgentShooter::InitShooter(ControllerVsPlayer* player, int32_t winingPwr) {
    vsPlayer = player;
    shooter = player ? player->shooter : engine::Ref<Shooter>();
    // The swipe meter's side-error switch goes here when the swipe meter exists.
    winingPower = winingPwr;
    engine::Log::Info("VsAgentShooter.InitShooter pwr {0}", winingPwr);
}

// Power 0 gives 0.1 x 10.5^0.4, about 0.256, and power 1000 gives 0.1 x 0.5^0.4, about 0.076.
// Above 1050 the base turns negative and the fractional exponent yields NaN.
float VsAgentShooter::ErrorSpread(int32_t power) {
    return 0.1f * std::pow(0.01f * (1050.0f - static_cast<float>(power)), 0.4f);
}

float VsAgentShooter::CoolDown(float t) { return t < MIN_COOLDOWN_SECONDS ? MIN_COOLDOWN_SECONDS : std::min(t, MAX_COOLDOWN_SECONDS); }

// Without a ring the world origin stands in, and distances are measured from there.
Vector3 VsAgentShooter::RingPos() const {
    engine::GameObject* ring = shooter ? shooter->Ring() : nullptr;
    return ring ? ring->transform()->position() : Vector3::zero();
}

float VsAgentShooter::HorizontalDistance(const Vector3& ball) const {
    const Vector3 r = RingPos();
    const float dx = ball.x - r.x, dz = ball.z - r.z;
    return std::sqrt(dx * dx + dz * dz);
}

void VsAgentShooter::Update() {
    if (!TakeBall()) return;
    CountDownAndThrow();
}

bool VsAgentShooter::TakeBall() {
    GameVsController* match = GameVsController::instance.get();
    // Nothing before play starts: a timed mode's first ball is in hand during its start delay.
    if (match && (!match->canShoot() || match->gameState == GameVsController::State::StartUp)) {
        engine::Log::Debug("VsAgentShooter.Update skip {0}", match->isSync ? "" : "NoConn");
        // haveBall and shootCdMs stay as they are, so a wait interrupted here goes on from where
        // it stopped.
        return false;
    }
    if (!shooter || !shooter->currentBall || shooter->isBallThrown) {
        engine::Log::Debug("VsAgentShooter.Update not haveBall");
        // Forgetting the ball makes the next one count as new even if it carries the same number.
        haveBall = false;
        return false;
    }
    const Ball* ball = shooter->currentBall->GetComponent<Ball>();
    const int32_t ballId = ball ? ball->ballId : -1;
    if (haveBall && ballId == takenBallId_) return true;
    haveBall = true;
    takenBallId_ = ballId;
    const Vector3 ballPos = shooter->currentBall->transform()->position();
    const float d = HorizontalDistance(ballPos);
    float r = RandomUtil::normalRandPositive(0, shootSpeedStdDev);
    if (RandomUtil::randHit(0.5f)) r = -r;
    const float t = 0.3f * std::pow(d, 0.3f) + r;
    // The limits apply before the multiplier, so a wait can exceed 3 s. At d = 7 the base is about
    // 0.54; a draw of -0.2 brings it to 0.34, which is raised to 0.5 and makes 500 ms at
    // multiplier 1.
    const float seconds = CoolDown(t) * shootSpeedMul;
    shootCdMs = static_cast<int32_t>(seconds * 1000);
    engine::Log::Info("VsAgentShooter.Update shootCd {0}", seconds);
    Vector3 force(1, 1, 1);
    const float offset = forceOffset(force, ballPos);
    engine::Log::Info("VsAgentShooter.Update force ({0}, {1}) offset {2}", force.x, force.y, offset);
    const float len = force.magnitude();
    const Vector3 u = len > 0.00001f ? force / len : Vector3::zero();
    shootForce = force + u * offset;
    return true;
}

void VsAgentShooter::CountDownAndThrow() {
    engine::Log::Debug("VsAgentShooter.Update deltaTime={0} unscaledDeltaTime={1}", engine::Time::deltaTime(),
                      engine::Time::unscaledDeltaTime());
    // After a throw the count is 0 or below, which keeps the same ball from being thrown twice
    // while the shooter still holds it.
    if (shootCdMs < 1) return;
    if (engine::Time::deltaTime() <= kFrozenScaledStep) return;
    // Whole milliseconds only: a 16.7 ms frame takes off 16.
    shootCdMs -= static_cast<int32_t>(engine::Time::unscaledDeltaTime() * 1000);
    engine::Log::Debug("VsAgentShooter.Update shootCdMs={0}", shootCdMs);
    if (shootCdMs > 0) return;
    const float e = RandomUtil::normalRand(0, ErrorSpread(winingPower));
    engine::Log::Info("VsAgentShooter.Update aimMeter error={0}", e);
    // shooter needs no check here because TakeBall has just found it with a ball in hand.
    shooter->startTouch();
    if (shooter->aimMeter) shooter->aimMeter->SetError(e);
    shooter->endAim();
    if (vsPlayer && vsPlayer->player) vsPlayer->player->StartShootBall();
}

float VsAgentShooter::forceOffset(Vector3& force) {
    const Vector3 ball = shooter && shooter->currentBall ? shooter->currentBall->transform()->position() : Vector3::zero();
    return forceOffset(force, ball);
}

float VsAgentShooter::forceOffset(Vector3& force, const Vector3& ball) {
    const float d = HorizontalDistance(ball);
    const int dots = shooter ? shooter->aimDotsNum : 0;
    float h = 0;
    if (d < NEAR_DISTANCE) {
        const float r = RandomUtil::normalRand(0, 0.5f);
        // a stays within 1.5 to 2.5 whatever the draw; b adds 0.1 per dot from the 19th on and is
        // capped at 1 from 28 dots.
        const float a = r < -0.5f ? 1.5f : std::min(r, 0.5f) + 2;
        const float b = dots >= 19 ? (dots - 18) * 0.1f : 0;
        h = d / 0.14f + a + std::min(b, 1.f);
        engine::Log::Info("VsAgentShooter Near ht {0}", h);
    } else {
        const float m = std::max(1.3f, 0.4f * d);
        // The floor of -0.8 leaves at least a fifth of m, so the apex stays above zero. At d = 5,
        // m is 2 and a factor of 0.1 gives 2.2.
        const float f = std::max(-0.8f, RandomUtil::normalRand(0, 0.1f));
        h = m + m * f;
        engine::Log::Info("VsAgentShooter ht {0} factor {1}", h, -f);
    }
    float mass = 1;
    if (shooter && shooter->currentBall)
        if (auto* rb = shooter->currentBall->GetComponent<engine::Rigidbody>()) mass = rb->mass;
    force = ShootHint::hintForce(ball, RingPos(), h) * mass;
    if (CommonUtil::HasAiShootOffset()) return CommonUtil::ConsumeAiShootOffset();
    // x is the share of the distance the aim dots leave uncovered: force.x 4, interval 0.05 and 10
    // dots reach 2 of 5 metres, so x = 0.6.
    const float x = std::clamp(1 - std::abs(force.x * dotInterval * static_cast<float>(dots)) / std::max(d, 0.0001f),
                               0.1f, 0.9f);
    float spread = std::clamp(std::sqrt(d) * std::pow(x, 1.4f) * 0.15f, 0.1f, 2.4f);
    // Applied after the clamp, so the spread can leave that range: the factor is 2 at power 0,
    // about 1.15 at 500 and about 0.32 from 900 up.
    spread *= 2 * std::pow(std::max(1000 - winingPower, 100) / 1000.f, 0.8f);
    const float v = RandomUtil::normalRandPositive(0, spread);
    engine::Log::Info("VsAgentShooter distHorizon {0}  stdDevFactor {1} offset {2}", d, spread, v);
    float o = std::abs(v);
    // Beyond 0.2 only half the excess counts: 0.6 becomes 0.4.
    if (o > 0.2f) o = 0.2f + (o - 0.2f) * 0.5f;
    float offset = v > 0 ? o : -o;
    std::uniform_int_distribution<int> pct(0, 99);
    // 40 of the 100 equally likely values turn the offset round: 0.4 becomes -0.2.
    if (pct(RandomUtil::Generator()) < kFlipPercent) offset *= -0.5f;
    return offset;
}

float VsAgentShooter::shootForceOffsetX(const Vector3& ballPos) {
    Vector3 force(1, 1, 1);
    const float o = forceOffset(force, ballPos);
    return o * force.x;
}

void VsAgentShooter::OnDisable() { engine::Log::Info("VsAgentShooter.OnDisable"); }
void VsAgentShooter::OnDestroy() { engine::Log::Info("VsAgentShooter.OnDestroy"); }

void VsAgentShooter::Reflect(engine::ClassBuilder<VsAgentShooter>& c) {
    using A = VsAgentShooter;
    c.base<engine::Component>()
        .field("vsPlayer", &A::vsPlayer)
        .field("shooter", &A::shooter)
        .field("haveBall", &A::haveBall)
        .field("shootCdMs", &A::shootCdMs)
        .field("winingPower", &A::winingPower)
        .field("shootForce", &A::shootForce)
        .field("shootSpeedMul", &A::shootSpeedMul)
        .field("shootSpeedStdDev", &A::shootSpeedStdDev)
        .field("dotInterval", &A::dotInterval)
        .method("InitShooter", &A::InitShooter)
        .method("shootForceOffsetX", &A::shootForceOffsetX)
        .staticMethod("ErrorSpread", &A::ErrorSpread);
}

}  // namespace swish

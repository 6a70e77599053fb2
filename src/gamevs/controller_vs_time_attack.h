#pragma once
// ControllerVsTimeAttack: the time-attack versus mode (9708, scene "gameVsTimeAttack"), a 90 s
// race on one shared court (controller_vs_timed.h has the clock, leader and reports it shares
// with the three-point race). Every participant throws from the same 24 sites in the same order,
// three balls per site, the third a money ball; points grow with consecutive goals
// (controller_vs_time_attack_player.h). It ends only by the clock. Beside the shared parts it
// keeps the two-player score bar, the shot counters and the poles' score boards current, and its
// tick quickens from every 1.2 s to every 0.2 s over the match.
//
// Sites, drawn once per match when the controller is made: 39 candidates on six half-arcs
// a = 0..5 of radius 2.7 + 1.1 a about (1, 0, 0), 4 + a points each (even arcs from 0 to 180
// degrees; odd arcs from c = 288 / (pi r) degrees, the angle of an arc 1.6 long, to 180 - c);
// the first site one of the first 14 candidates; each next one drawn among the remaining
// candidates within the first radius of 4, 5, .. 13 of the last that holds any, else among all.
#include "src/gamevs/controller_vs_timed.h"

#include "engine/core/math/math.h"

#include <vector>

namespace engine {
class Text;
}

namespace swish {

class ControllerVsTimeAttackPlayer;
class VsScoresPk;

class ControllerVsTimeAttack : public ControllerVsTimed {
public:
    static constexpr int32_t NUM_PER_SITE = 3;
    static constexpr int32_t SITE_COUNT = 24;
    static constexpr int32_t FIRST_SITE_CANDIDATES = 14;
    static constexpr float TICK_FASTEST_SECONDS = 0.2f;

    static inline engine::Ref<ControllerVsTimeAttack> instance;

    float timeLimit = 90;  // seconds
    std::vector<engine::Vector3> ballSeqPosArr;  // this match's sites
    engine::Ref<VsScoresPk> scoresPk;
    engine::Ref<engine::GameObject> tipTimeUp;
    engine::Ref<engine::Text> shotNumMe, shotNumOp;
    engine::Ref<ControllerVsTimeAttackPlayer> playerMe;

    // The 39 candidate points in arc order.
    static std::vector<engine::Vector3> CandidateSites();
    // Draws the 24 sites of a match.
    void NextBallSeq();
    float TimeLimit() const override { return timeLimit; }
    // Site ballSeqIdx, the index clamped to the sites.
    engine::Vector3 getBallSeqPos(int32_t ballSeqIdx) const;
    // A participant threw its ball idx (0-based): its shot counter shows idx + 1.
    void BallThrow(int64_t uid, int32_t idx);
    void UpdatePoleScore(int64_t uid);
    void OnReplacePole(int64_t uid) override;

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerVsTimeAttack>& c);

protected:
    const char* LogName() const override { return "ControllerVsTimeAttack"; }
    ControllerVsRackPlayer* LocalFromScene() const override;
    void Tick(float unscaled, float scaled) override;
    void OnTimeUp() override;
    void OnGraceStep() override;
    void OnBallResolved(int64_t uid) override;

private:
    void UpdateScoreBar(int64_t uid);
};

}  // namespace swish

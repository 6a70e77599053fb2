#pragma once
// Seams: stand-ins for the dunk mode and the reverse mode, enough to play the dunker and the
// reverse thrower in their court scenes until the single-player modes bring the real
// controllers. Delete them with those.
//
// DunkStandIn plays the dunk mode's calling order, dunk after dunk: ResetDunk; spawnBall(an
// angle of the dunk's configuration row); StartDunk(id); ... _OnDunkFinish; then one replay per
// camera (DUNK_SIDE, DUNK_BEHIND, DUNK_UNDER_BOARD): Recap(type), StartDunk(id), ...
// _OnDunkFinish; then the time scale back to 1, a still-flying replay ball marked missed, EndRecap.
//
// ReverseStandIn asks the reverse thrower for a ball at `ballPosition` and, `nextBallDelay` real
// seconds after each result, for the next.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace swish {

class BasketballPlayer;
class Dunker;
class ReverseShooter;
struct BallResultData;

class DunkStandIn : public engine::Component {
public:
    engine::Ref<BasketballPlayer> player;
    std::vector<int32_t> dunkIds{203, 201, 205};  // played in turn
    float replayDelay = 1.0f;                     // real seconds between the dunk and each replay
    int32_t dunks = 0, goals = 0, replays = 0;

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<DunkStandIn>& c);

private:
    void OnFinish();
    engine::Routine Play();
    engine::Routine WaitFinish();
    engine::Ref<Dunker> dunker_;
    int32_t finished_ = 0;
};

class ReverseStandIn : public engine::Component {
public:
    engine::Vector3 ballPosition{8, 1.2f, 0};
    float nextBallDelay = 1.0f;  // real seconds after a result
    int32_t throws = 0, goals = 0;

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ReverseStandIn>& c);

private:
    void OnGoal(BallResultData r);
    void OnFail(BallResultData r);
    engine::Routine NextBall();
    engine::Ref<ReverseShooter> shooter_;
};

}  // namespace swish

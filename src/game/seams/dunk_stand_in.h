#pragma once
// Seam: a stand-in for the dunk mode, enough to play the dunker in its court scene until the dunk
// mode brings the real controller. Delete it with that.
//
// DunkStandIn plays the dunk mode's calling order, dunk after dunk: ResetDunk; spawnBall(an
// angle of the dunk's configuration row); StartDunk(id); ... _OnDunkFinish; then one replay per
// camera (DUNK_SIDE, DUNK_BEHIND, DUNK_UNDER_BOARD): Recap(type), StartDunk(id), ...
// _OnDunkFinish; then the time scale back to 1, a still-flying replay ball marked missed, EndRecap.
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

}  // namespace swish

#pragma once
// Seam: a stand-in for the free-throw mode controller, enough to play the road of one throw in
// the court scene until the single-player modes issue brings the real ControllerFree. At start
// it binds the scene's figure to its thrower, frames the court, starts play and asks for a ball;
// after each result it waits `nextBallDelay` real seconds and asks for the next. It also plays
// the scene controller's part of the shot effects (the combo, the goal word, the clean-goal
// burst, the ball's fire). Delete it with the real mode and controller.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class BasketballPlayer;
class Shooter;
struct BallResultData;

class FreeThrowStandIn : public engine::Component {
public:
    engine::Ref<Shooter> shooter;
    engine::Ref<BasketballPlayer> player;
    engine::Vector3 ballPosition{6, 0, 0};  // where the free-throw balls are placed
    float nextBallDelay = 1.0f;             // real seconds after a result
    int32_t throws = 0, goals = 0, cleanGoals = 0;

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<FreeThrowStandIn>& c);

private:
    void OnAddBall(int64_t uid, engine::GameObject* ball);
    void OnThrow();
    void OnGoal(BallResultData r);
    void OnFail(BallResultData r);
    void AskBall();
    engine::Routine NextBall();
    void TurnGoalEffect(const BallResultData& r);
    void ShowResult(const BallResultData& r);

    engine::Ref<engine::GameObject> clearGoal_;  // this scene's copy of the clean-goal burst
    bool comboBall_ = false;                     // the combo was above 1 when the ball came
};

}  // namespace swish

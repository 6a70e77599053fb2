#pragma once
// Throws of the live-boot mode tests: the ball in the figure's hand, and a throw by touch
// released in the frame whose meter error lies nearest a value (0: a perfect aim; the edges
// miss; the figure releases the ball at its own moment when the touch is held on). The error
// moves by a whole step each frame, so the first frame past the value can be a "Good".
#include "tests/support/live_boot.h"

#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/testing/input_injector.h"

#include <gtest/gtest.h>

namespace swish::testing {

inline bool E2eBallInHand(LiveBoot& game, GameController& gc) {
    return game.PumpUntil([&] {
        BasketballPlayer* f = gc.player.get();
        Shooter* s = gc.shooter.get();
        return gc.isPlaying && f && f->ballInHand && f->ballInHand->activeSelf() && !f->shooting &&
               s->currentBall == f->ballInHand && !s->isBallThrown;
    }, 400);
}

// Frames until the ball has its result; true when it scored.
inline bool E2eThrow(LiveBoot& game, engine::testing::InputInjector& input, GameController& gc, float releaseAt) {
    if (!E2eBallInHand(game, gc)) {
        ADD_FAILURE() << "no ball in hand";
        return false;
    }
    Shooter* shooter = gc.shooter.get();
    int results = 0;
    bool goal = false;
    Ball::OnGoal.Add(&gc, "e2e", [&](BallResultData) { ++results, goal = true; });
    Ball::OnFail.Add(&gc, "e2e", [&](BallResultData) { ++results; });
    const engine::Vector2 sky(540, 1700);  // above the hoop, away from every button
    input.TouchDown(0, sky);
    float last = shooter->aimMeter->Error();
    game.PumpUntil([&] {
        const float err = shooter->aimMeter->Error(), step = err - last;
        last = err;
        return (step > 0 && err >= releaseAt - step / 2) || shooter->isBallThrown;
    }, 120);
    input.TouchUp(0, sky);
    game.PumpUntil([&] { return results > 0; }, 900);
    Ball::OnGoal.Remove(&gc, "e2e");
    Ball::OnFail.Remove(&gc, "e2e");
    return goal;
}

}  // namespace swish::testing

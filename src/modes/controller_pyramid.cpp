/*
 * Lays out a pyramid of boards and places the ball thrown at it. SceneStart builds the first rows
 * at once; NextRound schedules a whole new pyramid row by row, then the ball. OnBoardBuilt and
 * OnBoardShown keep each net still until its board is shown, and the ring of the top row becomes
 * the shooter's target. BallSpot takes its x from that target and PrepareBall freezes x, so the
 * ball stays in one plane.
 */
#include "src/modes/controller_pyramid.h"

#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float BALL_Y_MIN = 1, BALL_Y_MAX = 1.4f;
constexpr float FIRST_BOARD_SECONDS = 1.5f, BOARD_STEP_SECONDS = 0.5f;
constexpr float AIM_ERROR_STEP = 0.1f;

void SetNetSimulated(GameObject* ring, bool on) {
    if (!ring) return;
    for (auto* cloth : ring->GetComponentsInChildren<engine::Cloth>(true)) cloth->SetEnabled(on);
}
}  // namespace

// Uses x = 0 without a shooter or ring. The height is drawn anew on each call, so callers keep the
// result in newBallPos.
Vector3 ControllerPyramid::BallSpot(float depth) const {
    GameObject* target = shooter ? shooter->Ring() : nullptr;
    const float x = target ? target->transform()->position().x : 0;
    return {x, RandomIn(BALL_Y_MIN, BALL_Y_MAX), depth};
}

void ControllerPyramid::SceneStart() {
    for (int32_t r = 0; r < INIT_LEVEL; ++r)
        for (int32_t x = 0; x < INIT_LEVEL - r; ++x) BuildBoard(r, x);
    newBallPos = BallSpot(static_cast<float>(_distance));
    if (Shooter* s = shooter.get()) {
        s->newBallPosition = newBallPos;
        s->spawnBall(0, 0);
        s->camType = ShootCamPosType::LEFT;
    }
    PlayStartClip();
}

// From row 2 up, each row shifts half a board along z to sit centred on the one below. Row 3,
// board 1 gives up = 2: two boardOffset.y above boardPos2 and 2 * 0.5 + 1 = 2 boards along z.
Vector3 ControllerPyramid::BoardPosition(int32_t row, int32_t x) const {
    if (row == 0) return boardPos1 + Vector3(0, 0, static_cast<float>(x) * boardOffset.z);
    const float up = static_cast<float>(row - 1);
    return {boardPos2.x, boardPos2.y + up * boardOffset.y,
            boardPos2.z + up * 0.5f * boardOffset.z + static_cast<float>(x) * boardOffset.z};
}

void ControllerPyramid::OnBoardBuilt(GameObject* ring, int32_t row) {
    SetNetSimulated(ring, false);
    if (row == RowNum() - 1)
        if (Shooter* s = shooter.get()) s->SetRing(ring);
}

void ControllerPyramid::OnBoardShown(GameObject* ring) { SetNetSimulated(ring, true); }

void ControllerPyramid::NextRound(int32_t rows) {
    if (Shooter* s = shooter.get()) s->aimMeterMaxSpeedMultiplier = 1 + AIM_ERROR_STEP * static_cast<float>(stage);
    float delay = FIRST_BOARD_SECONDS;
    for (int32_t r = 0; r < rows; ++r) {
        // With three rows the delays are 1.5, 2 and 2.5 s, and the ball follows at 3 s. The last
        // argument runs 2, 1, 0: one less than the boards in the row.
        genBoard(delay, r, rows - 1 - r);
        delay += BOARD_STEP_SECONDS;
    }
    newBallPos = BallSpot(static_cast<float>(std::min(_distance, MAX_DEPTH)));
    spawnBall(delay);
}

void ControllerPyramid::OnThrowBallHook(bool on) {
    if (Shooter* s = shooter.get()) Hook(s->_OnThrowBall, this, &ControllerPyramid::OnThrowBall, on);
}

void ControllerPyramid::OnThrowBall(int64_t) {
    GameObject* ball = gc_ ? gc_->getCurrentBall() : nullptr;
    if (Ball* b = ball ? ball->GetComponent<Ball>() : nullptr) b->special = true;
}

// The ball flies in the plane of the pyramid.
void ControllerPyramid::PrepareBall(Ball& ball) {
    // The flag is OR-ed in so that constraints already set on the body survive.
    if (auto* body = ball.GetComponent<engine::Rigidbody>())
        body->constraints = static_cast<engine::RigidbodyConstraints>(static_cast<int>(body->constraints) |
                                                                      static_cast<int>(engine::RigidbodyConstraints::FreezePositionX));
}

void ControllerPyramid::Reflect(engine::ClassBuilder<ControllerPyramid>& c) {
    using F = ControllerPyramid;
    c.base<BoardMiniGame>()
        .field("boardPos1", &F::boardPos1)
        .field("boardPos2", &F::boardPos2)
        .field("boardOffset", &F::boardOffset)
        .method("OnThrowBall", &F::OnThrowBall);
}

}  // namespace swish

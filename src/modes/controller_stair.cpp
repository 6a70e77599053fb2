/*
 * Places the boards and the ball of the stair game and widens the camera view as the stair grows.
 * SceneStart sets the first ball spot and builds the opening rows without delay; NextRound moves
 * the spot and staggers the rows and the ball in time. Both set newBallPos before asking for
 * boards, because OnBoardBuilt aims the camera from it.
 */
#include "src/modes/controller_stair.h"

#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float STEP_METRES = 2.5f;   // spot x per distance step
constexpr float STEP_SECONDS = 0.5f;  // from the win to the new step; per row to the next ball
}  // namespace

void ControllerStair::SceneStart() {
    newBallPos = {boardPos0.x + STEP_METRES * static_cast<float>(_distance), RandomIn(2, 3), 0};
    if (Shooter* s = shooter.get()) {
        s->newBallPosition = newBallPos;
        s->spawnBall(0, 0);
    }
    for (int32_t r = 0; r < INIT_LEVEL; ++r) BuildBoard(r, 0);
    PlayStartClip();
}

Vector3 ControllerStair::BoardPosition(int32_t row, int32_t) const {
    return boardPos0 + boardOffset * static_cast<float>(row - 1);
}

// The camera keeps the whole stair and the ball in view.
void ControllerStair::OnBoardBuilt(GameObject* ring, int32_t row) {
    const float r = static_cast<float>(row);
    if (!viewExtendObjs.empty())
        if (GameObject* first = viewExtendObjs.front().get()) {
            Vector3 p = first->transform()->localPosition();
            // std::min moves the object towards lower x only, so a nearer row built later cannot
            // pull it back. With boardOffset.x at -1, row 3 asks for -3.6.
            p.x = std::min(p.x, 1.2f * boardOffset.x * r);
            first->transform()->SetLocalPosition(p);
        }
    // The offset only grows here: rows up to 3 ask for 0.5, row 4 for 1.5, row 5 for 2.5.
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get())
        cam->perspectiveCameraOffsetY = std::max(cam->perspectiveCameraOffsetY, row >= 4 ? r - 2.5f : 0.5f);
    std::vector<engine::Ref<GameObject>> inView{engine::Ref<GameObject>(ring)};
    inView.insert(inView.end(), viewExtendObjs.begin(), viewExtendObjs.end());
    AdaptiveCamera::AdaptCam({newBallPos.x + 0.5f * r, newBallPos.y, newBallPos.z}, inView, FRAME_MS);
}

void ControllerStair::NextRound(int32_t rows) {
    // The cap takes effect from distance 7, where 17.5 m is cut to 15.
    newBallPos = {boardPos0.x + std::min(STEP_METRES * static_cast<float>(_distance), MAX_SPOT_X), RandomIn(3, 4), 0};
    spawnBall(static_cast<float>(rows + 1) * STEP_SECONDS);
    genBoard(STEP_SECONDS, rows - 1);
}

void ControllerStair::Reflect(engine::ClassBuilder<ControllerStair>& c) {
    using F = ControllerStair;
    c.base<BoardMiniGame>()
        .field("boardPos0", &F::boardPos0)
        .field("boardOffset", &F::boardOffset)
        .field("viewExtendObjs", &F::viewExtendObjs);
}

}  // namespace swish

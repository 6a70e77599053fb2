#pragma once
// ReverseShooter: the thrower of the reverse game, in which the player moves the basket. Partly
// built: what the game camera and the single-player scene controller read and set of it (its ring
// and net, the waiting ball) and what the reverse mode drives (where the next ball goes, how many
// dots it draws, the request for a ball). The reverse-thrower issue completes it (placing, aiming
// and launching the ball while the player moves the basket); until then a request is only kept.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class ReverseShooter : public engine::Component {
public:
    engine::Ref<engine::GameObject> ring;         // the ring the balls fly at
    engine::Ref<engine::GameObject> currentBall;  // the waiting or last launched ball
    engine::Ref<engine::Cloth> net;               // the ring's net cloth, pushed by the balls
    engine::Vector3 newBallPosition;              // where the next ball is placed (world, m)
    bool isBallThrown = false;                    // the current ball has been launched
    int32_t aimDotsNum = 30;                      // dots of the predicted path
    bool needBall = false;                        // a ball was asked for and is not yet placed

    // The next ball is placed at newBallPosition on the next update (by the thrower to come).
    void spawnBall() {
        engine::Log::Info("ReverseShooter.spawnBall at {0}", newBallPosition);
        needBall = true;
    }

    static void Reflect(engine::ClassBuilder<ReverseShooter>& c) {
        c.base<engine::Component>()
            .field("ring", &ReverseShooter::ring)
            .field("currentBall", &ReverseShooter::currentBall)
            .field("net", &ReverseShooter::net)
            .field("newBallPosition", &ReverseShooter::newBallPosition)
            .field("isBallThrown", &ReverseShooter::isBallThrown)
            .field("aimDotsNum", &ReverseShooter::aimDotsNum)
            .field("needBall", &ReverseShooter::needBall)
            .method("spawnBall", &ReverseShooter::spawnBall);
    }
};

}  // namespace swish

#pragma once
// ReverseShooter: the thrower of the reverse game, in which the player moves the basket. Partly
// built: only what the game camera and the single-player scene controller read and set of it so
// far (its ring and net, the waiting ball). The reverse-thrower issue completes it.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/physics/cloth.h"

namespace engine {
class GameObject;
}

namespace swish {

class ReverseShooter : public engine::Component {
public:
    engine::Ref<engine::GameObject> ring;         // the ring the balls fly at
    engine::Ref<engine::GameObject> currentBall;  // the waiting or last launched ball
    engine::Ref<engine::Cloth> net;               // the ring's net cloth, pushed by the balls

    static void Reflect(engine::ClassBuilder<ReverseShooter>& c) {
        c.base<engine::Component>()
            .field("ring", &ReverseShooter::ring)
            .field("currentBall", &ReverseShooter::currentBall)
            .field("net", &ReverseShooter::net);
    }
};

}  // namespace swish

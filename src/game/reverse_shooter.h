#pragma once
// ReverseShooter: the reverse-mode thrower (the component of the scene object "ReverseShooter").
// Partly built: only the ring, net and ball in play that the single-player scene controller
// binds and reads; the reverse-mode issue builds the thrower itself.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/physics/cloth.h"

namespace engine {
class GameObject;
}

namespace swish {

class ReverseShooter : public engine::Component {
public:
    engine::Ref<engine::GameObject> ring;         // the ring of the current pole
    engine::Ref<engine::Cloth> net;               // its net cloth
    engine::Ref<engine::GameObject> currentBall;  // the ball waiting or last launched

    static void Reflect(engine::ClassBuilder<ReverseShooter>& c) {
        c.base<engine::Component>()
            .field("ring", &ReverseShooter::ring)
            .field("net", &ReverseShooter::net)
            .field("currentBall", &ReverseShooter::currentBall);
    }
};

}  // namespace swish

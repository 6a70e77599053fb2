#include "src/game/dunker.h"

#include "engine/core/game_object.h"
#include "engine/physics/cloth.h"

namespace swish {

void Dunker::Reflect(engine::ClassBuilder<Dunker>& c) {
    c.base<engine::Component>()
        .field("ring", &Dunker::ring)
        .field("currentBall", &Dunker::currentBall)
        .field("net", &Dunker::net)
        .field("BallPrefab", &Dunker::BallPrefab)
        .event("_OnAddBall", &Dunker::_OnAddBall)
        .field("state", &Dunker::state)
        .field("_recapCam", &Dunker::_recapCam)
        .property("IsRecap", &Dunker::IsRecap)
        .property("RecapCam", &Dunker::RecapCam)
        .staticField("instance", &Dunker::instance);
}

}  // namespace swish

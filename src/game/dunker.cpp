#include "src/game/dunker.h"

#include "engine/core/game_object.h"

namespace swish {

void Dunker::Reflect(engine::ClassBuilder<Dunker>& c) {
    c.base<engine::Component>()
        .field("ring", &Dunker::ring)
        .field("currentBall", &Dunker::currentBall)
        .field("state", &Dunker::state)
        .field("_recapCam", &Dunker::_recapCam)
        .property("IsRecap", &Dunker::IsRecap)
        .property("RecapCam", &Dunker::RecapCam)
        .staticField("instance", &Dunker::instance);
}

}  // namespace swish

#pragma once
// Dunker: the dunk mechanic (the component of the scene object "Dunker"). Partly built: only what
// the single-player scene controller reads and writes so far (ring and net, the ball in play,
// the ball template, the add-ball event and whether a dunk is being replayed); the dunk issue
// builds the mechanic itself.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/physics/cloth.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
}

namespace swish {

class Dunker : public engine::Component {
public:
    enum class DunkState : int32_t { INIT = 0, DUNK = 1, RECAP = 2, END = 3 };

    static inline engine::Ref<Dunker> instance;

    engine::Ref<engine::GameObject> ring;         // the ring of the current pole
    engine::Ref<engine::Cloth> net;               // its net cloth
    engine::Ref<engine::GameObject> currentBall;  // the ball in hand or last released
    std::shared_ptr<engine::Template> BallPrefab;  // the template of the next dunk ball
    DunkState dunkState = DunkState::INIT;

    // A dunk ball was put in the figure's hand (uid, ball).
    engine::Event<int64_t, engine::GameObject*> _OnAddBall;

    // A dunk is being replayed (state RECAP): its ball's results count for nothing.
    bool IsRecap() const { return dunkState == DunkState::RECAP; }

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }
    static void Reflect(engine::ClassBuilder<Dunker>& c) {
        c.base<engine::Component>()
            .staticField("instance", &Dunker::instance)
            .field("ring", &Dunker::ring)
            .field("net", &Dunker::net)
            .field("currentBall", &Dunker::currentBall)
            .field("BallPrefab", &Dunker::BallPrefab)
            .field("dunkState", &Dunker::dunkState)
            .event("_OnAddBall", &Dunker::_OnAddBall)
            .method("IsRecap", &Dunker::IsRecap);
    }
};

}  // namespace swish

#pragma once
// Dunker: the thrower of dunks (dunk contest, dunk mini-game, campaign dunk levels). Partly built:
// only what the game camera and the single-player scene controller read and set of it so far
// (the ring and its net, the ball of the current dunk, the next ball's template, the hand-out
// event and the replay camera). The dunk issue completes it.
#include "src/game/adaptive_camera.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class Cloth;
class GameObject;
}

namespace swish {

class Dunker : public engine::Component {
public:
    enum class DunkState : int32_t { INIT = 0, DUNK = 1, RECAP = 2, END = 3 };

    // The last created dunker; none once it is destroyed.
    static inline engine::Ref<Dunker> instance;

    engine::Ref<engine::GameObject> ring;         // the pole's ring
    engine::Ref<engine::GameObject> currentBall;  // the ball of the current dunk
    engine::Ref<engine::Cloth> net;               // the ring's net cloth, pushed by the balls
    std::shared_ptr<engine::Template> BallPrefab;  // the template of the next dunk ball
    engine::Event<int64_t, engine::GameObject*> _OnAddBall;  // a ball was handed out (uid, ball)
    DunkState state = DunkState::INIT;
    AdaptiveCamera::CamType _recapCam = AdaptiveCamera::CamType::DUNK_BEHIND;  // camera of the running replay

    bool IsRecap() const { return state == DunkState::RECAP; }
    AdaptiveCamera::CamType RecapCam() const { return _recapCam; }

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }
    static void Reflect(engine::ClassBuilder<Dunker>& c);
};

}  // namespace swish

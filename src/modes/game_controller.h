#pragma once
// Seam: the single-player scene controller, with only what the configuration reads of it (the
// campaign targets judge the running game). The single-player modes issue fills in the rest.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace swish {

class GameController : public engine::Component {
public:
    // The controller of the current scene; null outside single-player scenes.
    static inline engine::Ref<GameController> instance;

    int32_t _score = 0;    // the game score
    int32_t maxCombo = 0;  // longest run of consecutive goals
    int32_t numClear = 0;  // clean goals

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    static void Reflect(engine::ClassBuilder<GameController>& c) {
        c.base<engine::Component>()
            .field("_score", &GameController::_score)
            .field("maxCombo", &GameController::maxCombo)
            .field("numClear", &GameController::numClear)
            .staticField("instance", &GameController::instance);
    }
};

}  // namespace swish

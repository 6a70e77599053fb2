#pragma once
// LevelController: the campaign scene's round controller. For now only the live instance and
// the level being played, which the level rank panel reads; the campaign issue builds the rest.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace swish {

class LevelController : public engine::Component {
public:
    // The live campaign scene controller; null outside the campaign scene.
    static inline engine::Ref<LevelController> instance;

    int32_t _level = 0;  // the campaign level number being played

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    static void Reflect(engine::ClassBuilder<LevelController>& c) {
        c.base<engine::Component>()
            .staticField("instance", &LevelController::instance)
            .field("_level", &LevelController::_level);
    }
};

}  // namespace swish

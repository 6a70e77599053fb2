#pragma once
// EffectController: the persistent service that holds the game's shot-effect templates. Partly
// built: its instance and the clean-goal and combo bursts the single-player scene controller
// copies at scene start; the effects issue adds the ball fire and tail.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <memory>

namespace swish {

class EffectController : public engine::Component {
public:
    static inline engine::Ref<EffectController> instance;

    std::shared_ptr<engine::Template> clearGoalEffect;  // particle burst of a clean goal
    std::shared_ptr<engine::Template> comboEffect;      // particle burst of a combo

    // A second controller logs the singleton error and destroys itself; the first is kept
    // across scene loads.
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<EffectController>& c);
};

}  // namespace swish

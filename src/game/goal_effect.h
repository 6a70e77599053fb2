#pragma once
// GoalEffect: the sprite effect above the ring that shows the goal word, the miss word and the
// combo word, turned towards the direction the shot came from and sized by its distance. The
// words come from the configuration (goalSprites, missSprite, comboSprites); the scene controller
// decides when each plays. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class GoalEffect : public engine::Component {
public:
    engine::Ref<engine::GameObject> root;      // scaled by setScale
    engine::Ref<engine::GameObject> objGoal;   // holder of the goal word, mirrored by setAngle
    engine::Ref<engine::GameObject> objCombo;  // holder of the combo word, mirrored by setAngle
    engine::Ref<engine::GameObject> spGoal;    // sprite renderer and animator of the goal / miss word
    engine::Ref<engine::GameObject> spCombo;   // sprite renderer and animator of the combo word

    // Local yaw := -rad in degrees; the words are mirrored (scale x -1) when rad < -0.01.
    void setAngle(float rad);
    // Uniform local scale of root.
    void setScale(float s);
    // Goal word idx (0..2); nothing outside the configured words. Plays "Goal" from the start.
    void PlayGoal(int32_t idx);
    // The miss word; plays "Goal" from the start.
    void PlayMiss();
    // From num 2 on: combo word num - 2 (the last one for longer combos); plays "Combo".
    void PlayCombo(int32_t num);

    static void Reflect(engine::ClassBuilder<GoalEffect>& c);
};

}  // namespace swish

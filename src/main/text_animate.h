#pragma once
// TextAnimate: a floating text (such as the score just made) that appears over a ring, rises
// and switches its object off after `life` seconds. Versus participants set `shooter`, whose
// ring anchors the text.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace swish {

class Shooter;

class TextAnimate : public engine::Component {
public:
    static constexpr float RISE_PER_SPEED = 100;  // units per second per unit of speed

    engine::Ref<Shooter> shooter;  // the thrower whose ring anchors a versus text
    float speed = 1;
    float life = 1.2f;             // seconds of game time before it hides
    float timer = 0;

    void SetShooter(Shooter* s);

    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<TextAnimate>& c);

private:
    engine::Vector3 start_;
};

}  // namespace swish

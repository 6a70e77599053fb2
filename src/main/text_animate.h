#pragma once
// TextAnimate: a floating text (such as the score just made) that appears at the basket's screen
// point, rises and fades out, then switches its object off. The modes show it by enabling its
// object. The anchor is `pivot` + pivotOffset when a pivot is set, else the ring of the scene's
// single-player controller (GameController::getRing) or, without one, the ring of `shooter`
// (versus participants set it) + pivotOffset. With no ring at all the text stays where it is
// (logged as a warning).
//
// Each frame (scaled time): the text rises by 100 x speed units per second; once `timer` passes
// fadeDelay its alpha drops by fadeSpeed x 0.01 per frame (a per-frame step) and at 0.01 or
// less the object deactivates. Disabling restores the colour at alpha 1.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <optional>

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace swish {

class Shooter;

class TextAnimate : public engine::Component {
public:
    static constexpr float RISE_PER_SPEED = 100;  // units per second per unit of speed
    static constexpr float FADE_STEP = 0.01f;     // alpha per frame per unit of fadeSpeed
    static constexpr float GONE_ALPHA = 0.01f;
    static constexpr float ROTATE_RATE = 10;      // fraction of the way back per second

    engine::Ref<engine::Transform> pivot;   // anchor; none: the ring
    engine::Vector3 pivotOffset;            // world units
    bool rotate = false;                    // starts turned (0, 0, -179) and turns back
    float speed = 1;
    float fadeSpeed = 5;
    engine::Color color = engine::Color::white();  // the text colour found when enabled
    float timer = 0;                        // seconds of game time since enabled
    float fadeDelay = 0.4f;                 // seconds before the fade starts
    engine::Ref<Shooter> shooter;           // the thrower whose ring anchors a versus text

    void SetShooter(Shooter* s);
    // The world point the text appears over, or none.
    std::optional<engine::Vector3> Anchor() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<TextAnimate>& c);

private:
    engine::Text* TextOf() const;
};

}  // namespace swish

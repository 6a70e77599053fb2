#pragma once
// UIFader: slides the elements of a screen in or out one after another, each with a small
// overshoot, when the home screen changes. Entries are visited in array order for a fade-in and
// in reverse for a fade-out. Before an entry with a delay of its own the routine waits in real
// time (fade-in: that delay; fade-out: the next entry's delay, 0 for the last entry; a wait of
// 0 still lets a frame pass); entries without a delay follow at once. An element comes in along
// its direction from `hideOffset` (400 when 0) behind its resting place to 10 past it and back
// (0.3 s + 0.1 s), and goes out the reverse way (0.1 s + 0.3 s), on real time. The first call
// records each element's resting local position and hides it; calls are neither queued nor
// cancelled. After a fade-out the elements stay visible at their hidden positions.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

struct UIFaderObject {
    engine::Ref<engine::GameObject> obj;   // the element to slide; entries without one are skipped
    MoveDirection dire = MoveDirection::Forward;  // the element comes in along this direction
    float delay = 0;                       // seconds of real time tied to this element
    engine::Vector3 originLocalPos;        // resting local position, recorded on the first fade
    int32_t hideOffset = 0;                // distance of the hidden position; 0 means 400

    static void Reflect(engine::ClassBuilder<UIFaderObject>& c);
};

class UIFader : public engine::Component {
public:
    static constexpr int32_t DEFAULT_HIDE_OFFSET = 400;
    static constexpr float OVERSHOOT = 10;           // units past the resting place
    static constexpr float SLIDE_SECONDS = 0.3f;     // the long leg
    static constexpr float SETTLE_SECONDS = 0.1f;    // the short leg at the resting place
    static constexpr float MIN_DELAY = 0.0001f;      // smaller delays count as none

    std::vector<UIFaderObject> objs;  // in fade-in order
    bool isInited = false;

    void FadeIn() { Fade(true); }
    void FadeOut() { Fade(false); }
    // true: fade-in; false: fade-out.
    void Fade(bool order);

    // The hidden local position of an entry.
    static engine::Vector3 HiddenPosition(const UIFaderObject& o);

    static void Reflect(engine::ClassBuilder<UIFader>& c);

private:
    void Init();
    engine::Routine FadeRoutine(bool order);
    void Animate(const UIFaderObject& o, bool in);
};

}  // namespace swish

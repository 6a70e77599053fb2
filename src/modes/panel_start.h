#pragma once
// PanelStart: the start and help panel of a single mode: the best score with the three star
// thresholds of the configuration (stars reached, a mark on the slider for every threshold but
// the last not yet reached, the slider at best / top threshold), the rules or the bonus text,
// and the start button, or, opened as help from the pause panel, the resume button.
// GuideHand: the tutorial hand, whose animation runs at real-time speed in slow motion.
// Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/cached_component.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace swish {

class StarNode;

class PanelStart : public engine::Component {
public:
    engine::Ref<engine::GameObject> startBtn;    // shown when the panel opens
    engine::Ref<engine::GameObject> resumeBtn;   // shown only in the help form
    engine::Ref<engine::GameObject> toggleNode;  // the don't-show-again toggle; hidden in the help form
    engine::Ref<engine::Slider> scoreSlider;     // best / top threshold
    std::vector<engine::Ref<StarNode>> starGroup;  // the three stars
    std::shared_ptr<engine::Template> markTemplate;  // a threshold mark along the slider
    engine::Ref<engine::GameObject> starScoreMark0, starScoreMark1;  // the ends of the mark track
    engine::Ref<engine::Text> scoreText;
    bool showTutorial = true;  // the rules text; false: the bonus text
    engine::Ref<engine::Text> textButtonSwitch;
    engine::Ref<engine::Text> textTutorial, textBonus;

    void StartPlay();
    void Resume();
    void TouchSwitch();
    void RefreshTutorial();
    // The help form: start button hidden, resume button shown, toggle hidden. It stands also
    // when asked before the panel's first frame.
    void ShowWhenPause();

    void Start() override;
    static void Reflect(engine::ClassBuilder<PanelStart>& c);

private:
    void ShowThresholds(int32_t best);
    bool helpForm_ = false;
};

class GuideHand : public engine::Component {
public:
    // Animator speed 1 / time scale, 1 at time scale 0.
    void Update() override;
    static void Reflect(engine::ClassBuilder<GuideHand>& c) { c.base<engine::Component>(); }

private:
    engine::CachedComponent<engine::Animator> animator_;
};

}  // namespace swish

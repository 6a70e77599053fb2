/*
 * Fills the panel shown before a single-mode game and again as help during one. The best score
 * stored for the controller's level code drives the stars, the threshold marks and the slider,
 * while one flag selects the rules or the bonus text. Start does the filling once, and the buttons
 * hand over to the GameController or flip the text. ShowWhenPause may run before or after Start,
 * and helpForm_ carries its choice across. GuideHand is independent of the panel and only adjusts
 * its own animator.
 */
#include "src/modes/panel_start.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_best_score.h"
#include "src/main/status_widgets.h"
#include "src/modes/game_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;

void PanelStart::Start() {
    // When ShowWhenPause ran before the first frame, its button states must survive; without this
    // test the start button would come back in the help form.
    if (!helpForm_) {
        if (GameObject* b = startBtn.get()) b->SetActive(true);
        if (GameObject* b = resumeBtn.get()) b->SetActive(false);
    }
    GameController* gc = GameController::instance.get();
    // Without a controller there is no level code to look up, so the panel shows 0.
    const int32_t best = gc ? DataBestScore::getInstance().getBestScore(gc->levelCode) : 0;
    ShowThresholds(best);
    if (engine::Text* t = scoreText.get()) t->text = std::to_string(best);
    RefreshTutorial();
}

// A code without thresholds (or with a top threshold of 0) leaves stars, marks and slider.
void PanelStart::ShowThresholds(int32_t best) {
    GameController* gc = GameController::instance.get();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const SingleScoreConfig* row = gc && cfg ? cfg->getSingleScore(gc->levelCode) : nullptr;
    if (!row || row->scores.empty()) return;
    const std::vector<int32_t>& scores = row->scores;
    // Bounded by three stars, the thresholds and the star list, whichever is shortest. With
    // thresholds 10, 20, 40 and a best of 20, the first two stars are shown; the third is left as
    // it stands in the scene.
    for (std::size_t i = 0; i < 3 && i < scores.size() && i < starGroup.size(); ++i)
        if (best >= scores[i] && starGroup[i]) starGroup[i]->ShowStar();
    // The last threshold is the full length of the track, so the list is expected in ascending
    // order.
    const int32_t top = scores.back();
    // Keeps zero and negative divisors out of the ratios below; the stars are already done by
    // then.
    if (top <= 0) return;
    GameObject* m0 = starScoreMark0.get();
    GameObject* m1 = starScoreMark1.get();
    // The last threshold gets no mark because it is the end of the track itself. Marks are added
    // and never removed here, so a second call would put new ones on top of the old.
    for (std::size_t i = 0; i + 1 < scores.size() && markTemplate && m0 && m1; ++i) {
        if (best >= scores[i]) continue;
        engine::Transform* parent = m0->transform()->parent();
        GameObject* mark = engine::Instantiate(markTemplate, parent);
        if (!mark) continue;
        // With thresholds 10, 20, 40 and a best of 15, only 20 gets a mark, at 20 / 40 = 0.5,
        // halfway between the two ends.
        const float f = std::clamp(static_cast<float>(scores[i]) / static_cast<float>(top), 0.f, 1.f);
        // The mark is a sibling of starScoreMark0, so local positions can be mixed directly;
        // starScoreMark1 has to share that parent's space.
        const engine::Vector3 a = m0->transform()->localPosition(), b = m1->transform()->localPosition();
        mark->transform()->SetLocalPosition(a + (b - a) * f);
    }
    if (engine::Slider* s = scoreSlider.get()) s->SetValue(static_cast<float>(best) / static_cast<float>(top));
}

void PanelStart::StartPlay() {
    if (GameController* gc = GameController::instance.get()) gc->StartPlay();
}

// The panel hides itself even when there is no controller to notify.
void PanelStart::Resume() {
    helpForm_ = false;
    if (GameController* gc = GameController::instance.get()) gc->togglePause();
    gameObject()->SetActive(false);
}

void PanelStart::TouchSwitch() {
    showTutorial = !showTutorial;
    RefreshTutorial();
}

// The button names the text it would switch to, not the one on display: "BONUS" while the rules
// are visible. Start calls this too, so the showTutorial value set in the scene decides the first
// text.
void PanelStart::RefreshTutorial() {
    if (engine::Text* t = textButtonSwitch.get()) t->text = showTutorial ? "BONUS" : "RULES";
    if (engine::Text* t = textTutorial.get()) t->gameObject()->SetActive(showTutorial);
    if (engine::Text* t = textBonus.get()) t->gameObject()->SetActive(!showTutorial);
}

// The flag covers a Start still to come, and the direct switches cover a panel that has already
// started.
void PanelStart::ShowWhenPause() {
    helpForm_ = true;
    if (GameObject* b = startBtn.get()) b->SetActive(false);
    if (GameObject* b = resumeBtn.get()) b->SetActive(true);
    if (GameObject* t = toggleNode.get()) t->SetActive(false);
}

void PanelStart::Reflect(engine::ClassBuilder<PanelStart>& c) {
    c.base<engine::Component>()
        .field("startBtn", &PanelStart::startBtn)
        .field("resumeBtn", &PanelStart::resumeBtn)
        .field("toggleNode", &PanelStart::toggleNode)
        .field("scoreSlider", &PanelStart::scoreSlider)
        .field("starGroup", &PanelStart::starGroup)
        .field("markTemplate", &PanelStart::markTemplate)
        .field("starScoreMark0", &PanelStart::starScoreMark0)
        .field("starScoreMark1", &PanelStart::starScoreMark1)
        .field("scoreText", &PanelStart::scoreText)
        .field("showTutorial", &PanelStart::showTutorial)
        .field("textButtonSwitch", &PanelStart::textButtonSwitch)
        .field("textTutorial", &PanelStart::textTutorial)
        .field("textBonus", &PanelStart::textBonus)
        .method("StartPlay", &PanelStart::StartPlay)
        .method("Resume", &PanelStart::Resume)
        .method("TouchSwitch", &PanelStart::TouchSwitch)
        .method("RefreshTutorial", &PanelStart::RefreshTutorial)
        .method("ShowWhenPause", &PanelStart::ShowWhenPause);
}

// Cancels the time scale: at 0.25 the speed becomes 4, and 0.25 * 4 is normal pace again. It is
// recomputed every frame to follow changes of the scale, and a stopped clock takes the fixed value
// to avoid dividing by zero.
void GuideHand::Update() {
    engine::Animator* anim = animator_.Get(*this);
    if (!anim) return;
    const float scale = engine::Time::timeScale();
    anim->speed = scale > 0 ? 1.f / scale : 1.f;
}

}  // namespace swish

/*
 * Writes the revive and gem counts into the panel's texts and runs the countdown that hides the
 * advertisement tip. showTipAdLoading sets the countdown and Update lowers it; a reference that is
 * unset just skips its step.
 */
#include "src/modes/revive_panel_single.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

void RevivePanelSingle::SetNumLeft(int32_t num) {
    engine::Text* t = textNumLeft.get();
    if (!t) return;
    if (num < 0) {
        t->gameObject()->SetActive(false);
        return;
    }
    t->gameObject()->SetActive(true);
    // 0 reads "0 chance left", 1 "1 chance left", 2 "2 chances left".
    t->text = std::to_string(num) + " chance" + (num > 1 ? "s" : "") + " left";
}

void RevivePanelSingle::SetNumGem(int32_t num) {
    if (engine::Text* t = gemNum.get()) t->text = std::to_string(num);
}

void RevivePanelSingle::showTipAdLoading() {
    // The text comes back with the next SetNumLeft of 0 or more, not when the tip hides.
    if (engine::Text* t = textNumLeft.get()) t->gameObject()->SetActive(false);
    if (engine::GameObject* tip = tipAdLoading.get()) tip->SetActive(true);
    tipAdLoadingCdMs = TIP_MS;
}

void RevivePanelSingle::Start() { tipAdLoadingCdMs = 0; }

void RevivePanelSingle::Update() {
    // The cast drops fractions: a 16.7 ms frame takes off 16.
    if (tipAdLoadingCdMs >= 1) tipAdLoadingCdMs -= static_cast<int32_t>(engine::Time::deltaTime() * 1000);
    // Runs on every Update at 0, so a tip activated without the countdown is hidden again.
    if (tipAdLoadingCdMs <= 0)
        if (engine::GameObject* tip = tipAdLoading.get()) tip->SetActive(false);
}

void RevivePanelSingle::Reflect(engine::ClassBuilder<RevivePanelSingle>& c) {
    c.base<engine::Component>()
        .field("textNumLeft", &RevivePanelSingle::textNumLeft)
        .field("gemNum", &RevivePanelSingle::gemNum)
        .field("tipAdLoading", &RevivePanelSingle::tipAdLoading)
        .field("tipAdLoadingCdMs", &RevivePanelSingle::tipAdLoadingCdMs)
        .method("SetNumLeft", &RevivePanelSingle::SetNumLeft)
        .method("SetNumGem", &RevivePanelSingle::SetNumGem)
        .method("showTipAdLoading", &RevivePanelSingle::showTipAdLoading);
}

}  // namespace swish

/*
 * Plays out the result of a finished level. Show reads the base score, the total, the gem reward
 * and the first-pass mark from the level and game controllers, fills the texts at once and leaves
 * the rest to timed routines: one per star, a verdict sound for two or three stars, and the gift
 * bar. The panel has to be active before Show, because OnEnable puts the gem text back to 0 and
 * the rack statistics are filled only while visible.
 */
#include "src/levels/panel_level_complete.h"

#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/config_rows.h"
#include "src/levels/level_controller.h"
#include "src/levels/level_hud.h"
#include "src/modes/game_controller.h"
#include "src/modes/rack_stat_node.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

namespace {

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}


void PlaySound(const std::string& name) {
    if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName(name, 1);
}

}  // namespace

void PanelLevelComplete::Awake() {
    for (auto& s : stars) SetObjectActive(s, false);
    SetObjectActive(giftNode, false);
    SetObjectActive(giftCheck, false);
}

void PanelLevelComplete::OnEnable() {
    if (!enabledOnce_) {
        // Only the first enabling shows statNode for a dunk level; later ones leave it as it is.
        enabledOnce_ = true;
        if (IsDunkLevel()) SetObjectActive(statNode, true);
    }
    SetText(gemText, "0");
}

bool PanelLevelComplete::IsDunkLevel() const {
    const LevelController* lc = LevelController::instance.get();
    return lc && lc->isDunk();
}

void PanelLevelComplete::Show(int32_t star, const std::vector<RackStatData>& rackStats, int32_t comboBonus,
                              int32_t clearBonus, int32_t timeBonus) {
    engine::Log::Info("PanelLevelComplete.Show star={0}", star);
    _star = star;
    const LevelController* lc = LevelController::instance.get();
    const GameController* gc = GameController::instance.get();
    SetText(scoreText, std::to_string(lc ? lc->_baseScore : 0));
    SetText(scoreComboText, std::to_string(comboBonus));
    SetText(scoreClearText, std::to_string(clearBonus));
    SetText(scoreTimeText, std::to_string(timeBonus));
    SetText(scoreTotalText, std::to_string(gc ? gc->_score : 0));

    const bool dunk = IsDunkLevel();
    // A dunk level shows the scores and statNode together, so statNode moves to statTransL; other
    // levels use statTransR and start with the scores hidden.
    engine::Transform* anchor = (dunk ? statTransL : statTransR).get();
    if (statNode && anchor) statNode->transform()->SetPosition(anchor->position());
    SetObjectActive(scoresNode, dunk);
    SetObjectActive(rackStatNode, !dunk);
    if (rackStatNode && rackStatNode->activeInHierarchy())
        if (auto* node = rackStatNode->GetComponent<RackStatNode>()) node->InitWith(rackStats, gc ? gc->ballsNumPerRack : 0);

    for (int32_t i = 0; i < star; ++i) StartRoutine(StarAfter(i, firstStarDelay + starDelay * static_cast<float>(i)));
    // This is 0.2 s after the last star: if the delays were 0.5 and 0.4, three stars would give
    // 0.5 + 0.8 + 0.2 = 1.5 s. Below two stars the value goes unused.
    const float verdictAt = firstStarDelay + starDelay * static_cast<float>(star - 1) + 0.2f;
    if (star == 2) StartRoutine(SoundAfterReal("level/great", verdictAt));
    if (star == 3) StartRoutine(SoundAfterReal("level/exellent", verdictAt));
    SetText(gemText, "x" + std::to_string(lc ? lc->_gemReward : 0));
    // The gift bar waits one second per star, and only a first pass moves it.
    if (lc && lc->_firstPass) StartRoutine(GiftProgress(static_cast<float>(star)));
    SetObjectActive(buttonRestart, star < 1);
    SetObjectActive(buttonNext, star > 0);
}

engine::Routine PanelLevelComplete::StarAfter(int32_t index, float seconds) {
    co_await engine::WaitSeconds(seconds);
    // A star count beyond the scene's star objects ends here without a sound; an empty entry still
    // gets its sound.
    if (index >= static_cast<int32_t>(stars.size())) co_return;
    if (engine::GameObject* s = stars[static_cast<std::size_t>(index)].get()) {
        s->SetActive(true);
        if (auto* anim = s->GetComponent<engine::Animator>()) anim->Play("Appear", 0, 0);
    }
    PlaySound("star" + std::to_string(index + 1));
}

// The clip name is taken by value because the routine outlives the call: a reference to Show's
// temporary string would dangle after the wait.
engine::Routine PanelLevelComplete::SoundAfterReal(std::string clip, float seconds) {
    co_await engine::WaitRealSeconds(seconds);
    PlaySound(clip);
}

engine::Routine PanelLevelComplete::GiftProgress(float waitSeconds) {
    // Level and items are copied before the first wait, so nothing later depends on the controller
    // still being there.
    const LevelController* lc = LevelController::instance.get();
    const int32_t level = lc ? lc->_level : 0;
    std::vector<int32_t> items = lc ? lc->giftItems : std::vector<int32_t>{};
    SetObjectActive(giftNode, true);
    // Position in the cycle, from 1 to GIFT_CYCLE. If the cycle were 5, level 7 would give 2 and
    // fill the bar from 1/5 to 2/5, while level 10 would give 5 rather than 0 and complete it.
    int32_t p = level % GIFT_CYCLE;
    if (p == 0) p = GIFT_CYCLE;
    SetFill(giftProgress.get(), static_cast<float>(p - 1) / GIFT_CYCLE);
    SetText(giftText, std::to_string(p) + "/" + std::to_string(GIFT_CYCLE));
    co_await engine::WaitSeconds(waitSeconds);
    if (engine::Image* bar = giftProgress.get()) engine::Tween::FillAmount(bar, static_cast<float>(p) / GIFT_CYCLE, GIFT_FILL_SECONDS);
    co_await engine::WaitSeconds(GIFT_FILL_SECONDS);
    PlaySound("claim_reward");
    // Only the last level of a cycle opens the gift panel, and only with items to give; others
    // stop at the advanced bar.
    if (p != GIFT_CYCLE || items.empty()) co_return;
    SetObjectActive(giftCheck, true);
    RewardConfig reward;
    for (int32_t id : items) reward.rewardItems.push_back(RewardItemConfig::createItem(id, 1));
    if (UIController* ui = UIController::instance.get()) ui->CreateGiftPanel(reward);
}

void PanelLevelComplete::SwitchScoresNode() {
    if (IsDunkLevel() || !scoresNode) return;
    const bool a = scoresNode->activeInHierarchy();
    scoresNode->SetActive(!a);
    // Takes the state the scores had before the switch, so one of the two shows at a time.
    SetObjectActive(statNode, a);
}

void PanelLevelComplete::Reflect(engine::ClassBuilder<PanelLevelComplete>& c) {
    using P = PanelLevelComplete;
    c.base<engine::Component>()
        .field("buttonNext", &P::buttonNext)
        .field("buttonRestart", &P::buttonRestart)
        .field("stars", &P::stars)
        .field("_star", &P::_star)
        .field("rackStatNode", &P::rackStatNode)
        .field("statNode", &P::statNode)
        .field("scoresNode", &P::scoresNode)
        .field("scoreText", &P::scoreText)
        .field("scoreComboText", &P::scoreComboText)
        .field("scoreClearText", &P::scoreClearText)
        .field("scoreTimeText", &P::scoreTimeText)
        .field("scoreTotalText", &P::scoreTotalText)
        .field("gemText", &P::gemText)
        .field("giftNode", &P::giftNode)
        .field("giftCheck", &P::giftCheck)
        .field("giftProgress", &P::giftProgress)
        .field("giftText", &P::giftText)
        .field("statTransL", &P::statTransL)
        .field("statTransR", &P::statTransR)
        .field("firstStarDelay", &P::firstStarDelay)
        .field("starDelay", &P::starDelay)
        .method("SwitchScoresNode", &P::SwitchScoresNode);
}

}  // namespace swish

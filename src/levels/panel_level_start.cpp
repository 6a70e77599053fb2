/*
 * Builds the booster slots for a level and reports which of them the player switched on.
 * InitWithLevelCfg writes the level number, then RebuildSlots replaces the slot objects;
 * getActiveBoosters later reads the same _boosterItems, so its answer belongs to the last rebuild.
 * The panel in play shares the slot code but reaches it from Awake, and both classes put their
 * one-time set-up into FirstShown, which OnEnable runs once.
 */
#include "src/levels/panel_level_start.h"

#include "src/common/common_util.h"
#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"
#include "src/levels/level_booster.h"
#include "src/levels/level_controller.h"
#include "src/levels/level_start_targets.h"
#include "src/levels/panel_get_booster.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

bool PanelLevelStart::InitWithLevelCfg(const LevelConfig& cfg) {
    if (textLevel) textLevel->text = std::to_string(cfg.level);
    RebuildSlots(cfg);
    return true;
}

// Old slot objects and their references go first, so a second call for another level does not add
// to the first. A time-limited level gets the time booster in slot 0 and the dots booster in slot
// 1; any other level gets the dots booster alone in slot 0.
void PanelLevelStart::RebuildSlots(const LevelConfig& cfg) {
    CommonUtil::removeAllChildren(nodeBoosters.get());
    _boosterItems.clear();
    std::vector<int32_t> offered;
    if (cfg.isLimitTime()) offered.push_back(OrvoGameConfig::ITEM_ID_BOOSTER_TIME);
    offered.push_back(OrvoGameConfig::ITEM_ID_BOOSTER_DOTS);
    engine::Transform* parent = nodeBoosters ? nodeBoosters->transform() : nullptr;
    for (std::size_t i = 0; i < offered.size(); ++i) {
        engine::GameObject* obj = boosterTemplate ? engine::Instantiate(boosterTemplate, parent) : nullptr;
        auto* slot = obj ? obj->GetComponent<LevelBooster>() : nullptr;
        // Covers both a missing template and one without the component; the build stops here, and
        // _boosterItems keeps just the slots added before.
        if (!slot) {
            engine::Log::Error("PanelLevelStart.InitWithLevelCfg the slot template holds no LevelBooster");
            return;
        }
        slot->InitWithId(offered[i], panelGetBooster.get());
        obj->transform()->SetLocalScale(engine::Vector3::one());
        // Slot 0 stands at x = 17 and slot 1 at 17 + 115 = 132, local to the parent.
        obj->transform()->SetLocalPosition(engine::Vector3(SLOT_X0 + SLOT_STEP * static_cast<float>(i), 0, 0));
        _boosterItems.emplace_back(slot);
    }
}

OrderedMap<int32_t, int32_t> PanelLevelStart::getActiveBoosters() const {
    OrderedMap<int32_t, int32_t> on;
    for (const auto& b : _boosterItems)
        if (b && b->IsUse()) on.Set(b->ItemId(), 1);
    return on;
}

void PanelLevelStart::OnEnable() {
    // The flag is set before the hook and never cleared here, so closing and reopening the panel
    // does not run FirstShown again.
    if (shown_) return;
    shown_ = true;
    FirstShown();
}

void PanelLevelStart::FirstShown() {
    if (PanelGetBooster* panel = panelGetBooster.get()) panel->gameObject()->SetActive(false);
}

void PanelLevelStart::Reflect(engine::ClassBuilder<PanelLevelStart>& c) {
    c.base<engine::Component>()
        .field("textLevel", &PanelLevelStart::textLevel)
        .field("panelGetBooster", &PanelLevelStart::panelGetBooster)
        .field("nodeBoosters", &PanelLevelStart::nodeBoosters)
        .field("boosterTemplate", &PanelLevelStart::boosterTemplate)
        .field("nodeTargets", &PanelLevelStart::nodeTargets)
        .field("nodeBonus", &PanelLevelStart::nodeBonus)
        .field("_boosterItems", &PanelLevelStart::_boosterItems);
}

// ---- PanelLevelTarget ----------------------------------------------------------------------------

void PanelLevelTarget::Awake() {
    // Calls RebuildSlots directly, so textLevel stays untouched; with no controller, no slots are
    // built.
    if (const LevelController* lc = LevelController::instance.get()) RebuildSlots(lc->_levelCfg);
}

// Replaces the base hook without calling it, so panelGetBooster is not hidden from here. A node
// that is unset or lacks a LevelTargetList is passed over.
void PanelLevelTarget::FirstShown() {
    auto list = [](const engine::Ref<engine::GameObject>& node) -> LevelTargetList* {
        return node ? node->GetComponent<LevelTargetList>() : nullptr;
    };
    if (LevelTargetList* main = list(nodeTargets)) main->SetShowProgress(true);
    if (LevelTargetList* bonus = list(nodeBonus)) bonus->SetShowProgress(true);
}

void PanelLevelTarget::Reflect(engine::ClassBuilder<PanelLevelTarget>& c) { c.base<PanelLevelStart>(); }

}  // namespace swish

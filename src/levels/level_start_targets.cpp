/*
 * Builds the rows that state a level's targets and fills them with text, live figures and a tick.
 * When a list awakes it looks up the configuration of the controller's current level, empties
 * itself and instantiates one row per target, so that level has to be set by then. The row's Init
 * copies its target and either lays out collect cells or writes the counted text. Progress is not
 * stored in the rows: Refresh reads it again from GameController and LevelController on activation
 * or when the progress flag is set.
 */
#include "src/levels/level_start_targets.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/levels/level_controller.h"
#include "src/levels/level_hud.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

namespace {

// The row text of a counted target, "{0}" to be replaced by the target number.
const char* RowText(int32_t targetId) {
    // Ids other than these four give null, and Refresh then returns without touching the text or
    // the tick.
    switch (targetId) {
        case LevelConfig::LEVEL_TARGET_SCORE: return "Score {0} points";
        case LevelConfig::LEVEL_TARGET_GOAL: return "Goal {0} balls";
        case LevelConfig::LEVEL_TARGET_COMBO: return "Make {0} combo";
        case LevelConfig::LEVEL_TARGET_CLEAR: return "Make {0} clear goals";
        default: return nullptr;
    }
}

// Two figures, because for a score target the number displayed and the number compared come from
// different controllers. For the other targets both are the same.
struct Counter {
    int32_t shown = 0;  // the progress figure
    int32_t met = 0;    // compared with the target for the tick
};

// The score shows the campaign's own score; the scene controller's equals it during play.
Counter CounterOf(int32_t targetId) {
    // A missing controller counts as 0 progress. Refresh asks only for ids that have a row text,
    // so from there the default branch stands for the clear-goal target alone.
    const GameController* gc = GameController::instance.get();
    const LevelController* lc = LevelController::instance.get();
    switch (targetId) {
        case LevelConfig::LEVEL_TARGET_SCORE: return {lc ? lc->_baseScore : 0, gc ? gc->_score : 0};
        case LevelConfig::LEVEL_TARGET_GOAL: return {gc ? gc->numGoal : 0, gc ? gc->numGoal : 0};
        case LevelConfig::LEVEL_TARGET_COMBO: return {gc ? gc->maxCombo : 0, gc ? gc->maxCombo : 0};
        default: return {gc ? gc->numClear : 0, gc ? gc->numClear : 0};
    }
}

std::string Replace0(std::string text, int32_t n) {
    // Replaces the first "{0}" only; 3 is the length of that placeholder. "Goal {0} balls" with 5
    // becomes "Goal 5 balls", and a text without the placeholder comes back unchanged.
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(n));
    return text;
}

}  // namespace

// ---- LevelStartTargetItemNum ---------------------------------------------------------------------

void LevelStartTargetItemNum::InitWith(int32_t collectId, int32_t num) {
    if (icon) icon->sprite = LevelConfig::getTargetIcon(collectId);
    if (text) text->text = "x" + std::to_string(num);
}

void LevelStartTargetItemNum::Reflect(engine::ClassBuilder<LevelStartTargetItemNum>& c) {
    c.base<engine::Component>()
        .field("icon", &LevelStartTargetItemNum::icon)
        .field("text", &LevelStartTargetItemNum::text)
        .method("InitWith", &LevelStartTargetItemNum::InitWith);
}

// ---- LevelStartTargetItem ------------------------------------------------------------------------

void LevelStartTargetItem::Awake() { SetObjectActive(iconCheck, false); }

// Nothing here listens to the counters, so becoming active again is what brings an existing row's
// figures up to date.
void LevelStartTargetItem::OnEnable() {
    if (built_) Refresh();
}

// Everything a previous target may have left is cleared or hidden first, so a row can be
// initialised again with a target of the other kind. Refresh turns textContent back on for a
// counted target only, and it reads showProgress, so it has to come last.
void LevelStartTargetItem::Init(const LevelTargetConfig& cfg, bool progress) {
    targetConfig = cfg;
    hasTarget = true;
    built_ = true;
    CommonUtil::removeAllChildren(collectCells.get());
    if (textTitle) textTitle->gameObject()->SetActive(false);
    if (textContent) textContent->gameObject()->SetActive(false);
    SetObjectActive(collectNode, false);
    showProgress = progress;
    if (cfg.isCollect()) ShowCollects();
    Refresh();
}

// Called only once isCollect() holds, because collects is dereferenced here without a test of its
// own.
void LevelStartTargetItem::ShowCollects() {
    SetObjectActive(collectNode, true);
    engine::Transform* parent = collectCells ? collectCells->transform() : nullptr;
    const auto& collects = *targetConfig.collects;
    // Centred on the parent: n cells CELL_STEP apart.
    float x = -CELL_STEP * static_cast<float>(collects.size() - 1) / 2;
    // Three cells start at -130 * 2 / 2 = -130 and land at -130, 0 and 130; two cells land at -65
    // and 65.
    for (const auto& [id, count] : collects) {
        engine::GameObject* obj = cellTemplate ? engine::Instantiate(cellTemplate, parent) : nullptr;
        auto* cell = obj ? obj->GetComponent<LevelStartTargetItemNum>() : nullptr;
        // All cells come from one template, so a failure would repeat for the rest: the loop stops
        // after one log entry, and cells already laid out stay.
        if (!cell) {
            engine::Log::Error("LevelStartTargetItem.Init the cell template holds no LevelStartTargetItemNum");
            return;
        }
        cell->InitWith(id, count);
        obj->transform()->SetLocalPosition(engine::Vector3(x, 0, 0));
        obj->transform()->SetLocalScale(engine::Vector3::one());
        x += CELL_STEP;
    }
}

void LevelStartTargetItem::SetShowProgress(bool on) {
    showProgress = on;
    Refresh();
}

void LevelStartTargetItem::Refresh() {
    if (!hasTarget || targetConfig.isCollect()) return;  // a collect row shows its cells only
    const char* row = RowText(targetConfig.targetId);
    if (!row) return;
    const Counter n = CounterOf(targetConfig.targetId);
    std::string text = Replace0(row, targetConfig.targetNum);
    // With a target of 500 and a score of 320 the row reads "Score 500 points(320/500)"; no space
    // separates the two parts.
    if (showProgress) text += "(" + std::to_string(n.shown) + "/" + std::to_string(targetConfig.targetNum) + ")";
    if (engine::Text* t = textContent.get()) {
        t->gameObject()->SetActive(true);
        t->text = text;
    }
    // Reaching the number exactly is enough, and the tick goes off again if a later refresh finds
    // the counter below the target. Collect rows return earlier and never have their tick switched
    // on here.
    SetObjectActive(iconCheck, n.met >= targetConfig.targetNum);
}

// targetConfig, hasTarget and built_ are not registered; Init sets them at run time.
void LevelStartTargetItem::Reflect(engine::ClassBuilder<LevelStartTargetItem>& c) {
    c.base<engine::Component>()
        .field("textTitle", &LevelStartTargetItem::textTitle)
        .field("textContent", &LevelStartTargetItem::textContent)
        .field("iconCheck", &LevelStartTargetItem::iconCheck)
        .field("collectNode", &LevelStartTargetItem::collectNode)
        .field("collectCells", &LevelStartTargetItem::collectCells)
        .field("cellTemplate", &LevelStartTargetItem::cellTemplate)
        .field("showProgress", &LevelStartTargetItem::showProgress)
        .method("SetShowProgress", &LevelStartTargetItem::SetShowProgress)
        .method("Refresh", &LevelStartTargetItem::Refresh);
}

// ---- the lists -------------------------------------------------------------------------------------

const LevelConfig* LevelTargetList::CurrentLevelCfg() {
    // Null when either singleton is absent. The lists then skip Build and keep whatever rows they
    // hold.
    const LevelController* lc = LevelController::instance.get();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    return lc && cfg ? cfg->GetLevelConfig(lc->_level) : nullptr;
}

// Emptying the children and items together lets InitWithLevelCfg run again without doubling the
// rows or keeping references to removed ones.
void LevelTargetList::Build(const std::vector<LevelTargetConfig>& targets, float step) {
    CommonUtil::removeAllChildren(gameObject());
    items.clear();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        engine::GameObject* obj = itemTemplate ? engine::Instantiate(itemTemplate, transform()) : nullptr;
        auto* row = obj ? obj->GetComponent<LevelStartTargetItem>() : nullptr;
        // As with the collect cells, one bad template ends the build after a single log entry;
        // items holds only rows that were fully set up.
        if (!row) {
            engine::Log::Error("{0}.InitWithLevelCfg the row template holds no LevelStartTargetItem", gameObject()->name());
            return;
        }
        // Passing the list's own flag means rows built after SetShowProgress start in the state it
        // asked for.
        row->Init(targets[i], showProgress);
        // Rows go downwards from the list's origin: a step of 80 puts them at y 0, -80 and -160.
        obj->transform()->SetLocalPosition(engine::Vector3(0, -static_cast<float>(i) * step, 0));
        obj->transform()->SetLocalScale(engine::Vector3::one());
        items.emplace_back(row);
    }
}

void LevelTargetList::SetShowProgress(bool on) {
    showProgress = on;
    for (auto& row : items)
        if (row) row->SetShowProgress(on);
}

void LevelTargetList::Reflect(engine::ClassBuilder<LevelTargetList>& c) {
    c.base<engine::Component>()
        .field("itemTemplate", &LevelTargetList::itemTemplate)
        .field("items", &LevelTargetList::items)
        .field("showProgress", &LevelTargetList::showProgress)
        .method("SetShowProgress", &LevelTargetList::SetShowProgress)
        .method("InitWithLevelCfg", &LevelTargetList::InitWithLevelCfg);
}

void LevelStartTargets::SetShowProgress(bool on) {
    engine::Log::Info("LevelStartTargets.ShowProgress {0}", on);
    LevelTargetList::SetShowProgress(on);
}

void LevelStartTargets::InitWithLevelCfg() {
    // The only row has index 0, so its offset is 0 whatever the step is.
    if (const LevelConfig* cfg = CurrentLevelCfg()) Build({cfg->target}, 0);
}

void LevelStartTargets::Reflect(engine::ClassBuilder<LevelStartTargets>& c) { c.base<LevelTargetList>(); }

void LevelStartBonusTargets::InitWithLevelCfg() {
    // A level without bonus targets passes an empty vector, which leaves the list empty.
    if (const LevelConfig* cfg = CurrentLevelCfg()) Build(cfg->bonusTargets, static_cast<float>(offsetY));
}

void LevelStartBonusTargets::Reflect(engine::ClassBuilder<LevelStartBonusTargets>& c) {
    c.base<LevelTargetList>().field("offsetY", &LevelStartBonusTargets::offsetY);
}

}  // namespace swish

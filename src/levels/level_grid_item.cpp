/*
 * Shows one level of the level select and enters it when pressed. initGrid derives everything from
 * the level code: a stored record opens the cell and sets its stars, and without a record IsOpen
 * decides from the levels passed before. The outcome is kept in _enabled, which PressButton reads,
 * so a cell that has not been filled yet only shakes its lock.
 */
#include "src/levels/level_grid_item.h"

#include "src/common/common_util.h"
#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

namespace {

const engine::Color kStarWon(1, 1, 1, 1);
const engine::Color kStarDim(0, 0, 0, 0.5f);

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

}  // namespace

void LevelGridItem::initGrid(std::shared_ptr<LevelConfig> levelCfg, int32_t level) {
    engine::Log::Info("LevelGridItem.initGrid {0}", level);
    _levelCfg = std::move(levelCfg);
    _level = level;
    if (levelText) levelText->text = std::to_string(level % LevelConfig::REMAIDER);
    if (modeIcon) modeIcon->gameObject()->SetActive(_levelCfg && _levelCfg->playMode == LevelPlayMode::DUNK);
    // Trophy and stars are cleared first, so a cell that is filled again keeps nothing of its
    // former level.
    SetActive(trophyImage, false);
    ShowStars(0, false);

    const DataLevel* record = DataLevels::getInstance().getItem(level);
    // A record is enough to open the cell; IsOpen is asked only when there is none.
    const bool open = record || IsOpen();
    if (record) ShowStars(record->num, true);
    else if (open) ShowStars(0, true);
    SetActive(lockImage, !open);
    if (levelText) levelText->SetEnabled(open);
    _enabled = open;
    SetActive(nodeHard, _levelCfg && _levelCfg->hard > 0);
}

// Not passed: open after the level before it (day rule, also for night codes), as the first
// day level, or as the first night level once the unlock level has been passed by day.
bool LevelGridItem::IsOpen() const {
    const DataLevels& levels = DataLevels::getInstance();
    // The code before is simply one less: night code 1005 opens once 1004 is passed. Level 1 has
    // no level before it and is open from the start.
    if (levels.hasPassedLevel(_level - 1, StageDayMode::DAY) || _level == 1) return true;
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // Night code 1001 would look for code 1000 above, so the first night level has this rule of
    // its own. A missing configuration keeps it locked.
    return _level > LevelConfig::REMAIDER && _levelCfg && _levelCfg->level == 1 && cfg &&
           levels.hasPassedLevel(cfg->nightModeUnlockStage, StageDayMode::DAY);
}

// Stars are counted from the left of the list: with won at 2, entries 0 and 1 are white and entry
// 2 is dim. Empty entries are skipped but keep their place in the count.
void LevelGridItem::ShowStars(int32_t won, bool shown) {
    for (std::size_t i = 0; i < starImages.size(); ++i) {
        engine::GameObject* star = starImages[i].get();
        if (!star) continue;
        star->SetActive(shown);
        if (auto* image = star->GetComponent<engine::Image>())
            image->color = static_cast<int32_t>(i) < won ? kStarWon : kStarDim;
    }
}

void LevelGridItem::PressButton() {
    if (_enabled) {
        CommonUtil::EnterLevel(_level);
        return;
    }
    ShakeLock();
}

void LevelGridItem::ShakeLock() {
    engine::Transform* lock = lockImage ? lockImage->transform() : nullptr;
    if (!lock) return;
    engine::Sequence shake = engine::Sequence::Create();
    // Three steps of 0.2 seconds, 0.6 in all; the last one returns to 0, so the lock ends upright.
    shake.Append(engine::Tween::LocalRotate(lock, {0, 0, SHAKE_DEGREES}, SHAKE_STEP_SECONDS))
        .Append(engine::Tween::LocalRotate(lock, {0, 0, -SHAKE_DEGREES}, SHAKE_STEP_SECONDS))
        .Append(engine::Tween::LocalRotate(lock, {0, 0, 0}, SHAKE_STEP_SECONDS));
    shake.SetTarget(lockImage.get());
    shake.OnComplete([] { engine::Log::Info("PressButton Sequence Done"); });
}

// The scene reaches members through these strings, and the button's click is bound to PressButton,
// so renaming one here breaks that link.
void LevelGridItem::Reflect(engine::ClassBuilder<LevelGridItem>& c) {
    using G = LevelGridItem;
    c.base<engine::Component>()
        .field("starImages", &G::starImages)
        .field("trophyImage", &G::trophyImage)
        .field("lockImage", &G::lockImage)
        .field("modeIcon", &G::modeIcon)
        .field("levelText", &G::levelText)
        .field("nodeHard", &G::nodeHard)
        .field("btn", &G::btn)
        .field("_level", &G::_level)
        .field("_enabled", &G::_enabled)
        .method("PressButton", &G::PressButton);
}

}  // namespace swish

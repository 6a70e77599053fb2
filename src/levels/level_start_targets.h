#pragma once
// The target lists of the campaign's start panel and in-play target panel:
// - LevelStartTargets: the level's main target, one row;
// - LevelStartBonusTargets: its bonus targets, one row each, offsetY apart downwards;
// - LevelStartTargetItem: one row, "Score 500 points" and the like, with "(count/target)"
//   appended while it shows progress and a tick once the target is met;
// - LevelStartTargetItemNum: one cell of a collect target's row (the collectable's icon and
//   "x" + count), so a collect level names what to collect before play.
// The lists build their rows from the configuration of LevelController's level when they are
// created; a row refreshes each time it becomes active, so the target panel opened in play
// shows the progress made so far. Main thread only.
#include "src/config/level_config.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
}  // namespace engine

namespace swish {

class LevelStartTargetItemNum : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> text;
    // The target icon of the collect id and "x" + num.
    void InitWith(int32_t collectId, int32_t num);
    static void Reflect(engine::ClassBuilder<LevelStartTargetItemNum>& c);
};

class LevelStartTargetItem : public engine::Component {
public:
    static constexpr float CELL_STEP = 130;  // units between collect cells

    engine::Ref<engine::Text> textTitle, textContent;
    engine::Ref<engine::GameObject> iconCheck;     // the target is met
    engine::Ref<engine::GameObject> collectNode;   // shown for a collect target
    engine::Ref<engine::GameObject> collectCells;  // parent of the collect cells
    std::shared_ptr<engine::Template> cellTemplate;  // root holds a LevelStartTargetItemNum
    LevelTargetConfig targetConfig;
    bool hasTarget = false;
    bool showProgress = false;

    // Stores the target, empties and hides the collect part and the texts, then refreshes.
    void Init(const LevelTargetConfig& cfg, bool progress);
    void SetShowProgress(bool on);
    // The row text (and progress) and the tick from the running game's counters.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<LevelStartTargetItem>& c);

private:
    void ShowCollects();
    bool built_ = false;  // Init ran: the first activation refreshes nothing before it
};

// What the two lists share: the row template, the rows and the progress flag.
class LevelTargetList : public engine::Component {
public:
    std::shared_ptr<engine::Template> itemTemplate;  // root holds a LevelStartTargetItem
    std::vector<engine::Ref<LevelStartTargetItem>> items;
    bool showProgress = false;

    // Stores the flag, copies it to every row and refreshes them.
    virtual void SetShowProgress(bool on);
    // Builds the rows from the configuration of the campaign controller's level.
    virtual void InitWithLevelCfg() {}
    void Awake() override { InitWithLevelCfg(); }
    static void Reflect(engine::ClassBuilder<LevelTargetList>& c);

protected:
    // The configuration of LevelController's level (none without a controller or row).
    static const LevelConfig* CurrentLevelCfg();
    // Empties the list and adds one row per target, row i at (0, -i * step, 0).
    void Build(const std::vector<LevelTargetConfig>& targets, float step);
};

class LevelStartTargets : public LevelTargetList {
public:
    void SetShowProgress(bool on) override;  // also logs "LevelStartTargets.ShowProgress <flag>"
    void InitWithLevelCfg() override;
    static void Reflect(engine::ClassBuilder<LevelStartTargets>& c);
};

class LevelStartBonusTargets : public LevelTargetList {
public:
    int32_t offsetY = 80;  // units between bonus rows
    void InitWithLevelCfg() override;
    static void Reflect(engine::ClassBuilder<LevelStartBonusTargets>& c);
};

}  // namespace swish

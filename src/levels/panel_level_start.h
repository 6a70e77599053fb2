#pragma once
// PanelLevelStart: the campaign's start panel: the level's number, its main and bonus targets
// (LevelStartTargets under nodeTargets, LevelStartBonusTargets under nodeBonus) and one booster
// slot per booster offered for the attempt: the time booster on time-limited levels, then the
// aim-dots booster. The ball and hint boosters are never offered here. The campaign controller
// reads the slots switched on when play starts (getActiveBoosters) and consumes them.
//
// PanelLevelTarget: the same lists and slots in play, opened from the HUD while the game is
// paused; it builds itself from the controller's level when created and shows the progress
// made so far. Main thread only.
#include "src/config/ordered_map.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Template;
class Text;
}  // namespace engine

namespace swish {

class LevelBooster;
class LevelConfig;
class PanelGetBooster;

class PanelLevelStart : public engine::Component {
public:
    static constexpr float SLOT_X0 = 17;     // local x of the first slot
    static constexpr float SLOT_STEP = 115;  // units between slots

    // ---- scene references ----
    engine::Ref<engine::Text> textLevel;  // the level's number
    engine::Ref<PanelGetBooster> panelGetBooster;  // what every slot opens with none owned
    engine::Ref<engine::GameObject> nodeBoosters;  // parent of the slots
    std::shared_ptr<engine::Template> boosterTemplate;  // root holds a LevelBooster
    engine::Ref<engine::GameObject> nodeTargets, nodeBonus;

    std::vector<engine::Ref<LevelBooster>> _boosterItems;  // the slots shown, in slot order

    // The level's number (start panel only) and the slots rebuilt; always true.
    bool InitWithLevelCfg(const LevelConfig& cfg);
    // Item id -> 1 for every slot switched on, in slot order.
    OrderedMap<int32_t, int32_t> getActiveBoosters() const;

    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<PanelLevelStart>& c);

protected:
    // The first activation: the start panel hides its get-booster panel.
    virtual void FirstShown();
    void RebuildSlots(const LevelConfig& cfg);

private:
    bool shown_ = false;
};

class PanelLevelTarget : public PanelLevelStart {
public:
    void Awake() override;  // the slots for the campaign controller's level
    static void Reflect(engine::ClassBuilder<PanelLevelTarget>& c);

protected:
    void FirstShown() override;  // the lists show progress from now on
};

}  // namespace swish

#pragma once
// The rewards of the pyramid and stair boards. PyramidRewardConfig sits on every board's ring
// and holds what scoring in it pays (only the first item counts; an empty list pays nothing and
// never wins a round), its row level and whether it was scored since its last reset.
// PyramidRewardItem is the floating icon above a ring: a world sprite and a world-space text
// ("x<num>") that turn to face the main camera every frame; its animation state machine hears
// the triggers "goal", "reset" and "fail". Main thread only.
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>

namespace engine {
class SpriteRenderer;
class Template;
class Text;
}  // namespace engine

namespace swish {

class PyramidRewardItem : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> icon;
    engine::Ref<engine::Text> numText;
    RewardItemConfig rewardItemCfg;
    bool hasItem = false;

    // Keeps the item; a gem shows "Sprites/ui/gem_icon", a coin "Sprites/ui/coin_icon" (others
    // keep the template's sprite); the text reads "x<num>". Without an item nothing changes.
    void InitWith(const RewardItemConfig* item);
    void SetTrigger(const char* trigger);

    void Update() override;
    static void Reflect(engine::ClassBuilder<PyramidRewardItem>& c);
};

class PyramidRewardConfig : public engine::Component {
public:
    static constexpr float ICON_RAISE = 0.12f;  // metres above the ring

    RewardConfig reward;
    int32_t level = 0;  // the ring's row + 1
    engine::Ref<PyramidRewardItem> rewardObj;
    bool isGoal = false;

    // The first reward item, or null.
    const RewardItemConfig* Item() const { return reward.rewardItems.empty() ? nullptr : &reward.rewardItems.front(); }
    // The icon as a free scene object above the ring, filled from the first item and turned
    // `angle` degrees about the vertical axis.
    PyramidRewardItem* CreateRewardObj(const std::shared_ptr<engine::Template>& prefab, float angle = 0);
    // Once until the next reset: marks the ring, hides its icon and, when scored, sets "goal".
    void SetGoal(bool g);
    // Both: "reset" on the icon and the mark cleared.
    void ResetWhenRevive();
    void ResetOnNextRound() { ResetWhenRevive(); }

    static void Reflect(engine::ClassBuilder<PyramidRewardConfig>& c);
};

}  // namespace swish

#include "src/levels/panel_level_start.h"

#include "src/config/level_config.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

void LevelBooster::InitWithId(int32_t id, engine::GameObject*) { itemId = id; }

void LevelBooster::Reflect(engine::ClassBuilder<LevelBooster>& c) {
    c.base<engine::Component>()
        .field("itemId", &LevelBooster::itemId)
        .field("isUse", &LevelBooster::isUse)
        .method("InitWithId", &LevelBooster::InitWithId)
        .method("ItemId", &LevelBooster::ItemId)
        .method("IsUse", &LevelBooster::IsUse);
}

void PanelLevelStart::InitWithLevelCfg(const LevelConfig& cfg) {
    if (levelText) levelText->text = "Level " + std::to_string(cfg.level);
}

OrderedMap<int32_t, int32_t> PanelLevelStart::getActiveBoosters() const {
    OrderedMap<int32_t, int32_t> on;
    for (const auto& b : boosters)
        if (b && b->IsUse()) on.Set(b->ItemId(), 1);
    return on;
}

void PanelLevelStart::Reflect(engine::ClassBuilder<PanelLevelStart>& c) {
    c.base<engine::Component>()
        .field("levelText", &PanelLevelStart::levelText)
        .field("boosters", &PanelLevelStart::boosters);
}

}  // namespace swish

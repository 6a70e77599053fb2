#pragma once
// PanelLevelStart: the campaign's start panel, partly built: the level's title and the boosters
// the player switched on for this round. Its target lists and booster purchase come with the
// start panel's own work. LevelBooster: one booster slot, partly built likewise (its item and
// whether it is switched on). Main thread only.
#include "src/config/ordered_map.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class LevelConfig;

class LevelBooster : public engine::Component {
public:
    int32_t itemId = 0;
    bool isUse = false;  // switched on for the coming round

    void InitWithId(int32_t id, engine::GameObject* parent);
    int32_t ItemId() const { return itemId; }
    bool IsUse() const { return isUse; }
    static void Reflect(engine::ClassBuilder<LevelBooster>& c);
};

class PanelLevelStart : public engine::Component {
public:
    engine::Ref<engine::Text> levelText;
    std::vector<engine::Ref<LevelBooster>> boosters;

    // The title "Level <n>" of the row.
    void InitWithLevelCfg(const LevelConfig& cfg);
    // Item id -> 1 for every slot switched on, in slot order.
    OrderedMap<int32_t, int32_t> getActiveBoosters() const;
    static void Reflect(engine::ClassBuilder<PanelLevelStart>& c);
};

}  // namespace swish

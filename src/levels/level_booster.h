#pragma once
// LevelBooster: one booster slot of the campaign's start and target panels, and the in-play hint
// button (item 4, no get-booster panel; its press goes to LevelController::UseHintItem).
//
// The slot shows the owned count (DataItems), the add icon when none is owned and the tick when
// the player switched the booster on for the next start. The switch is the player preference
// "booster_check_" + item id (> 0: on); it outlives the scene, the count lives in the item store.
// A press with none owned opens the get-booster panel for the item; otherwise it flips the switch.
// The hint booster is used in play, never switched on: its slot shows the count and no tick.
// Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class PanelGetBooster;

class LevelBooster : public engine::Component {
public:
    // ---- scene references ----
    engine::Ref<engine::Button> button;  // its image shows the item's icon
    engine::Ref<engine::GameObject> iconCheck, iconAdd, nodeNum;
    engine::Ref<engine::Text> textNum;

    // ---- state ----
    int32_t itemId = 0;
    int32_t num = 0;      // the owned count read at the last refresh
    bool isUse = false;   // switched on, as read at the last refresh
    engine::Ref<PanelGetBooster> panelGetBooster;  // the panel a press opens when none is owned

    // The preference that holds the player's switch of an item.
    static std::string CheckKey(int32_t id);
    // Posts "item_add" {"id": id}: the owned count of the item changed; its slots refresh.
    static void PostItemAdd(int32_t id);

    // Stores the item and the panel (none allowed), shows the item's icon and refreshes.
    void InitWithId(int32_t id, PanelGetBooster* panel);
    // Reads the owned count and shows the add icon, the count or the tick.
    void RefreshStatus();
    // The slot's button: the get-booster panel with none owned, else the switch flipped.
    void Touch();
    // "item_add": refreshes when the payload's "id" is this slot's item.
    void OnItemAdd(const GenericDictionary& payload);
    // An attention wobble of the button (for scene bindings).
    void Shake();
    int32_t ItemId() const { return itemId; }
    bool IsUse() const { return isUse; }

    void OnEnable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<LevelBooster>& c);

private:
    bool listening_ = false;  // registered for "item_add" (from the first activation on)
};

}  // namespace swish

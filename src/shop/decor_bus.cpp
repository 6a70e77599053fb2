/*
 * Sends a tried-on item to the notification bus and answers questions about the figure on stage.
 * The readers start from BplayerSelect::instance on each call, so a missing showcase or figure
 * gives a fallback value instead of a null access.
 */
#include "src/shop/decor_bus.h"

#include "src/common/sound_controller.h"
#include "src/game/basketball_player.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/game_object.h"

namespace swish::decor_bus {

// For a type other than DECAL the position is dropped and the bag has no "type_2" key.
void PostChooseItem(BplayerDressType type, int32_t id, BplayerDecalPosType position) {
    GenericDictionary bag;
    bag.Add("type", static_cast<int32_t>(type));
    if (type == BplayerDressType::DECAL) bag.Add("type_2", static_cast<int32_t>(position));
    bag.Add("id", id);
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_CHOOSE_DRESS_ITEM, bag);
}

int32_t ShownPlayer() {
    BplayerSelect* showcase = BplayerSelect::instance.get();
    return showcase ? showcase->selectedPlayer : -1;
}

bool ShownPlayerOwned() {
    const int32_t id = ShownPlayer();
    // The id > 0 test comes first, so the -1 of a missing showcase does not reach hasPlayer.
    return id > 0 && DataBplayer::getInstance().hasPlayer(id);
}

BplayerDecorConfig* ShownDecor() {
    BplayerSelect* showcase = BplayerSelect::instance.get();
    BasketballPlayer* figure = showcase ? showcase->currentPlayer.get() : nullptr;
    return figure ? figure->GetComponent<BplayerDecorConfig>() : nullptr;
}

int DecalPositions() {
    BplayerDecorConfig* decor = ShownDecor();
    return decor ? static_cast<int>(decor->decals.size()) : 0;
}

void PlayButton() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

}  // namespace swish::decor_bus

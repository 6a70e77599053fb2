#include "src/main/setting_controller.h"

#include "src/config/const.h"
#include "src/data/data_bplayer.h"

#include "engine/scene/player_prefs.h"

namespace swish {

int32_t SettingController::getSelectedPlayer() {
    const int32_t id = engine::PlayerPrefs::GetInt(Const::PREF_SELECTED_PLAYER, DEFAULT_PLAYER);
    return DataBplayer::getInstance().hasPlayer(id) ? id : DEFAULT_PLAYER;
}

}  // namespace swish

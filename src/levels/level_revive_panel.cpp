/*
 * Switches the four parts of the campaign's revive content on or off, from the limit that ended
 * the attempt and the limits the level is configured with.
 */
#include "src/levels/level_revive_panel.h"

#include "src/levels/level_controller.h"
#include "src/levels/level_hud.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

// The title follows endLimitType while the blocks follow the configuration, so a level with both
// limits shows one title and two blocks. Without a controller the limit counts as NONE and all
// four parts go off.
void LevelRevivePanel::Show() {
    engine::Log::Info("LevelRevivePanel.Show");
    const LevelController* lc = LevelController::instance.get();
    const LevelLimitType ended = lc ? lc->endLimitType : LevelLimitType::NONE;
    SetObjectActive(titleBall, ended == LevelLimitType::SITE);
    SetObjectActive(titleTime, ended == LevelLimitType::TIME);
    SetObjectActive(contentTime, lc && lc->_levelCfg.isLimitTime());
    SetObjectActive(contentSite, lc && lc->_levelCfg.isLimitSite());
}

void LevelRevivePanel::Reflect(engine::ClassBuilder<LevelRevivePanel>& c) {
    c.base<engine::Component>()
        .field("titleTime", &LevelRevivePanel::titleTime)
        .field("titleBall", &LevelRevivePanel::titleBall)
        .field("contentTime", &LevelRevivePanel::contentTime)
        .field("contentSite", &LevelRevivePanel::contentSite)
        .method("Show", &LevelRevivePanel::Show);
}

}  // namespace swish

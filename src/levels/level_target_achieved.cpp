// The running game's side of a level target: read here, in the play layer, because the score,
// combo and clean-goal counts live on the scene's GameController.
#include "src/config/level_config.h"
#include "src/modes/game_controller.h"

namespace swish {

bool LevelTargetConfig::isAchieved() const {
    if (isCollect()) return true;
    GameController* game = GameController::instance.get();
    if (!game) return false;
    switch (targetId) {
        case LevelConfig::LEVEL_TARGET_SCORE: return game->_score >= targetNum;
        case LevelConfig::LEVEL_TARGET_COMBO: return game->maxCombo >= targetNum;
        case LevelConfig::LEVEL_TARGET_CLEAR: return game->numClear >= targetNum;
        default: return false;
    }
}

}  // namespace swish

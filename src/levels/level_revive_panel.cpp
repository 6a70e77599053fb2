#include "src/levels/level_revive_panel.h"

#include "engine/log/log.h"

namespace swish {

void LevelRevivePanel::Show() { engine::Log::Info("LevelRevivePanel.Show"); }

}  // namespace swish

/*
 * Fills in the hint of a locked-mode panel and carries the player to the level that unlocks it.
 * SetLevel stores the level as well as showing it, because OnClickGoto later passes the stored
 * number on.
 */
#include "src/main/panel_locked.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/game_links.h"
#include "src/config/const.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace swish {

// Replaces every "$1$", resuming the search behind the inserted digits. With level 3 the token at
// position 11 of HINT becomes "3" and the search goes on from 12.
std::string PanelLocked::WithLevel(std::string text, int32_t level) {
    const std::string n = std::to_string(level);
    for (std::size_t at = text.find("$1$"); at != std::string::npos; at = text.find("$1$", at + n.size()))
        text.replace(at, 3, n);
    return text;
}

void PanelLocked::SetLevel(int32_t level) {
    levelLocked = level;
    SetHint(WithLevel(HINT, level));
}

void PanelLocked::SetHint(const std::string& hint) {
    if (textHint) textHint->text = hint;
}

void PanelLocked::OnClickGoto() {
    // The last played level is set before the scene change is requested.
    GameLinks::SetLastPlayedLevel(GameLinks::MaxOpenDayLevel());
    CommonUtil::EnterScene(Const::SCENE_LEVEL);
    if (EventController* ev = EventController::instance.get()) ev->openLevelViaLockedPanel(levelLocked);
}

void PanelLocked::Close() { gameObject()->SetActive(false); }

void PanelLocked::Reflect(engine::ClassBuilder<PanelLocked>& c) {
    c.base<engine::Component>()
        .field("textHint", &PanelLocked::textHint)
        .field("levelLocked", &PanelLocked::levelLocked)
        .method("SetLevel", &PanelLocked::SetLevel)
        .method("OnClickGoto", &PanelLocked::OnClickGoto)
        .method("Close", &PanelLocked::Close);
}

}  // namespace swish

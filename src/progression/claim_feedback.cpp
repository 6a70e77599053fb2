/*
 * Plays the sound of a paid claim, then starts the gem flight if the menu and both of its end
 * points exist.
 */
#include "src/progression/claim_feedback.h"

#include "src/common/sound_controller.h"
#include "src/main/menu_controller.h"
#include "src/main/ui_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace swish {

void ShowGemsPaid(int32_t gems, engine::GameObject* from) {
    if (gems <= 0) return;
    if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->collectGem, 1);
    MenuController* menu = MenuController::instance.get();
    // Checked after the sound on purpose of order: outside the home scene, or without a start
    // object, the claim is still heard but nothing flies.
    if (!menu || !from || !menu->iconGemMoney || !menu->panelOverlay) return;
    engine::Log::Info("ClaimFeedback.ShowGemsPaid {0} gems fly home", gems);
    UIUtil::CollectPrizeAnim(gems, from->transform()->position(), menu->iconGemMoney->transform()->position(),
                             menu->panelOverlay.get(), CLAIM_FLIGHT_SCALE, MoneyType::GEM);
}

}  // namespace swish

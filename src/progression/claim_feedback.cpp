#include "src/progression/claim_feedback.h"

#include "src/common/sound_controller.h"
#include "src/main/menu_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {
namespace {

// The home scene's gem flight into its overlay. The shared UI helpers (UIUtil::CollectPrizeAnim)
// are not in this tree yet: until they are, the flight is announced in the log only.
void FlyGemsHome(int32_t gems, engine::GameObject* from) {
    MenuController* menu = MenuController::instance.get();
    if (!menu || !from) return;
    engine::Log::Info("ClaimFeedback.FlyGemsHome {0} gems, scale {1}", gems, CLAIM_FLIGHT_SCALE);
}

}  // namespace

void ShowGemsPaid(int32_t gems, engine::GameObject* from) {
    if (gems <= 0) return;
    if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->collectGem, 1);
    FlyGemsHome(gems, from);
}

}  // namespace swish

#include "src/main/register.h"

#include "src/main/balance_nodes.h"
#include "src/main/counting_number.h"
#include "src/game/shooter.h"
#include "src/main/text_animate.h"
#include "src/main/transformer.h"
#include "src/main/ui_util.h"
#include "src/shop/ad_controller.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterMainTypes() {
    engine::RegisterClass<UIUtil>("UIUtil");
    engine::RegisterComponent<CountingNumber>("CountingNumber");
    engine::RegisterComponent<Transformer>("Transformer");
    engine::RegisterComponent<TextAnimate>("TextAnimate");
    engine::RegisterComponent<GemNode>("GemNode");
    engine::RegisterComponent<CoinNode>("CoinNode");
    engine::RegisterComponent<AdController>("AdController");
}

}  // namespace swish

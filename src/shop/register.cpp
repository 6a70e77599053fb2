#include "src/shop/register.h"

#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterShopTypes() {
    engine::RegisterClass<BplayerDressLooks>("BplayerDressLooks");
    engine::RegisterComponent<BplayerDecorConfig>("BplayerDecorConfig");
    engine::RegisterComponent<BplayerSelect>("BplayerSelect");
}

}  // namespace swish

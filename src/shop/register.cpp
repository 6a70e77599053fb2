/*
 * Ties the shop's C++ types to the names under which the engine's meta registry knows them. One
 * function makes one registration per type: plain data rows go through RegisterClass, components
 * through RegisterComponent. The string, not the C++ identifier, is the registered name, so
 * renaming a class leaves its name in the registry as it was until the string is edited as well.
 * The function keeps no state of its own.
 */
#include "src/shop/register.h"

#include "src/shop/ad_controller.h"
#include "src/shop/ball_grid.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/bplayer_decal_groups.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_decor_items.h"
#include "src/shop/bplayer_decors.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/panel_buy_decor.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/pole_decal_groups.h"
#include "src/shop/pole_decor_items.h"
#include "src/shop/pole_decors.h"
#include "src/shop/pole_config.h"
#include "src/shop/rotate_and_look.h"
#include "src/shop/shop_balls.h"
#include "src/shop/shop_env.h"
#include "src/shop/shop_poles.h"
#include "src/shop/shop_stage_camera.h"
#include "src/shop/shop_tab.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/meta.h"

namespace swish {

// A new shop type needs its header above and a line here. Row types stand ahead of their
// component, and a nested type takes the name of its outer class, a dot and its own name.
void RegisterShopTypes() {
    engine::RegisterComponent<AdController>("AdController");
    // The configuration registers these too: it reads them from the templates as it loads.
    engine::RegisterClass<PoleConfig::PoleDecalPosConfig>("PoleConfig.PoleDecalPosConfig");
    engine::RegisterComponent<PoleConfig>("PoleConfig");
    engine::RegisterComponent<BplayerConfig>("BplayerConfig");
    engine::RegisterClass<PoleColorsConfig::PoleColorConfigItem>("PoleColorsConfig.PoleColorConfigItem");
    engine::RegisterComponent<PoleColorsConfig>("PoleColorsConfig");
    // These three are plain classes, not components, and stand before BplayerDecorConfig in the
    // same order as the pole rows above.
    engine::RegisterClass<BplayerClothesConfig>("BplayerClothesConfig");
    engine::RegisterClass<BplayerHairConfig>("BplayerHairConfig");
    engine::RegisterClass<PlayerDecalPosConfig>("PlayerDecalPosConfig");
    engine::RegisterComponent<BplayerDecorConfig>("BplayerDecorConfig");
    engine::RegisterComponent<BplayerSelect>("BplayerSelect");
    engine::RegisterComponent<BplayerDecors>("BplayerDecors");
    engine::RegisterComponent<PlayerDecorTabs>("PlayerDecorTabs");
    engine::RegisterComponent<BplayerDecorTab>("BplayerDecorTab");
    engine::RegisterComponent<DressItem>("DressItem");
    engine::RegisterComponent<BplayerDecorItems>("BplayerDecorItems");
    engine::RegisterComponent<BplayerDecalItem>("BplayerDecalItem");
    engine::RegisterComponent<BplayerDecalItems>("BplayerDecalItems");
    engine::RegisterComponent<BplayerDecalGroups>("BplayerDecalGroups");
    engine::RegisterComponent<StoreLayerManager>("StoreLayerManager");
    engine::RegisterComponent<ShopTab>("ShopTab");
    engine::RegisterComponent<ShopStageCamera>("ShopStageCamera");
    engine::RegisterComponent<StorePageManager>("StorePageManager");
    engine::RegisterComponent<BallGridItem>("BallGridItem");
    engine::RegisterComponent<ShopBalls>("ShopBalls");
    engine::RegisterComponent<ShopPoles>("ShopPoles");
    engine::RegisterComponent<ShopEnv>("ShopEnv");
    engine::RegisterComponent<EnvGridItem>("EnvGridItem");
    engine::RegisterComponent<PanelBuyDecor>("PanelBuyDecor");
    // This name and the next two differ by a few letters. A swapped string still compiles and
    // would register one type under another's name.
    engine::RegisterComponent<PoleDecors>("PoleDecors");
    engine::RegisterComponent<PoleDecorTabs>("PoleDecorTabs");
    engine::RegisterComponent<PoleDecorTab>("PoleDecorTab");
    engine::RegisterComponent<PoleDecorItems>("PoleDecorItems");
    engine::RegisterComponent<PaintItem>("PaintItem");
    engine::RegisterComponent<PoleDecalGroups>("PoleDecalGroups");
    engine::RegisterComponent<PoleDecalItems>("PoleDecalItems");
    engine::RegisterComponent<PoleDecalItem>("PoleDecalItem");
    engine::RegisterComponent<RotateAndLook>("RotateAndLook");
}

}  // namespace swish

#include "app/engine_setup.h"

#include "app/open_url.h"
#include "app/sample_components.h"
#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/core/register.h"
#include "engine/input/register.h"
#include "engine/net/register.h"
#include "engine/physics/register.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/register.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"
#include "src/common/register.h"
#include "src/common/game_links.h"
#include "src/config/register.h"
#include "src/data/register.h"
#include "src/game/register.h"
#include "src/gamevs/register.h"
#include "src/levels/register.h"
#include "src/main/register.h"
#include "src/modes/register.h"
#include "src/network/register.h"
#include "src/progression/register.h"
#include "src/shop/register.h"
#include "src/startup/register.h"

#include <chrono>
#include <string>

namespace swish_app {

// This list and the one in InstallAllModules differ on purpose: config and shop, for example, have
// types but no install call, while the scene module is installed without a line here. A new module
// may need a line in either or both.
void RegisterAllTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterViewTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterInputTypes();
    engine::RegisterUITypes();
    engine::RegisterTweenTypes();
    engine::RegisterNetTypes();
    engine::RegisterPlatformTypes();
    swish::RegisterCommonTypes();
    swish::RegisterConfigTypes();
    swish::RegisterDataTypes();
    swish::RegisterGameTypes();
    swish::RegisterModesTypes();
    swish::RegisterMainTypes();
    swish::RegisterShopTypes();
    swish::RegisterGameVsTypes();
    swish::RegisterLevelsTypes();
    swish::RegisterStartupTypes();
    swish::RegisterNetworkTypes();
    swish::RegisterProgressionTypes();
    RegisterSampleTypes();
}

// Input before UI: the event system reads this frame's pointer in the same phase.
void InstallAllModules() {
    engine::InstallSceneModule();
    engine::InstallViewModule();
    engine::InstallPhysicsModule();
    engine::InstallAnimModule();
    engine::InstallAudioModule();
    engine::InstallInputModule();
    engine::InstallUIModule();
    engine::InstallTweenModule();
    engine::InstallNetModule();
    engine::InstallPlatformModule();
    // Each game layer fills its GameLinks slots in its install function.
    swish::InstallCommonModule();
    swish::InstallDataModule();
    swish::InstallStartupModule();
    swish::InstallNetworkModule();
    // Last, so the openUrl set here is the one left in the slot.
    InstallDeviceLinks();
}

uint32_t ClockSeed() {
    // Folds the high half of the tick count into the low half before the cast keeps 32 bits:
    // 0x0000000500000003 gives 3 ^ 5 = 6.
    const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

void ConfigureAdsStandIn(const char* mode) {
    constexpr int kFillFrames = 60;
    const std::string m = mode ? mode : "";
    // Both defaults are set before `mode` is looked at, so each branch below changes just one of
    // them: "never" leaves the showing outcome at Earn, and "close" still fills after 60 frames.
    engine::AdsSdk::SetFillMode(engine::AdFillMode::AfterFrames, kFillFrames);
    engine::AdsSdk::SetDefaultShow(engine::AdShowOutcome::Earn);
    if (m == "never") engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);
    else if (m == "close") engine::AdsSdk::SetDefaultShow(engine::AdShowOutcome::Close);
    else if (!m.empty()) engine::Log::Warn("swish: SWISH_ADS '{0}' is not 'never' or 'close'; ads fill and earn", m);
    engine::Log::Info("swish: ads stand-in {0}", m == "never" || m == "close" ? m : "fills after 60 frames and earns");
}

}  // namespace swish_app

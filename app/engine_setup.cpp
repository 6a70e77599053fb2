#include "app/engine_setup.h"

#include "app/sample_components.h"
#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/core/register.h"
#include "engine/input/register.h"
#include "engine/net/register.h"
#include "engine/physics/register.h"
#include "engine/platform/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/register.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"
#include "src/common/register.h"
#include "src/common/seams/game_links.h"
#include "src/config/register.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/data/register.h"
#include "src/game/register.h"
#include "src/main/register.h"
#include "src/network/register.h"
#include "src/progression/register.h"
#include "src/startup/register.h"

namespace swish_app {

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
    swish::RegisterMainTypes();
    swish::RegisterStartupTypes();
    swish::RegisterNetworkTypes();
    swish::RegisterProgressionTypes();
    RegisterSampleTypes();
}

namespace {
// The foundation services read the saved state through these slots (no library cycle).
void LinkGameServices() {
    auto& links = swish::GameLinks::Get();
    links.playerUid = [] { return swish::DataPlayer::getInstance().Uid(); };
    links.promptRate = [] { return swish::DataPlayer::getInstance().isPromRate; };
    links.latestVersion = [] { return swish::DataPlayer::getInstance().lastestVersion; };
    links.maxOpenDayLevel = [] { return swish::DataLevels::getInstance().getMaxOpenLevel(swish::StageDayMode::DAY); };
}
}  // namespace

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
    swish::InstallCommonModule();
    swish::InstallStartupModule();
    swish::InstallNetworkModule();
    LinkGameServices();
}

}  // namespace swish_app

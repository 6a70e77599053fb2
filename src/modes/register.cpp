/*
 * Binds the C++ types of the modes to the text names under which the engine's meta registry knows
 * them. RegisterModesTypes is the one entry point: it runs the file-local RegisterEnums first,
 * then registers two record classes, then the components. Nothing is stored here and nothing is
 * returned, so the result lives in the registry alone. The names are string literals, so renaming
 * a C++ type does not change its registered name.
 */
#include "src/modes/register.h"

#include "src/modes/all_star_controller_3ptr.h"
#include "src/modes/controller_3ptr.h"
#include "src/modes/controller_3ptr_endless.h"
#include "src/modes/controller_arcade.h"
#include "src/modes/controller_distance.h"
#include "src/modes/controller_dunk.h"
#include "src/modes/controller_free.h"
#include "src/modes/controller_perimeter.h"
#include "src/modes/controller_reverse.h"
#include "src/modes/controller_long.h"
#include "src/modes/controller_lucky_shot.h"
#include "src/modes/controller_pyramid.h"
#include "src/modes/controller_stair.h"
#include "src/modes/pyramid_reward.h"
#include "src/modes/controller_time_attack.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/dunk_chooser.h"
#include "src/modes/game_controller.h"
#include "src/modes/game_task.h"
#include "src/modes/mini_court.h"
#include "src/modes/obstacle_item.h"
#include "src/modes/panel_complete.h"
#include "src/modes/panel_start.h"
#include "src/modes/rack_stat_data.h"
#include "src/modes/rack_stat_node.h"
#include "src/modes/revive_panel_single.h"
#include "src/modes/site_info.h"

#include "engine/core/meta.h"

namespace swish {

namespace {

// Each enum gets a hand-written table of text and value. An enumerator added to the C++ type stays
// unknown by name until a pair is added here as well. An enum nested in a class is registered as
// owner, dot, enum; one at namespace scope, such as MiniCourtBallStatus, goes by its bare name.
void RegisterEnums() {
    using engine::RegisterEnum;
    using S = GameController::State;
    // The values come from the enumerators themselves, so reordering or renumbering State needs no
    // edit here.
    RegisterEnum<S>("GameController.State", {{"InGame", S::InGame}, {"Paused", S::Paused}, {"Store", S::Store},
                                             {"Complete", S::Complete}, {"Revive", S::Revive}, {"StartUp", S::StartUp}});
    using M = MiniCourtBallStatus;
    RegisterEnum<M>("MiniCourtBallStatus", {{"TODO", M::TODO}, {"SHOOTING", M::SHOOTING}, {"GOAL", M::GOAL}, {"MISS", M::MISS}});
    using O = ObstacleItem::ObstacleItemState;
    RegisterEnum<O>("ObstacleItem.ObstacleItemState", {{"NORMAL", O::NORMAL}, {"HIT", O::HIT}});
    using M = MiniCourtBallStatus;
    RegisterEnum<M>("MiniCourtBallStatus", {{"TODO", M::TODO}, {"SHOOTING", M::SHOOTING}, {"GOAL", M::GOAL}, {"MISS", M::MISS}});
    using R = ResultStatItem::ResultStatType;
    RegisterEnum<R>("ResultStatItem.ResultStatType",
                    {{"Shot", R::Shot}, {"Time", R::Time}, {"Percent", R::Percent}, {"Streak", R::Streak},
                     {"Clear", R::Clear}, {"AirBall", R::AirBall}, {"MoneyBall", R::MoneyBall}});
}

}  // namespace

void RegisterModesTypes() {
    // Enums go first, so those nested in GameController, ObstacleItem and ResultStatItem are
    // already in the registry when their owners are registered.
    RegisterEnums();
    // These two go through RegisterClass; the types below use RegisterComponent, the call for
    // classes that derive from engine::Component, as SiteInfo does.
    engine::RegisterClass<BallStatData>("BallStatData");
    engine::RegisterClass<RackStatData>("RackStatData");
    // The fields and methods that a class exposes are listed in its own static Reflect, as in
    // SiteInfo and RevivePanelSingle. A new field is therefore added there, while a new component
    // needs a line of its own in this list.
    engine::RegisterComponent<GameController>("GameController");
    engine::RegisterComponent<ControllerArcade>("ControllerArcade");
    engine::RegisterComponent<ControllerTimeAttack>("ControllerTimeAttack");
    engine::RegisterComponent<ControllerFree>("ControllerFree");
    engine::RegisterComponent<Controller3Ptr>("Controller3Ptr");
    engine::RegisterComponent<AllStarController3Ptr>("AllStarController3Ptr");
    engine::RegisterComponent<Controller3PtrEndless>("Controller3PtrEndless");
    engine::RegisterComponent<ControllerDistance>("ControllerDistance");
    engine::RegisterComponent<ControllerPerimeter>("ControllerPerimeter");
    engine::RegisterComponent<ControllerReverse>("ControllerReverse");
    engine::RegisterComponent<MiniCourt>("MiniCourt");
    engine::RegisterComponent<MiniCourtBall>("MiniCourtBall");
    engine::RegisterComponent<ControllerLong>("ControllerLong");
    engine::RegisterComponent<ControllerLuckyShot>("ControllerLuckyShot");
    engine::RegisterComponent<BoardMiniGame>("BoardMiniGame");
    engine::RegisterComponent<ControllerPyramid>("ControllerPyramid");
    engine::RegisterComponent<ControllerStair>("ControllerStair");
    engine::RegisterComponent<ControllerDunk>("ControllerDunk");
    engine::RegisterComponent<DunkOptions>("DunkOptions");
    engine::RegisterComponent<DunkOption>("DunkOption");
    engine::RegisterComponent<DunkPanelLocked>("DunkPanelLocked");
    engine::RegisterComponent<PyramidRewardConfig>("PyramidRewardConfig");
    engine::RegisterComponent<PyramidRewardItem>("PyramidRewardItem");
    engine::RegisterComponent<PanelStart>("PanelStart");
    engine::RegisterComponent<GuideHand>("GuideHand");
    engine::RegisterComponent<RevivePanelSingle>("RevivePanelSingle");
    engine::RegisterComponent<DifficultyIncrease>("DifficultyIncrease");
    engine::RegisterComponent<ObstacleItem>("ObstacleItem");
    engine::RegisterComponent<PanelComplete>("PanelComplete");
    engine::RegisterComponent<ResultScoreNode>("ResultScoreNode");
    engine::RegisterComponent<ResultExp>("ResultExp");
    engine::RegisterComponent<ResultStatItem>("ResultStatItem");
    engine::RegisterComponent<RackStatNode>("RackStatNode");
    engine::RegisterComponent<RackStatItem>("RackStatItem");
    engine::RegisterComponent<SiteInfo>("SiteInfo");
    // BallToShoot and SniperEntryPanel are declared in site_info.h together with SiteInfo, so one
    // include serves all three registrations.
    engine::RegisterComponent<BallToShoot>("BallToShoot");
    engine::RegisterComponent<SniperEntryPanel>("SniperEntryPanel");
    engine::RegisterComponent<GameTaskController>("GameTaskController");
    engine::RegisterComponent<PanelGameTask>("PanelGameTask");
    engine::RegisterComponent<GameTaskProgress>("GameTaskProgress");
    engine::RegisterComponent<MiniCourtBall>("MiniCourtBall");
    engine::RegisterComponent<MiniCourt>("MiniCourt");
}

}  // namespace swish

#include "src/game/register.h"

#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_pole.h"
#include "src/game/court_visuals.h"
#include "src/game/seams/free_throw_stand_in.h"
#include "src/game/seams/scene_links.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"

namespace swish {

void CameraBasket::Reflect(engine::ClassBuilder<CameraBasket>& c) {
    c.base<engine::Component>().field("Ball", &CameraBasket::ball).field("adaptCount", &CameraBasket::adaptCount);
}

namespace {

void RegisterEnums() {
    using engine::RegisterEnum;
    using S = BPlayerState;
    RegisterEnum<BPlayerState>(
        "BasketballPlayer.BPlayerState",
        {{"Idle", S::Idle}, {"IdleWithBall", S::IdleWithBall}, {"ReceiveBall", S::ReceiveBall},
         {"ShootStand", S::ShootStand}, {"FreeThrowStand", S::FreeThrowStand}, {"Walk", S::Walk},
         {"WalkWithBall", S::WalkWithBall}, {"Run_1", S::Run_1}, {"Run_2", S::Run_2}, {"Run_3", S::Run_3},
         {"Run_4", S::Run_4}, {"Dribble", S::Dribble}, {"Dribble_1", S::Dribble_1}, {"Dribble_2", S::Dribble_2},
         {"Dribble_3", S::Dribble_3}, {"Dribble_4", S::Dribble_4}, {"IdleWithBall_1", S::IdleWithBall_1}});
    RegisterEnum<PlayerBallPosType>("BasketballPlayer.PlayerBallPosType",
                                    {{"None", PlayerBallPosType::None},
                                     {"LeftHand", PlayerBallPosType::LeftHand},
                                     {"RightHand", PlayerBallPosType::RightHand}});
    using M = BasketballPole::MoveDirection;
    RegisterEnum<M>("BasketballPole.MoveDirection", {{"UPDOWN", M::UPDOWN}, {"FORWARDBACK", M::FORWARDBACK},
                                                     {"SIDE", M::SIDE}, {"ROUND", M::ROUND},
                                                     {"ROUND_SIDE", M::ROUND_SIDE}});
    using C = CollectItem::CollectItemState;
    RegisterEnum<C>("CollectItem.CollectItemState",
                    {{"NORMAL", C::NORMAL}, {"HIT", C::HIT}, {"COLLECTED", C::COLLECTED}});
}

// The shot-loop members of the single-player controller seam (its header cannot name them
// without the game module).
void ExtendGameController() {
    engine::ClassInfo& info = engine::RegisterComponent<GameController>("GameController");
    if (info.FindField("player")) return;
    engine::ClassBuilder<GameController> b(info);
    b.field("player", &GameController::player)
        .field("shooter", &GameController::shooter)
        .field("dunker", &GameController::dunker)
        .field("cameraBasket", &GameController::cameraBasket)
        .field("overlayPanel", &GameController::overlayPanel);
}

}  // namespace

void RegisterGameTypes() {
    RegisterEnums();
    engine::RegisterClass<BallResultData>("BallResultData");
    engine::RegisterClass<ShootData>("ShootData");
    engine::RegisterClass<ShootHint>("ShootHint");
    engine::RegisterComponent<Ball>("Ball");
    engine::RegisterComponent<AimMeter>("AimMeter");
    engine::RegisterComponent<AimMeterHold>("AimMeterHold");
    engine::RegisterComponent<AimHintCd>("AimHintCd");
    engine::RegisterComponent<BasketballPlayer>("BasketballPlayer");
    engine::RegisterComponent<PlayerAnimation>("PlayerAnimation");
    engine::RegisterComponent<Shooter>("Shooter");
    engine::RegisterComponent<BallHolder>("BallHolder");
    engine::RegisterComponent<BasketballPole>("BasketballPole");
    engine::RegisterComponent<ScoreBoard>("ScoreBoard");
    engine::RegisterComponent<UnameBoard>("UnameBoard");
    engine::RegisterComponent<CollectItem>("CollectItem");
    engine::RegisterComponent<CameraBasket>("CameraBasket");
    engine::RegisterComponent<BasketNet>("BasketNet");
    engine::RegisterComponent<BlobShadow>("BlobShadow");
    engine::RegisterComponent<FreeThrowStandIn>("FreeThrowStandIn");
    ExtendGameController();
}

}  // namespace swish

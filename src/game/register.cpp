#include "src/game/register.h"

#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_court_env.h"
#include "src/game/basketball_pole.h"
#include "src/game/court_visuals.h"
#include "src/game/dunker.h"
#include "src/game/effect_controller.h"
#include "src/game/goal_effect.h"
#include "src/game/particle_group.h"
#include "src/game/reverse_shooter.h"
#include "src/game/seams/scene_links.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"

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
    using E = BasketballCourtEnv::EnvPlayMode;
    RegisterEnum<E>("BasketballCourtEnv.EnvPlayMode", {{"Common", E::Common}, {"Game", E::Game}, {"Allstar", E::Allstar}});
    using D = Dunker::DunkState;
    RegisterEnum<D>("Dunker.DunkState", {{"INIT", D::INIT}, {"DUNK", D::DUNK}, {"RECAP", D::RECAP}, {"END", D::END}});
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
    engine::RegisterClass<ParticleParam>("ParticleParam");
    engine::RegisterComponent<ParticleGroup>("ParticleGroup");
    engine::RegisterComponent<GoalEffect>("GoalEffect");
    engine::RegisterComponent<EffectController>("EffectController");
    engine::RegisterComponent<BasketballCourtEnv>("BasketballCourtEnv");
    engine::RegisterComponent<Dunker>("Dunker");
    engine::RegisterComponent<ReverseShooter>("ReverseShooter");
}

}  // namespace swish

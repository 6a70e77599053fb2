/*
 * Binds the game's enums, plain records and components to string names in the engine's meta
 * registry. One public function drives it: the enum tables go in first, then the records and
 * components for the ball, aiming, player and pole, and last the camera, dunk and audience
 * components. The private helpers only split this list by subject; they share no state and pass
 * nothing to one another. Registration instantiates a template on each type, so the headers with
 * the definitions are included. The strings are written out by hand, so renaming a C++ type does
 * not rename its registry entry.
 */
#include "src/game/register.h"

#include "src/game/adaptive_camera.h"
#include "src/game/aim_meter.h"
#include "src/game/aim_meter_swipe.h"
#include "src/game/audience.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_court_env.h"
#include "src/game/basketball_pole.h"
#include "src/game/camera_basket.h"
#include "src/game/camera_trans.h"
#include "src/game/court_visuals.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"
#include "src/game/shot_effects.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/view/camera.h"

namespace swish {

namespace {

// Adds the enum tables for the types that RegisterCameraAndCrowd handles. The tables are kept by
// hand: an enumerator added in a header has no entry here until a pair is written for it. Each
// alias exists only to keep the pairs short and does not affect the registered name.
void RegisterCameraAndCrowdEnums() {
    using engine::RegisterEnum;
    using Mode = AdaptiveCamera::Mode;
    // A nested enum is registered as owner, dot, enum name. This keeps the two enums of
    // AdaptiveCamera apart and lets other classes have a Mode of their own.
    RegisterEnum<Mode>("AdaptiveCamera.Mode", {{"Off", Mode::Off}, {"UnderBoard", Mode::UnderBoard},
                                               {"FollowBall", Mode::FollowBall}, {"RandomChoice", Mode::RandomChoice}});
    using T = AdaptiveCamera::CamType;
    RegisterEnum<T>("AdaptiveCamera.CamType", {{"SHOOT", T::SHOOT}, {"SHOOT_FOLLOW", T::SHOOT_FOLLOW},
                                               {"SHOOT_SIDE", T::SHOOT_SIDE}, {"DUNK_BEHIND", T::DUNK_BEHIND},
                                               {"DUNK_UNDER_BOARD", T::DUNK_UNDER_BOARD}, {"DUNK_SIDE", T::DUNK_SIDE}});
    using D = Dunker::DunkState;
    RegisterEnum<D>("Dunker.DunkState", {{"INIT", D::INIT}, {"DUNK", D::DUNK}, {"RECAP", D::RECAP}, {"END", D::END}});
    using DA = Dunker::DunkActionState;
    RegisterEnum<DA>("Dunker.DunkActionState",
                     {{"START", DA::START}, {"PRE_AIM", DA::PRE_AIM}, {"AIM", DA::AIM}, {"END_AIM", DA::END_AIM},
                      {"CONTACT", DA::CONTACT}, {"CONTACT_END", DA::CONTACT_END}, {"FINISH", DA::FINISH}});
    using P = AudiencePerson::State;
    // The registered name ends in AudiencePersonState although the C++ type is
    // AudiencePerson::State. A lookup by string has to use the longer form.
    RegisterEnum<P>("AudiencePerson.AudiencePersonState",
                    {{"None", P::None}, {"SitIdle", P::SitIdle}, {"SitTalk", P::SitTalk}, {"SitListen", P::SitListen},
                     {"SitClap", P::SitClap}, {"SitCheer", P::SitCheer}, {"StandIdle", P::StandIdle},
                     {"StandTalk", P::StandTalk}, {"StandListen", P::StandListen}, {"StandClap", P::StandClap},
                     {"StandCheer", P::StandCheer}});
    using E = BasketballCourtEnv::EnvPlayMode;
    RegisterEnum<E>("BasketballCourtEnv.EnvPlayMode", {{"Common", E::Common}, {"Game", E::Game}, {"Allstar", E::Allstar}});
}

// The cameras, the shot effects and the court with its crowd.
void RegisterCameraAndCrowd() {
    // ParticleParam goes through RegisterClass, unlike the rest of this group, which is registered
    // as components that can be attached to game objects.
    engine::RegisterClass<ParticleParam>("ParticleParam");
    engine::RegisterComponent<CameraTrans>("CameraTrans");
    engine::RegisterComponent<AdaptiveCamera>("AdaptiveCamera");
    engine::RegisterComponent<CameraBasket>("CameraBasket");
    // The two Dunker enums are already registered at this point, because RegisterGameTypes runs
    // RegisterEnums before it calls this function.
    engine::RegisterComponent<Dunker>("Dunker");
    engine::RegisterComponent<ReverseShooter>("ReverseShooter");
    engine::RegisterComponent<GoalEffect>("GoalEffect");
    engine::RegisterComponent<ParticleGroup>("ParticleGroup");
    engine::RegisterComponent<EffectController>("EffectController");
    engine::RegisterComponent<HintCollisionBall>("HintCollisionBall");
    engine::RegisterComponent<AudiencePerson>("AudiencePerson");
    engine::RegisterComponent<AudiencePersonLod>("AudiencePersonLod");
    engine::RegisterComponent<AudienceSeat>("AudienceSeat");
    engine::RegisterComponent<AudienceGroup>("AudienceGroup");
    engine::RegisterComponent<VsAudienceGroup>("VsAudienceGroup");
    engine::RegisterComponent<BasketballCourtEnv>("BasketballCourtEnv");
}

// Runs as the first step of RegisterGameTypes, so the enum names exist before any class or
// component of this module is registered. It finishes by calling the camera and crowd helper,
// which makes it the single entry for all enum tables.
void RegisterEnums() {
    using engine::RegisterEnum;
    using S = BPlayerState;
    // BPlayerState and PlayerBallPosType are declared outside BasketballPlayer, yet both are
    // registered with that class as prefix. Each pair carries its own value, so the order of the
    // pairs does not matter, but the spelling does: Run_1 and Dribble_1 keep their underscore.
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
    // CollectItem.CollectItemState follows the same owner and dot pattern; its component is
    // registered later, in RegisterGameTypes.
    RegisterEnum<C>("CollectItem.CollectItemState",
                    {{"NORMAL", C::NORMAL}, {"HIT", C::HIT}, {"COLLECTED", C::COLLECTED}});
    RegisterCameraAndCrowdEnums();
}

}  // namespace

// The order is enums, records, components. A new type belongs in the block that matches its kind:
// RegisterClass for a plain record, RegisterComponent for something found on a game object.
void RegisterGameTypes() {
    RegisterEnums();
    // These three are plain data or helper classes, registered ahead of the components of the shot
    // loop.
    engine::RegisterClass<BallResultData>("BallResultData");
    engine::RegisterClass<ShootData>("ShootData");
    engine::RegisterClass<ShootHint>("ShootHint");
    engine::RegisterComponent<Ball>("Ball");
    engine::RegisterComponent<AimMeter>("AimMeter");
    engine::RegisterComponent<AimMeterHold>("AimMeterHold");
    engine::RegisterComponent<AimMeterSwipe>("AimMeterSwipe");
    engine::RegisterComponent<AimHintCd>("AimHintCd");
    engine::RegisterComponent<BasketballPlayer>("BasketballPlayer");
    engine::RegisterComponent<PlayerAnimation>("PlayerAnimation");
    engine::RegisterComponent<Shooter>("Shooter");
    engine::RegisterComponent<BallHolder>("BallHolder");
    engine::RegisterComponent<BasketballPole>("BasketballPole");
    engine::RegisterComponent<ScoreBoard>("ScoreBoard");
    engine::RegisterComponent<UnameBoard>("UnameBoard");
    engine::RegisterComponent<CollectItem>("CollectItem");
    engine::RegisterComponent<BasketNet>("BasketNet");
    engine::RegisterComponent<BlobShadow>("BlobShadow");
    RegisterCameraAndCrowd();
}

}  // namespace swish

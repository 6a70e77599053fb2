// GameController's description for scenes, messages and scripts, in the header's groups.
#include "src/modes/game_controller.h"

#include "src/game/basketball_player.h"
#include "src/game/camera_basket.h"
#include "src/game/dunker.h"
#include "src/game/shot_effects.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "engine/view/particle_system.h"

namespace swish {

// Registers the controller's members with the engine's class builder under string names, so that
// scenes, messages and scripts can reach them without knowing the C++ type. It is one chained
// expression that runs from the base class and the static instance through constants, fields and
// the event to the methods. Nothing is computed here: each entry pairs a name with a member
// pointer or a constant. The names are separate from the C++ identifiers, so renaming a member
// leaves its string as it was, while changing a string breaks whatever refers to the old one.
void GameController::Reflect(engine::ClassBuilder<GameController>& c) {
    using G = GameController;
    // Overloaded methods need a static_cast to the exact signature, since the bare name would not
    // tell the compiler which one is meant. ShowRevivePanel and HideRevivePanel are registered in
    // their single-node form only; the list forms stay for C++ callers. addBallAnimate appears
    // twice under one name, as a method with one position and as a static method with two. Score
    // is a property whose writes go through SetScore, while the _score field reaches the stored
    // value directly. CreateRack uses no instance and is therefore registered as static.
    c.base<engine::Component>()
        .staticField("instance", &G::instance)
        .constant("STAT_BOOSTERS", engine::Value(STAT_BOOSTERS))
        .constant("STAT_REVIVE_NUM", engine::Value(STAT_REVIVE_NUM))
        .constant("STAT_REVIVE_AD", engine::Value(STAT_REVIVE_AD))
        .constant("STAT_REVIVE_GEM", engine::Value(STAT_REVIVE_GEM))
        .constant("STAT_REVIVE_CANT", engine::Value(STAT_REVIVE_CANT))
        .constant("STAT_REVIVE_AD_WATCH", engine::Value(STAT_REVIVE_AD_WATCH))
        .constant("STAT_INTER_AD", engine::Value(STAT_INTER_AD))
        .constant("STAT_SHOOT", engine::Value(STAT_SHOOT))
        .constant("STAT_GOAL", engine::Value(STAT_GOAL))
        .constant("STAT_REMAIN", engine::Value(STAT_REMAIN))
        // scene references and settings
        .field("nodeBottomRight", &G::nodeBottomRight)
        .field("opNode", &G::opNode)
        .field("startPanel", &G::startPanel)
        .field("completePanel", &G::completePanel)
        .field("pausePanel", &G::pausePanel)
        .field("rankPanel", &G::rankPanel)
        .field("rankButtonNode", &G::rankButtonNode)
        .field("shopPanel", &G::shopPanel)
        .field("overlayPanel", &G::overlayPanel)
        .field("goalEffect", &G::goalEffect)
        .field("maxHeightTxt", &G::maxHeightTxt)
        .field("guideHand", &G::guideHand)
        .field("sceneObj", &G::sceneObj)
        .field("useBallHolder", &G::useBallHolder)
        .field("ballsNumPerRack", &G::ballsNumPerRack)
        .field("deadZone", &G::deadZone)
        .field("levelCode", &G::levelCode)
        .field("showAdDelayMs", &G::showAdDelayMs)
        .field("Gem", &G::Gem)
        .field("Coin", &G::Coin)
        .field("Replay", &G::Replay)
        // found or made at creation
        .field("shooter", &G::shooter)
        .field("dunker", &G::dunker)
        .field("rShooter", &G::rShooter)
        .field("cameraBasket", &G::cameraBasket)
        .field("canvasNonBlock", &G::canvasNonBlock)
        .field("camera", &G::camera)
        .field("player", &G::player)
        .field("pole", &G::pole)
        .field("SpawnedCollects", &G::SpawnedCollects)
        .field("clearEffect", &G::clearEffect)
        .field("comboEffect", &G::comboEffect)
        .field("comboTextRoot", &G::comboTextRoot)
        .field("comboText", &G::comboText)
        .field("comboTextParticle", &G::comboTextParticle)
        // run-time state
        .field("gameState", &G::gameState)
        .field("isPlaying", &G::isPlaying)
        .field("_score", &G::_score)
        .property("Score", &G::Score, &G::SetScore)
        .field("hitRecord", &G::hitRecord)
        .field("comboGoals", &G::comboGoals)
        .field("maxCombo", &G::maxCombo)
        .field("ballComboEffectVisible", &G::ballComboEffectVisible)
        .field("expAdd", &G::expAdd)
        .field("coinAdd", &G::coinAdd)
        .field("_tryId", &G::_tryId)
        .field("originRingPos", &G::originRingPos)
        .field("envMode", &G::envMode)
        .field("reviveNum", &G::reviveNum)
        .field("reviveAd", &G::reviveAd)
        .field("reviveGem", &G::reviveGem)
        .field("reviveCant", &G::reviveCant)
        .field("reviveAdWatch", &G::reviveAdWatch)
        .field("interAd", &G::interAd)
        .field("numShoot", &G::numShoot)
        .field("numGoal", &G::numGoal)
        .field("numClear", &G::numClear)
        .field("numRemain", &G::numRemain)
        .field("rackStatDatas", &G::rackStatDatas)
        .field("ballHolders", &G::ballHolders)
        .field("collectObjs", &G::collectObjs)
        .field("globalCollectObjs", &G::globalCollectObjs)
        .field("obstacleObjs", &G::obstacleObjs)
        .event("OnPoleReplace", &G::OnPoleReplace)
        // state, pause, store and scene entry
        .method("StartPlay", &G::StartPlay)
        .method("togglePause", &G::togglePause)
        .method("Pause", &G::Pause)
        .method("toggleShop", &G::toggleShop)
        .method("openRank", &G::openRank)
        .method("quitEarly", &G::quitEarly)
        .method("quit", &G::quit)
        .method("Restart", &G::Restart)
        .method("ChallengeLevel", &G::ChallengeLevel)
        .method("ClearPlayerPrefs", &G::ClearPlayerPrefs)
        .method("DebugGoal", &G::DebugGoal)
        .method("DebugMiss", &G::DebugMiss)
        .method("isSingleMode", &G::isSingleMode)
        .method("getRing", &G::getRing)
        .method("getCurrentBall", &G::getCurrentBall)
        // court
        .method("ReplacePlayer", &G::ReplacePlayer)
        .method("ReplaceEnv", &G::ReplaceEnv)
        .method("ReplacePole", &G::ReplacePole)
        // end of a game
        .method("ShowRevivePanel", static_cast<void (G::*)(engine::GameObject*, engine::GameObject*, int32_t)>(
                                       &G::ShowRevivePanel))
        .method("HideRevivePanel",
                static_cast<void (G::*)(engine::GameObject*, engine::GameObject*)>(&G::HideRevivePanel))
        .method("Complete", &G::Complete)
        .method("CheckInterstitial", &G::CheckInterstitial)
        .method("TryShowInterstitial", &G::TryShowInterstitial)
        .method("RestartEarly", &G::RestartEarly)
        // start panel, guide hand and widgets
        .method("ShowHelp", &G::ShowHelp)
        .method("ShowGuide", &G::ShowGuide)
        .method("StopShowGuide", &G::StopShowGuide)
        .method("switchMaxHeightUI", &G::switchMaxHeightUI)
        .method("addBallAnimate",
                static_cast<void (G::*)(const engine::Vector3&, engine::Transform*)>(&G::addBallAnimate))
        .staticMethod("addBallAnimate",
                      static_cast<void (*)(const engine::Vector3&, const engine::Vector3&, engine::Transform*)>(
                          &G::addBallAnimate))
        .method("UseBooster", &G::UseBooster)
        // level objects
        .staticMethod("CreateRack", &G::CreateRack)
        .method("hasPrivateCollects", &G::hasPrivateCollects)
        .method("isCollectsCompleted", &G::isCollectsCompleted)
        // accessors
        .method("MaxCombo", &G::MaxCombo)
        .method("getComboGoals", &G::getComboGoals)
        .method("Pole", &G::Pole);
}

}  // namespace swish

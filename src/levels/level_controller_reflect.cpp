// LevelController: its description for the scene loader, the scene messages, the buttons and Lua.
#include "src/levels/level_controller.h"

#include "src/game/ball.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"
#include "src/levels/level_hud.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

// The strings are the names by which members are looked up from outside C++, so they have to stay
// as they are when a member is renamed here; a changed string breaks its users without a compile
// error. Members absent from the chain, such as _decided, _ready and _dunkSeq, are not offered by
// name. Being a member function, this one may take the address of non-public members too.
void LevelController::Reflect(engine::ClassBuilder<LevelController>& c) {
    using L = LevelController;
    // One chained expression registers everything, so a new entry goes before the closing
    // semicolon. The instance is passed by address, which lets a lookup follow the object that is
    // current at that time, while MAX_REVIVE is passed as a value, widened to a 64-bit integer.
    // Methods registered here can be called at any moment of a round, so the ones that move it on,
    // such as NextBall, Thrown, EndDunkRecap and NextDunk, test its state themselves first.
    c.base<engine::Component>()
        .staticField("instance", &L::instance)
        .constant("MAX_REVIVE", engine::Value(static_cast<int64_t>(MAX_REVIVE)))
        .staticMethod("RunOutOfBalls", +[](engine::GameObject* ball) {
            // RunOutOfBalls is overloaded, so its plain address would be ambiguous; this wrapper
            // picks the version that takes a list of positions and leaves the caller with the ball
            // as the only argument. The lambda captures nothing, which is what allows the leading
            // plus to turn it into an ordinary function pointer. It therefore has to fetch the
            // controller through the static instance on each call.
            const L* lc = instance.get();
            // Without a live controller the answer is false, the same as for a null ball, an
            // object without a Ball or an empty layout. A false result thus means either that
            // balls remain or that there was nothing to judge. The positions are those of the
            // level the controller holds at the time of the call, so a ball is measured against
            // the current layout.
            return lc && L::RunOutOfBalls(ball, lc->_levelData.positions);
        })
        // scene settings and references
        .field("spawnPeriod", &L::spawnPeriod)
        .field("dayLights", &L::dayLights)
        .field("nightLights", &L::nightLights)
        .field("timeCdBlock", &L::timeCdBlock)
        .field("ballCountBlock", &L::ballCountBlock)
        .field("scoreBlock", &L::scoreBlock)
        .field("targetsBlock", &L::targetsBlock)
        .field("siteInfoNode", &L::siteInfoNode)
        .field("scoreTxt", &L::scoreTxt)
        .field("ballsCountTxt", &L::ballsCountTxt)
        .field("plusScoreTxt", &L::plusScoreTxt)
        .field("levelTextStart", &L::levelTextStart)
        .field("levelText", &L::levelText)
        .field("scoreTargetProgress", &L::scoreTargetProgress)
        .field("scoreTargetComplete", &L::scoreTargetComplete)
        .field("scoreProgress", &L::scoreProgress)
        .field("startPanel", &L::startPanel)
        .field("targetPanel", &L::targetPanel)
        .field("pausePanel", &L::pausePanel)
        .field("revivePanel", &L::revivePanel)
        .field("completePanel", &L::completePanel)
        .field("failPanel", &L::failPanel)
        .field("skipRecapPanel", &L::skipRecapPanel)
        .field("panelGetBooster", &L::panelGetBooster)
        .field("reviveTextBall", &L::reviveTextBall)
        .field("reviveTextTime", &L::reviveTextTime)
        .field("winHint", &L::winHint)
        .field("bonusHint", &L::bonusHint)
        .field("opNode", &L::opNode)
        .field("boosterHintNode", &L::boosterHintNode)
        .field("ballsNode", &L::ballsNode)
        .field("missionsNode", &L::missionsNode)
        .field("targetCamera", &L::targetCamera)
        .field("msgParent", &L::msgParent)
        .field("dunkRoundHint", &L::dunkRoundHint)
        .field("hintAgain", &L::hintAgain)
        .field("dunkRoundText", &L::dunkRoundText)
        .field("hideNodes", &L::hideNodes)
        .field("rShooter", &L::rShooter)
        // the round
        .field("_level", &L::_level)
        .field("_siteIdx", &L::_siteIdx)
        .field("_idxInSite", &L::_idxInSite)
        .field("_roundNum", &L::_roundNum)
        .field("_ballIdx", &L::_ballIdx)
        .field("_numBallInAir", &L::_numBallInAir)
        .field("_ballThrown", &L::_ballThrown)
        .field("_ballTimer", &L::_ballTimer)
        .field("_lastBallGoal", &L::_lastBallGoal)
        .field("usedHintForThisBall", &L::usedHintForThisBall)
        .field("_currentTimeCd", &L::_currentTimeCd)
        .field("_currentBallsCount", &L::_currentBallsCount)
        .field("endLimitType", &L::endLimitType)
        .field("_levelState", &L::_levelState)
        .field("mobileMode", &L::mobileMode)
        .field("basketMove", &L::basketMove)
        .field("shooter", &L::shooter)
        .field("dunker", &L::dunker)
        .field("_baseScore", &L::_baseScore)
        .field("comboScore", &L::comboScore)
        .field("_goalNum", &L::_goalNum)
        .field("_clearNum", &L::_clearNum)
        .field("_star", &L::_star)
        .field("_gemReward", &L::_gemReward)
        .field("_totalScore", &L::_totalScore)
        .field("_comboBonus", &L::_comboBonus)
        .field("_clearBonus", &L::_clearBonus)
        .field("_timeBonus", &L::_timeBonus)
        .field("_firstPass", &L::_firstPass)
        // read accessors
        .method("TimeCdMs", &L::TimeCdMs)
        .method("BaseScore", &L::BaseScore)
        .method("GemReward", &L::GemReward)
        .method("isFirstPass", &L::isFirstPass)
        .method("isDunk", &L::isDunk)
        .method("isUseBallHolder", &L::isUseBallHolder)
        .method("isTimeLimit", &L::isTimeLimit)
        .method("SpawnPeriod", &L::SpawnPeriod)
        .method("isPass", &L::isPass)
        // scene messages and buttons
        .method("ShowStartPanel", &L::ShowStartPanel)
        .method("ChooseStart", &L::ChooseStart)
        .method("OnPause", &L::OnPause)
        .method("StartPanelPlay", &L::StartPanelPlay)
        .method("ShowTargetPanel", &L::ShowTargetPanel)
        .method("TargetPanelPlay", &L::TargetPanelPlay)
        .method("ShowAllBalls", &L::ShowAllBalls)
        .method("quitEarly", &L::quitEarly)
        .method("Restart", &L::Restart)
        .method("loadMenu", &L::loadMenu)
        .method("NextLevel", &L::NextLevel)
        .method("PressReviveButtonGem", &L::PressReviveButtonGem)
        .method("PressReviveButton", &L::PressReviveButton)
        .method("PressGiveupButton", &L::PressGiveupButton)
        .method("TestAddHintItem", &L::TestAddHintItem)
        .method("SkipRecap", &L::SkipRecap)
        .method("EndDunkRecap", &L::EndDunkRecap)
        .method("NextDunk", &L::NextDunk)
        .method("OnDunkFinish", &L::OnDunkFinish)
        .method("couldUseHintItem", &L::couldUseHintItem)
        .method("UseHintItem", &L::UseHintItem)
        .method("ConfirmUseHintItem", &L::ConfirmUseHintItem)
        .method("ClosePanelGetBooster", &L::ClosePanelGetBooster)
        .method("NextBall", &L::NextBall)
        .method("SpawnBall", &L::SpawnBall)
        .method("Thrown", &L::Thrown)
        .method("TryNewSiteInfo", &L::TryNewSiteInfo)
        .method("needResultToNextBall", &L::needResultToNextBall);
}

}  // namespace swish

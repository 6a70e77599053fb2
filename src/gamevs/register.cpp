/*
 * Publishes the versus game's types and their members to the engine's reflection, under the names
 * the scripts use. The Reflect functions describe the members of one type each, and the Register
 * functions tie types to their names. RegisterGameVsTypes is the entry point: it registers the
 * shared and arcade types, then calls RegisterModeTypes and RegisterLobbyTypes. PanelMatch and
 * PanelVsComplete are registered here too but define their Reflect beside their own code. The
 * strings are the contract with the scripts: a C++ name may change, its string must stay.
 */
#include "src/gamevs/register.h"

#include "src/gamevs/ai_agent_arcade.h"
#include "src/gamevs/ai_agent_perimeter.h"
#include "src/gamevs/controller_vs_3ptr.h"
#include "src/gamevs/controller_vs_3ptr_player.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/controller_vs_perimeter_player.h"
#include "src/gamevs/controller_vs_time_attack.h"
#include "src/gamevs/controller_vs_time_attack_player.h"
#include "src/gamevs/mini_court_ptr3.h"
#include "src/gamevs/vs_hud_modes.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/controller_vs_arcade_player.h"
#include "src/gamevs/controller_vs_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/panel_match.h"
#include "src/gamevs/panel_vs_complete.h"
#include "src/gamevs/vs_agent_shooter.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_emoji.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_items.h"
#include "src/gamevs/vs_panels.h"
#include "src/gamevs/vs_match_avatar_scroll.h"
#include "src/gamevs/vs_modes.h"
#include "src/gamevs/vs_pages.h"
#include "src/gamevs/vs_panel.h"
#include "src/gamevs/vs_player_data.h"
#include "src/gamevs/vs_records_panel.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/ui/graphic.h"

#include "proto/profile.pb.h"
#include "proto/vsmatch.pb.h"

namespace swish {

// Describes a data class, not a component: there is no base call, which goes with RegisterClass
// further down. Exp and playerDresses are properties with a getter and a setter, so a script's
// write runs SetExp or SetPlayerDresses; the entries given with field are plain members.
void VsPlayerData::Reflect(engine::ClassBuilder<VsPlayerData>& c) {
    using D = VsPlayerData;
    // Two names differ only in their first letter: ballIds is the member itself, while BallIds
    // calls the method of that name and has no setter. Case matters for Uid as well, which is
    // spelled uid in the result and record types.
    c.field("Uid", &D::Uid)
        .field("nickname", &D::nickname)
        .field("avatarId", &D::avatarId)
        .field("playerId", &D::playerId)
        .field("poleId", &D::poleId)
        .field("ballIds", &D::ballIds)
        .field("poleColor", &D::poleColor)
        .property("Exp", &D::Exp, &D::SetExp)
        .field("level", &D::level)
        .field("trophy", &D::trophy)
        .field("winingPower", &D::winingPower)
        .field("emojiPower", &D::emojiPower)
        .field("itemPower", &D::itemPower)
        .property("playerDresses", &D::PlayerDresses, &D::SetPlayerDresses)
        .property("BallIds", +[](D& d) { return d.BallIds(); })
        .method("SetPlayerDress", &D::SetPlayerDress)
        .constant("MAX_WIN_POWER", engine::Value(D::MAX_WIN_POWER));
}

// Scripts write these members directly, with no setter in between, so any relation between them
// has to be kept by the writer.
void VsPlayerResult::Reflect(engine::ClassBuilder<VsPlayerResult>& c) {
    c.field("uid", &VsPlayerResult::uid)
        .field("score", &VsPlayerResult::score)
        .field("shoot", &VsPlayerResult::shoot)
        .field("goal", &VsPlayerResult::goal)
        .field("remain", &VsPlayerResult::remain);
}

// exp is a plain member here, whereas VsPlayerData publishes Exp through a getter and setter;
// neither the name nor its handling carries over from one type to the other.
void VsRecordPlayer::Reflect(engine::ClassBuilder<VsRecordPlayer>& c) {
    c.field("uid", &VsRecordPlayer::uid)
        .field("uname", &VsRecordPlayer::uname)
        .field("avatarId", &VsRecordPlayer::avatarId)
        .field("exp", &VsRecordPlayer::exp)
        .field("score", &VsRecordPlayer::score)
        .field("money", &VsRecordPlayer::money);
}

// A record should be filled, players included, before it is passed to AddRecord: that takes its
// parameter by value and so works on an object of its own.
void VsRecordData::Reflect(engine::ClassBuilder<VsRecordData>& c) {
    c.field("level", &VsRecordData::level)
        .field("time", &VsRecordData::time)
        .field("players", &VsRecordData::players)
        .method("AddPlayer", &VsRecordData::AddPlayer);
}

// The controller is a singleton, so scripts get static functions that fetch it on each call and
// need no instance. They can add, clear and count records by mode, but the list itself is not
// handed out.
void VsRecordsController::Reflect(engine::ClassBuilder<VsRecordsController>& c) {
    using R = VsRecordsController;
    // The record arrives by value and is moved on, which lets the controller take over its
    // contents without another copy. Count narrows the container's size to a 32-bit integer for
    // the scripts.
    c.staticMethod("AddRecord", +[](int32_t mode, VsRecordData r) { R::getInstance().AddRecord(mode, std::move(r)); })
        .staticMethod("ClearRecords", +[](int32_t mode) { R::getInstance().ClearRecords(mode); })
        .staticMethod("Count", +[](int32_t mode) { return static_cast<int32_t>(R::getInstance().getVsRecords(mode).size()); });
}

// Some script names differ from the C++ ones: shooter is localShooter, getVsPlayer is
// getVsPlayerCtrl, and two cross over, since UseItem in a script reaches UseItemOn while
// AddUsedItem reaches the C++ UseItem. Follow the string, not the member name, when tracing a call
// from a script.
void GameVsController::Reflect(engine::ClassBuilder<GameVsController>& c) {
    using G = GameVsController;
    // The properties have no setter, so scripts can read VsLevel, StakePrice, GameTime,
    // IsConnected and Shooters but not assign them. StakePrice is taken from vsLevelCfg at each
    // read, so it follows a change of that row.
    c.base<engine::Component>()
        .staticField("instance", &G::instance)
        .field("gameState", &G::gameState)
        .field("isPlaying", &G::isPlaying)
        .field("levelCode", &G::levelCode)
        .field("isSync", &G::isSync)
        .field("unSyncIdx", &G::unSyncIdx)
        .field("SyncIdxReq", &G::SyncIdxReq)
        .field("playerMe", &G::playerMe)
        .field("shooter", &G::localShooter)
        .field("comboGoals", &G::comboGoals)
        .field("clearBallNum", &G::clearBallNum)
        .field("Score", &G::Score)
        .field("isNormalPlay", &G::isNormalPlay)
        .field("showAdDelayMs", &G::showAdDelayMs)
        .field("matchExp", &G::matchExp)
        .field("Gem", &G::Gem)
        .field("Coin", &G::Coin)
        .field("Replay", &G::Replay)
        .field("sceneObj", &G::sceneObj)
        .field("opNode", &G::opNode)
        .field("pausePanel", &G::pausePanel)
        .field("shopPanel", &G::shopPanel)
        .field("completePanel", &G::completePanel)
        .field("connPanel", &G::connPanel)
        .field("tipQuitedGame", &G::tipQuitedGame)
        .field("emojiDialog", &G::emojiDialog)
        .field("itemsNode", &G::itemsNode)
        .field("goalEffect", &G::goalEffect)
        .field("maxHeightTxt", &G::maxHeightTxt)
        .field("winParticle", &G::winParticle)
        .field("canvasNoBlock", &G::canvasNoBlock)
        .field("guideHand", &G::guideHand)
        .field("otherPlayersInfo", &G::otherPlayersInfo)
        .property("VsLevel", &G::VsLevel)
        .property("StakePrice", +[](G& g) { return g.vsLevelCfg.price; })
        .property("GameTime", &G::GameTime)
        .property("IsConnected", &G::IsConnected)
        .property("Shooters", +[](G& g) { return g.shooters(); })
        .method("canShoot", &G::canShoot)
        .method("getPole", &G::getPole)
        .method("getVsPlayer", &G::getVsPlayerCtrl)
        .method("getOtherPlayerData", +[](G* g, int64_t uid) {
            // The lookup can return null, which must not be dereferenced. The script then receives
            // an empty Value and has to test for it before reading members.
            const VsPlayerData* d = g->getOtherPlayerData(uid);
            return d ? engine::ToValue(*d) : engine::Value();
        })
        .method("getOtherPlayers", +[](G* g) { return g->getOtherPlayers(); })
        .method("getRing", &G::getRing)
        .method("getCurrentBall", &G::getCurrentBall)
        .method("GetUsedItem", &G::GetUsedItem)
        .method("isStateInGame", &G::isStateInGame)
        .method("isPaused", &G::isPaused)
        .method("isGameOver", &G::isGameOver)
        .method("getComboGoals", &G::getComboGoals)
        .method("AddShooter", &G::AddShooter)
        .method("addVsPlayer", &G::addVsPlayer)
        .method("UseItem", &G::UseItemOn)      // (itemId, targetUid): the item bar's request
        .method("AddUsedItem", &G::UseItem)    // (uid, itemId): counts an item for uid
        .method("StartPlay", &G::StartPlay)
        .method("GameOver", &G::GameOver)
        .method("SetTutorialPause", &G::SetTutorialPause)
        .method("Simulate", &G::Simulate)
        .method("OnResync", &G::OnResync)
        .method("LostConnect", &G::LostConnect)
        .method("ReplaceEnv", &G::ReplaceEnv)
        .method("ReplacePole", &G::ReplacePole)
        .method("ChangePoleColor", &G::ChangePoleColor)
        .method("ChangeDress", &G::ChangeDress)
        .method("switchMaxHeightUI", &G::switchMaxHeightUI)
        .method("Complete", &G::Complete)
        .method("OnResultRespReceive", &G::OnResultRespReceive)
        .method("OnPushResult", &G::OnPushResult)
        .method("TryShowInterstitial", &G::TryShowInterstitial)
        .method("CheckInterstitial", &G::CheckInterstitial)
        .method("togglePause", &G::togglePause)
        .method("quitEarly", &G::quitEarly)
        .method("ConfirmQuitEarly", &G::ConfirmQuitEarly)
        .method("ForceQuit", &G::ForceQuit)
        .method("toggleShop", &G::toggleShop)
        .event("OnReplacePole", &G::OnReplacePole)
        .event("OnSimulateTimeSpan", &G::OnSimulateTimeSpan)
        .event("OnQuitEarly", &G::OnQuitEarly)
        .event("OnOpponentQuitEarly", &G::OnOpponentQuitEarly)
        .event("OnCalExp", &G::OnCalExp);
}

// Shares with ControllerVsPerimeter the events OnGameBegan, OnShootThrown and OnShootResult, and
// methods such as BallComplete, GameOver and QuitEarly, so a script can use these names on either
// controller. Renaming one of the strings on one side alone would break that.
void ControllerVsArcade::Reflect(engine::ClassBuilder<ControllerVsArcade>& c) {
    using A = ControllerVsArcade;
    // CalExp is wrapped so that scripts call it without arguments, and StartBallsCount and
    // ItemNumLimit can only be read. OnReplacePole is a method to call on this controller, whereas
    // the same name on GameVsController is an event.
    c.base<engine::Component>()
        .staticField("instance", &A::instance)
        .field("startPanel", &A::startPanel)
        .field("itemsOpNode", &A::itemsOpNode)
        .field("vsItemIds", &A::vsItemIds)
        .field("bonusRingClearCombo", &A::bonusRingClearCombo)
        .field("bonusAimCombo", &A::bonusAimCombo)
        .field("bonusAimMinShootNum", &A::bonusAimMinShootNum)
        .field("bonusRingThrowsLimit", &A::bonusRingThrowsLimit)
        .field("bonusAimThrowsLimit", &A::bonusAimThrowsLimit)
        .field("maxRoundNums", &A::maxRoundNums)
        .field("maxRound", &A::maxRound)
        .field("roundTxt", &A::roundTxt)
        .field("maxRoundTxt", &A::maxRoundTxt)
        .field("scoresBlock", &A::scoresBlock)
        .field("scoresPk", &A::scoresPk)
        .field("tipUsedAllBalls", &A::tipUsedAllBalls)
        .field("otherPlayersInfo", &A::otherPlayersInfo)
        .field("playerMe", &A::playerMe)
        .field("playerPrefab", &A::playerPrefab)
        .field("poleOffsetArr", &A::poleOffsetArr)
        .field("roundIdx", &A::roundIdx)
        .field("roundTimeLimit", &A::roundTimeLimit).unit("seconds")
        .field("roundStartTime", &A::roundStartTime)
        .field("roundElapsedTime", &A::roundElapsedTime)
        .field("cdImage", &A::cdImage)
        .field("ballSeqPosArr", &A::ballSeqPosArr)
        .field("ticTimer", &A::ticTimer)
        .field("opponentClothes", &A::opponentClothes)
        .field("viewFill", &A::viewFill)
        .property("StartBallsCount", &A::StartBallsCount)
        .property("ItemNumLimit", &A::ItemNumLimit)
        .method("getPlayerCtrl", &A::getPlayerCtrl)
        .method("getOpponent", &A::getOpponent)
        .method("getBallSeqPos", &A::getBallSeqPos)
        .method("GenRandomPosForBall", &A::GenRandomPosForBall)
        .method("BallComplete", &A::BallComplete)
        .method("NextRound", &A::NextRound)
        .method("GameOver", &A::GameOver)
        .method("QuitEarly", &A::QuitEarly)
        .method("CalExp", +[](A* a) { return a->CalExp(); })
        .method("isWin", &A::isWin)
        .method("OnReplacePole", &A::OnReplacePole)
        .method("MsgUseItem", &A::MsgUseItem)
        .method("ResetPlayersData", &A::ResetPlayersData)
        .method("ShowStartPanel", &A::ShowStartPanel)
        .method("HideStartPanel", &A::HideStartPanel)
        .event("OnGameBegan", &A::OnGameBegan)
        .event("OnShootThrown", &A::OnShootThrown)
        .event("OnShootResult", &A::OnShootResult);
}

// Offers NextPlayer, playerTurns and the current player where the arcade controller offers
// NextRound; isWin and getOpponent are published for the arcade alone, so a script serving both
// has to check which controller it holds.
void ControllerVsPerimeter::Reflect(engine::ClassBuilder<ControllerVsPerimeter>& c) {
    using A = ControllerVsPerimeter;
    // startBallsCount is a plain member here, while the arcade controller has the read-only
    // property StartBallsCount: the case and the access both differ. getBallSeqPos and BallSeqPos
    // are bound to two separate functions, so one name does not stand in for the other.
    c.base<engine::Component>()
        .staticField("instance", &A::instance)
        .field("startBallsCount", &A::startBallsCount)
        .field("bonusRingClearCombo", &A::bonusRingClearCombo)
        .field("bonusAimCombo", &A::bonusAimCombo)
        .field("bonusAimMinShootNum", &A::bonusAimMinShootNum)
        .field("bonusRingThrowsLimit", &A::bonusRingThrowsLimit)
        .field("bonusAimThrowsLimit", &A::bonusAimThrowsLimit)
        .field("maxRound", &A::maxRound)
        .field("playerNum", &A::playerNum)
        .field("roundTimeLimit", &A::roundTimeLimit).unit("seconds")
        .field("startPanel", &A::startPanel)
        .field("nextPlayerHint", &A::nextPlayerHint)
        .field("roundTxt", &A::roundTxt)
        .field("maxRoundTxt", &A::maxRoundTxt)
        .field("hintTxt", &A::hintTxt)
        .field("matchPointHint", &A::matchPointHint)
        .field("scoresBlock", &A::scoresBlock)
        .field("tipMyTurn", &A::tipMyTurn)
        .field("tipOpTurn", &A::tipOpTurn)
        .field("otherPlayersInfo", &A::otherPlayersInfo)
        .field("playerMe", &A::playerMe)
        .field("playerPrefab", &A::playerPrefab)
        .field("cdImage", &A::cdImage)
        .field("playerTurns", &A::playerTurns)
        .field("roundIdx", &A::roundIdx)
        .field("currentPlayerIdx", &A::currentPlayerIdx)
        .field("currentPlayer", &A::currentPlayer)
        .field("roundStartTime", &A::roundStartTime)
        .field("roundEndTime", &A::roundEndTime)
        .field("timeUp", &A::timeUp)
        .field("ticTimer", &A::ticTimer)
        .field("ballSeqPosIdxArr", &A::ballSeqPosIdxArr)
        .method("getPlayerCtrl", &A::getPlayerCtrl)
        .method("ballSeqNum", &A::ballSeqNum)
        .method("getBallSeqPos", &A::getBallSeqPos)
        .method("BallSeqPos", &A::BallSeqPos)
        .method("getBallAimDotNum", &A::getBallAimDotNum)
        .method("BallComplete", &A::BallComplete)
        .method("NextPlayer", &A::NextPlayer)
        .method("GameOver", &A::GameOver)
        .method("QuitEarly", &A::QuitEarly)
        .method("CalExp", &A::CalExp)
        .method("OnReplacePole", &A::OnReplacePole)
        .event("OnGameBegan", &A::OnGameBegan)
        .event("OnShootThrown", &A::OnShootThrown)
        .event("OnShootResult", &A::OnShootResult);
}

// The perimeter, three-point and time-attack matches.
static void RegisterModeTypes() {
    // Called after the shared types, so GameVsController and VsPlayerInfo are already registered
    // when these follow. Each string in this list equals the C++ type name, and a component added
    // to these modes needs a line of its own before it can be found by name.
    engine::RegisterComponent<NextPlayerHint>("NextPlayerHint");
    engine::RegisterComponent<VsPlayerInfoPerimeter>("VsPlayerInfoPerimeter");
    engine::RegisterComponent<VsPlayerInfoTimed>("VsPlayerInfoTimed");
    engine::RegisterComponent<VsPlayerInfo3Ptr>("VsPlayerInfo3Ptr");
    engine::RegisterComponent<VsPlayerInfoTimeAttack>("VsPlayerInfoTimeAttack");
    engine::RegisterComponent<MiniCourtPtr3Ballset>("MiniCourtPtr3Ballset");
    engine::RegisterComponent<MiniCourtPtr3Vs>("MiniCourtPtr3Vs");
    engine::RegisterComponent<ControllerVsPerimeterPlayer>("ControllerVsPerimeterPlayer");
    engine::RegisterComponent<ControllerVsPerimeter>("ControllerVsPerimeter");
    engine::RegisterComponent<AIAgentPerimeter>("AIAgentPerimeter");
    engine::RegisterComponent<ControllerVsRackPlayer>("ControllerVsRackPlayer");
    engine::RegisterComponent<ControllerVs3PtrPlayer>("ControllerVs3PtrPlayer");
    engine::RegisterComponent<ControllerVsTimeAttackPlayer>("ControllerVsTimeAttackPlayer");
    engine::RegisterComponent<ControllerVsTimed>("ControllerVsTimed");
    engine::RegisterComponent<ControllerVs3Ptr>("ControllerVs3Ptr");
    engine::RegisterComponent<ControllerVsTimeAttack>("ControllerVsTimeAttack");
}

// The home scene's versus panels: lobby, match making, records.
static void RegisterLobbyTypes() {
    // Registered as a class because its Reflect names no component base and offers static
    // functions only; the panels after it are components.
    engine::RegisterClass<VsRecordsController>("VsRecordsController");
    engine::RegisterComponent<ButtonVsMode>("ButtonVsMode");
    engine::RegisterComponent<VsModes>("VsModes");
    engine::RegisterComponent<VsLevelItem>("VsLevelItem");
    engine::RegisterComponent<VsPageManager>("VsPageManager");
    engine::RegisterComponent<VsPanel>("VsPanel");
    using MS = PanelMatch::PanelMatchState;
    // PanelMatch publishes its state as an integer, and this table gives names to the numbers:
    // Idle 0, Matching 1, Matched 2. A state added to the enum needs an entry here as well. The
    // dotted name ties the enum to its panel and keeps it apart from GameVsController.State.
    engine::RegisterEnum<MS>("PanelMatch.PanelMatchState",
                             {{"Idle", MS::Idle}, {"Matching", MS::Matching}, {"Matched", MS::Matched}});
    using SS = VsMatchAvatarScroll::ScrollState;
    // Each entry pairs a name with its enum value, so the order of the table carries no meaning
    // and need not follow the declaration.
    engine::RegisterEnum<SS>("VsMatchAvatarScroll.ScrollState", {{"Stopped", SS::Stopped}, {"Scroll", SS::Scroll},
                                                                 {"Stopping", SS::Stopping},
                                                                 {"Deaccelerating", SS::Deaccelerating}});
    engine::RegisterComponent<VsMatchAvatar>("VsMatchAvatar");
    engine::RegisterComponent<VsMatchAvatarScroll>("VsMatchAvatarScroll");
    // The member list comes from PanelMatch::Reflect, which stands with the panel's own code; this
    // line ties the type to its name.
    engine::RegisterComponent<PanelMatch>("PanelMatch");
    engine::RegisterComponent<VsRecordItemPlayer>("VsRecordItemPlayer");
    engine::RegisterComponent<VsRecord>("VsRecord");
    engine::RegisterComponent<VsRecordsPanel>("VsRecordsPanel");
}

// Has to run before a versus type is looked up by name. The two descriptor() calls throw their
// results away because the reference itself is what counts: a linker may drop generated message
// code from a static library when nothing refers to it, and protobuf's lookup by name would then
// not find those messages.
void RegisterGameVsTypes() {
    // The scripts encode and decode the match-making messages by name: keep their schema linked.
    (void)VsMatch::MatchReq::descriptor();
    (void)Profile::CoinPush::descriptor();
    using S = GameVsController::State;
    // ForceQuit is a state here and also a method of GameVsController; the enum has a dotted name
    // of its own, so the two do not collide.
    engine::RegisterEnum<S>("GameVsController.State", {{"InGame", S::InGame}, {"Paused", S::Paused}, {"Store", S::Store},
                                                        {"Complete", S::Complete}, {"StartUp", S::StartUp},
                                                        {"ForceQuit", S::ForceQuit}});
    // These four are data classes whose Reflect names no base, so they go through RegisterClass. A
    // type whose Reflect gives engine::Component as its base belongs with RegisterComponent.
    engine::RegisterClass<VsPlayerData>("VsPlayerData");
    engine::RegisterClass<VsPlayerResult>("VsPlayerResult");
    engine::RegisterClass<VsRecordPlayer>("VsRecordPlayer");
    engine::RegisterClass<VsRecordData>("VsRecordData");
    engine::RegisterComponent<VsController>("VsController");
    engine::RegisterComponent<GameVsController>("GameVsController");
    engine::RegisterComponent<PauseVsPanel>("PauseVsPanel");
    engine::RegisterComponent<ConnErrPanel>("ConnErrPanel");
    engine::RegisterComponent<VsAgentShooter>("VsAgentShooter");
    engine::RegisterComponent<ControllerVsPlayer>("ControllerVsPlayer");
    engine::RegisterComponent<ControllerVsArcadePlayer>("ControllerVsArcadePlayer");
    engine::RegisterComponent<ControllerVsArcade>("ControllerVsArcade");
    // The string repeats the type's spelling letter for letter, and a lookup by name has to do the
    // same.
    engine::RegisterComponent<AIAgentArcarde>("AIAgentArcarde");
    engine::RegisterComponent<VsPlayerInfo>("VsPlayerInfo");
    engine::RegisterComponent<VsPlayerInfoArcade>("VsPlayerInfoArcade");
    engine::RegisterComponent<VsScoresPk>("VsScoresPk");
    engine::RegisterComponent<VsScoreBlock>("VsScoreBlock");
    engine::RegisterComponent<VsScoresBlock>("VsScoresBlock");
    engine::RegisterComponent<EmojiIcon>("EmojiIcon");
    engine::RegisterComponent<EmojiList>("EmojiList");
    engine::RegisterComponent<EmojiDialog>("EmojiDialog");
    engine::RegisterComponent<VsItemNode>("VsItemNode");
    engine::RegisterComponent<VsItemsNode>("VsItemsNode");
    engine::RegisterComponent<VsItemToUse>("VsItemToUse");
    engine::RegisterComponent<VsBonusBall>("VsBonusBall");
    engine::RegisterComponent<PanelVsComplete>("PanelVsComplete");
    // Both helpers are static to this source file, so other code reaches them only through
    // RegisterGameVsTypes; a new group of types has to be called from here too.
    RegisterModeTypes();
    RegisterLobbyTypes();
}

}  // namespace swish

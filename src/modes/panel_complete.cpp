/*
 * Fills the end-of-game screen from the GameController and the saved player data, and runs the
 * experience bar. OnEnable shows coins and record, Show puts the score beside the stored best, and
 * the racks are listed by Show and once more by Start. The bar stands at the experience held
 * before the game until EventExpStartCount sets it counting, then climbs level by level to the
 * current total. A claim goes straight to the claim animation, or books the gems again first when
 * an advertisement was watched to its reward.
 */
#include "src/modes/panel_complete.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_best_score.h"
#include "src/data/data_player.h"
#include "src/main/ui_util.h"
#include "src/modes/game_controller.h"
#include "src/modes/rack_stat_node.h"
#include "src/progression/rank_practice_panel.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;

namespace {
constexpr int32_t TOP_LEVEL = 999;  // exp2Level's answer beyond the curve
}

// ---- ResultScoreNode -----------------------------------------------------------------------------

void ResultScoreNode::InitWith(int32_t score, int32_t highScore) {
    if (engine::Text* t = textScore.get()) t->text = std::to_string(score);
    if (engine::Text* t = textHighScore.get()) t->text = std::to_string(highScore);
}

void ResultScoreNode::Reflect(engine::ClassBuilder<ResultScoreNode>& c) {
    c.base<engine::Component>()
        .field("textScore", &ResultScoreNode::textScore)
        .field("textHighScore", &ResultScoreNode::textHighScore)
        .method("InitWith", &ResultScoreNode::InitWith);
}

// ---- ResultExp -----------------------------------------------------------------------------------

void ResultExp::Start() {
    GameController* gc = GameController::instance.get();
    const int32_t expAdd = gc ? gc->expAdd : 0;
    engine::Log::Info("ResultExp.Start expAdd={0}", expAdd);
    // The player's total must already include this game's gain: a total of 1250 with expAdd 50
    // starts the bar at 1200.
    displayExp = static_cast<double>(DataPlayer::getInstance().Exp() - expAdd);
    // Cal has to come first, since UpdateUI draws with the level bounds it sets.
    Cal();
    UpdateUI();
}

void ResultExp::StartCount() {
    engine::Log::Info("ResultExp.StartCount");
    counting = true;
}

void ResultExp::Cal() {
    // exp1 and exp2 become the experience at which the displayed level begins and ends. Cal must
    // run again whenever displayExp passes exp2, or the bar would be measured against the old
    // level.
    displayLevel = OrvoGameConfig::exp2Level(static_cast<int64_t>(displayExp));
    exp1 = OrvoGameConfig::level2Exp(displayLevel - 1);
    exp2 = OrvoGameConfig::level2Exp(displayLevel);
    // The speed per second equals what is left of the level, so the bar needs about one second to
    // reach its end. Between 1000 and 1500 at 1200, it moves 300 a second. After a level-up the
    // next full level takes about a second too, however long it is.
    expSpeed = static_cast<float>(static_cast<double>(exp2) - displayExp);
    engine::Log::Info("ResultExp.Cal exp1={0} exp2={1} expSpeed={2}", exp1, exp2, expSpeed);
}

void ResultExp::UpdateUI() {
    const double span = static_cast<double>(exp2 - exp1);
    // A level without width shows a full bar and avoids dividing by zero. Between 1000 and 1500 at
    // 1200 the fill is 0.4 and the text "200/500".
    if (engine::Image* img = progress.get()) img->SetFillAmount(span > 0 ? static_cast<float>((displayExp - exp1) / span) : 1.f);
    if (engine::Text* t = expText.get())
        t->text = std::to_string(static_cast<int64_t>(displayExp - static_cast<double>(exp1))) + "/" +
                  std::to_string(exp2 - exp1);
    engine::Log::Info("ResultExp.UpdateUI displayExp={0}", displayExp);
}

void ResultExp::Update() {
    if (!counting) return;
    // Unscaled time keeps the bar moving even if game time is slowed or stopped on the result
    // screen.
    displayExp += engine::Time::unscaledDeltaTime() * expSpeed;
    // Compared as a whole number, the same way Cal truncates before asking for the level, so both
    // agree on when a level is complete.
    if (static_cast<int64_t>(displayExp) >= exp2) {
        if (displayLevel >= TOP_LEVEL) {
            counting = false;  // no level beyond the top to count towards
            return;
        }
        Cal();
    }
    UpdateUI();
    // The total is read afresh each frame. A game that gained nothing starts at the total, so its
    // count ends on the first frame.
    if (displayExp >= static_cast<double>(DataPlayer::getInstance().Exp())) counting = false;
}

void ResultExp::Reflect(engine::ClassBuilder<ResultExp>& c) {
    c.base<engine::Component>()
        .field("expText", &ResultExp::expText)
        .field("progress", &ResultExp::progress)
        .field("displayExp", &ResultExp::displayExp)
        .field("exp1", &ResultExp::exp1)
        .field("exp2", &ResultExp::exp2)
        .field("displayLevel", &ResultExp::displayLevel)
        .field("expSpeed", &ResultExp::expSpeed)
        .field("counting", &ResultExp::counting)
        .method("StartCount", &ResultExp::StartCount)
        .method("Cal", &ResultExp::Cal)
        .method("UpdateUI", &ResultExp::UpdateUI);
}

// ---- ResultStatItem ------------------------------------------------------------------------------

std::string ResultStatItem::TextFor(ResultStatType type, int32_t numShoot, int32_t numGoal, int32_t numClear,
                                    int32_t maxCombo, int64_t sessionMs) {
    switch (type) {
        case ResultStatType::Shot:
            // Seven goals from nine throws read "7/9".
            return numShoot > 0 ? std::to_string(numGoal) + "/" + std::to_string(numShoot) : "None";
        case ResultStatType::Time: {
            // A session of 125000 ms reads "02:05".
            const TimeSpan t{sessionMs};
            return UIUtil::PadNumber(t.Minutes(), 2) + ":" + UIUtil::PadNumber(t.Seconds(), 2);
        }
        case ResultStatType::Percent:
            // Nothing thrown has no percentage: the Shot cell's word.
            if (numShoot <= 0) return "None";
            // The goals become a float before the division, since whole-number division would drop
            // the fraction. Three goals from eight throws read "37.5%".
            return UIUtil::FormatDecimal(static_cast<float>(numGoal) * 100.f / static_cast<float>(numShoot), 1) + "%";
        case ResultStatType::Streak: return std::to_string(maxCombo);
        case ResultStatType::Clear: return std::to_string(numClear);
        default: return {};
    }
}

void ResultStatItem::InitWith() {
    // TextFor answers an empty string for these two, which would wipe the text they were laid out
    // with.
    if (type == ResultStatType::AirBall || type == ResultStatType::MoneyBall) return;  // as laid out
    GameController* gc = GameController::instance.get();
    engine::Text* t = textData.get();
    if (!gc || !t) return;
    t->text = TextFor(type, gc->numShoot, gc->numGoal, gc->numClear, gc->maxCombo, gc->sessionLength.ms);
}

void ResultStatItem::Reflect(engine::ClassBuilder<ResultStatItem>& c) {
    c.base<engine::Component>()
        .field("type", &ResultStatItem::type)
        .field("textData", &ResultStatItem::textData)
        .method("InitWith", &ResultStatItem::InitWith);
}

// ---- PanelComplete -------------------------------------------------------------------------------

void PanelComplete::OnEnable() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    // Read at the moment the panel is switched on, so coinAdd and hitRecord must be final before
    // that.
    if (engine::Text* t = coinText.get()) t->text = std::to_string(gc->coinAdd);
    // Also switches the node off, so it stays hidden after a game without a record even if it was
    // laid out visible.
    if (GameObject* node = newRecordNode.get()) node->SetActive(gc->hitRecord);
    if (gc->hitRecord)
        if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->completeNewRecord, 1);
}

void PanelComplete::Start() {
    GameController* gc = GameController::instance.get();
    // The ball whose judgement ended the game reaches the scene controller's record after the
    // mode completed it: the racks are listed again once that judgement is over.
    if (gc) ShowRacks(gc->rackStatDatas);
    if (GameObject* rank = rankPanel.get(); rank && gc)
        if (auto* board = rank->GetComponent<RankPracticePanel>()) board->InitLevel(gc->levelCode);
}

// The advertisement handlers capture this panel and sit on an object of the ad service, which can
// outlast it.
void PanelComplete::OnDestroy() { ad.Detach(this); }

void PanelComplete::Show(const std::vector<RackStatData>& rackStatDatas) {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    engine::Log::Info("PanelComplete.Show ballsNumPerRack={0}", gc->ballsNumPerRack);
    ShowRacks(rackStatDatas);
    // A mode that uses ScoreRecord has stored its new best during play, so after a record both
    // numbers are the same.
    if (GameObject* node = scoreNode.get())
        if (auto* score = node->GetComponent<ResultScoreNode>())
            score->InitWith(gc->Score(), DataBestScore::getInstance().getBestScore(gc->levelCode));
}

void PanelComplete::ShowRacks(const std::vector<RackStatData>& rackStatDatas) {
    GameController* gc = GameController::instance.get();
    // Racks of fewer than two balls are not listed. If the node is still inactive when Show runs,
    // nothing is listed until Start. When both calls get through, InitWith runs twice on the same
    // node, so it must cope with being filled again.
    if (GameObject* node = rackStatNode.get(); gc && node && gc->ballsNumPerRack >= 2 && node->activeInHierarchy())
        if (auto* racks = node->GetComponent<RackStatNode>()) racks->InitWith(rackStatDatas, gc->ballsNumPerRack);
}

void PanelComplete::TouchClaim() {
    // Books no gems itself; PayDouble does its booking and then comes through here as well.
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger("claim");
}

void PanelComplete::TouchClaimAd() {
    // A press that shows nothing, or an advertisement closed without its reward, changes nothing
    // here, so the plain claim stays available.
    ad.Press(this, "PanelComplete", event_tag, [this](bool earned) {
        if (earned) PayDouble();
    });
}

// The game's gems once more (at least 1), booked with the mode's code as reason.
void PanelComplete::PayDouble() {
    GameController* gc = GameController::instance.get();
    // Disabled before the claim animation starts, so the plain claim button cannot set the trigger
    // a second time.
    if (GameObject* b = buttonClaim.get())
        if (auto* button = b->GetComponent<engine::Button>()) button->SetEnabled(false);
    // With coinAdd 12 another 12 gems are booked, and with 0 a single one. Without a controller
    // nothing is booked, but the claim animation still runs.
    if (gc) DataPlayer::getInstance().AddGem(std::max(gc->coinAdd, 1), gc->levelCode, "", false);
    TouchClaim();
}

// Passing the active scene's own name lets the same panel restart whichever mode it sits in.
void PanelComplete::TouchRestart() { CommonUtil::EnterScene(engine::SceneManager::activeSceneName()); }

void PanelComplete::TouchMenu() { CommonUtil::EnterScene(Const::SCENE_MENU); }

// Reachable by name through Reflect. Until it is called, the bar keeps the value ResultExp drew in
// its Start.
void PanelComplete::EventExpStartCount() {
    if (GameObject* node = expNode.get())
        if (auto* bar = node->GetComponent<ResultExp>()) bar->StartCount();
}

void PanelComplete::Reflect(engine::ClassBuilder<PanelComplete>& c) {
    c.base<engine::Component>()
        .field("buttonClaim", &PanelComplete::buttonClaim)
        .field("scoreNode", &PanelComplete::scoreNode)
        .field("expNode", &PanelComplete::expNode)
        .field("coinText", &PanelComplete::coinText)
        .field("newRecordNode", &PanelComplete::newRecordNode)
        .field("rackStatNode", &PanelComplete::rackStatNode)
        .field("rankPanel", &PanelComplete::rankPanel)
        .field("event_tag", &PanelComplete::event_tag)
        .method("TouchClaim", &PanelComplete::TouchClaim)
        .method("TouchClaimAd", &PanelComplete::TouchClaimAd)
        .method("TouchRestart", &PanelComplete::TouchRestart)
        .method("TouchMenu", &PanelComplete::TouchMenu)
        .method("EventExpStartCount", &PanelComplete::EventExpStartCount);
}

}  // namespace swish

/*
 * Runs a ladder of long throws in which each goal adds a prize, moves the spot one step farther
 * out and asks for the next ball. A miss costs a ball, and when none is left GameOver offers a
 * priced revive or ends in Lose. Gems are only totalled and journaled during the run; Lose and
 * WinALL both pass through GameEnd, which credits them once and closes the journal row.
 * ChooseStart opens that row, so it belongs before the first goal. The stage number selects the
 * prize and the length of the aiming aid, while the revive count selects the price.
 */
#include "src/modes/controller_long.h"

#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/data/data_levels.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/main/ui_util.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_game_parts.h"
#include "src/modes/revive_panel_single.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include <algorithm>
#include <random>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
// Range of the random second coordinate of a throwing spot; the first one comes from the distance.
constexpr float SPOT_Y_MIN = 4, SPOT_Y_MAX = 5.4f;
constexpr float PRIZE_FLIGHT_SCALE = 1.5f;

// Reads a tuning list without running off its ends: an empty list gives 0, and an index outside it
// gives the nearest entry. With {10, 20, 30}, index 5 gives 30 and index -1 gives 10.
int32_t At(const std::vector<int32_t>& v, int32_t i) {
    if (v.empty()) return 0;
    return v[std::clamp<int32_t>(i, 0, static_cast<int32_t>(v.size()) - 1)];
}
}  // namespace

// Draws a new y at each call, so two calls at the same distance give different spots. A caller
// that needs one spot twice must keep the result, as Prepare does.
Vector3 ControllerLong::StageSpot() const {
    const float y = std::uniform_real_distribution<float>(SPOT_Y_MIN, SPOT_Y_MAX)(RandomUtil::Generator());
    return {STEP_METRES * static_cast<float>(_distance), y, 0};
}

// The aid loses two dots per stage down to a floor of 5: 24 at stage 0, 14 at stage 5, 6 at stage
// 9, and 5 from stage 10 on.
int32_t ControllerLong::AimDots() const { return std::max(5, 24 - 2 * stage); }

// The price follows the revives already used, and the last listed price repeats once the list runs
// out. The panel and the gem payment both ask here, so the price shown and the price charged
// agree.
int32_t ControllerLong::RevivePrice() const { return At(_revivePrices, gc_ ? gc_->reviveNum : 0); }

void ControllerLong::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    _numGemTotal = 0;
    // Set before Prepare can run, because StageSpot derives the first spot from it.
    _distance = startDistance;
    MiniGameRun::SetText(numGemTxt.get(), std::to_string(At(_prizes, 0)));
    MiniGameRun::SetText(textWinGem.get(), "");
    for (GameObject* p : {lockPanel.get(), startPanel.get(), revivePanel.get(), failPanel.get(), winPanel.get()})
        MiniGameRun::SetActive(p, false);
    MiniGameRun::SetTexts(totalGemTxt, "0");
    revive.params.totalRevive = MAX_REVIVE;
}

void ControllerLong::OnEnable() { Subscribe(true); }
void ControllerLong::OnDisable() { Subscribe(false); }

// The goal, miss and invalid-throw events are class-wide and have to be released on disable; the
// ball-added event needs the shooter that Awake looked up.
void ControllerLong::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerLong::Goal, on);
    Hook(Ball::OnFail, this, &ControllerLong::Fail, on);
    Hook(Shooter::OnInvalidThrow, this, &ControllerLong::OnInvalidThrow, on);
    if (Shooter* s = shooter.get()) Hook(s->_OnAddBall, this, &ControllerLong::OnAddBall, on);
}

// The revive ad's callback captures this component and must not outlive it.
void ControllerLong::OnDestroy() { revive.ad.Detach(this); }

void ControllerLong::Start() { Prepare(); }

// Runs once, from Start or ChooseStart, whichever comes first; a repeat would hand out a second
// first ball and refill the count.
void ControllerLong::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    // Kept in a local so that the shooter and the camera get the same random spot.
    const Vector3 spot = StageSpot();
    if (Shooter* s = shooter.get()) {
        s->aimDotsNum = AimDots();
        // The position has to be set before the spawn request that follows.
        s->newBallPosition = spot;
        s->spawnBall(0, 0);  // handed out once play starts
    }
    AdaptiveCamera::AdaptCam(spot, {}, 0);
    currentBallsCount = startBallsCount;
    if (currentBallsCount <= 0) GameOver();
    if (SoundController* snd = SoundController::instance.get()) snd->StopMusic();
}

// ---- start ---------------------------------------------------------------------------------------

void ControllerLong::ShowStartPanel() {
    GameController* gc = gc_.get();
    if (!gc) return;
    // While the required day level has not been passed, the lock panel takes the place of the
    // start and StartPlay is not called. The title and reward nodes hidden here are shown again by
    // ChooseStart.
    if (!DataLevels::getInstance().hasPassedLevel(OPEN_DAY_LEVEL, StageDayMode::DAY)) {
        engine::Log::Info("ControllerLong.ShowStartPanel locked");
        MiniGameRun::SetActive(lockPanel.get(), true);
        MiniGameRun::SetActive(titleNode.get(), false);
        MiniGameRun::SetActive(rewardNode.get(), false);
        return;
    }
    GameObject* panel = startPanel.get();
    if (!panel || HelpKey::Hidden(statKey)) gc->StartPlay();
    else panel->SetActive(true);
}

void ControllerLong::toggleNoShowAgain(bool) { HelpKey::Toggle(statKey); }

void ControllerLong::ChooseStart() {
    engine::Log::Info("ControllerLong.ChooseStart");
    Prepare();
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
    MiniGameRun::SetActive(titleNode.get(), true);
    MiniGameRun::SetActive(rewardNode.get(), true);
    // The returned id is the row that Goal updates and GameEnd closes. Without a game controller
    // the row is opened under the LONG mode's own code.
    _id = MiniGameRun::Open(gc_ ? gc_->levelCode : static_cast<int32_t>(MiniGameMode::LONG), startBallsCount);
}

// ---- the ball cycle ------------------------------------------------------------------------------

void ControllerLong::OnAddBall(int64_t, GameObject*) { UpdateAimDotsNum(); }

// Tied to the arrival of a ball through OnAddBall; Goal itself does not set the dots.
void ControllerLong::UpdateAimDotsNum() {
    if (Shooter* s = shooter.get()) s->aimDotsNum = AimDots();
}

// An invalid throw only brings up the correction panel: it costs no ball and leaves the stage
// alone.
void ControllerLong::OnInvalidThrow() { MiniGameRun::ShowCorrection(this, correctionPanel.get(), statKey); }

// Pays for the stage just cleared and moves on. The stage counter is raised only near the end, so
// inside the block it still names the cleared stage. With prizes {10, 20, 30} and a total of 10, a
// goal at stage 1 announces 30, adds 20 for a total of 30, and journals stage 2.
void ControllerLong::Goal(BallResultData result) {
    if (ended_ || !gc_) return;
    engine::Log::Info("ControllerLong.Goal stage {0}", stage);
    DataAchieve::getInstance().Post(AchieveType::LONG_GOAL_NUM, 1);
    MiniGameRun::PlayGoalSounds(result);
    if (stage < MAX_STAGE) {
        // Moved before StageSpot is called, so the next ball lies one step farther out.
        _distance += 1;
        if (Shooter* s = shooter.get()) {
            s->newBallPosition = StageSpot();
            s->spawnBall(0, 0);
        }
        // Announces the prize of the stage to come; after the last list entry, At keeps showing
        // the final prize.
        MiniGameRun::SetText(numGemTxt.get(), std::to_string(At(_prizes, stage + 1)));
        const int32_t prize = At(_prizes, stage);
        _numGemTotal += prize;
        MiniGameRun::SetTexts(totalGemTxt, std::to_string(_numGemTotal));
        // Written at each goal, so the row holds the stages cleared and gems won so far even
        // before the run is closed.
        DataMiniGame::getInstance().Update(_id, stage + 1, _numGemTotal, std::nullopt, std::nullopt, 0);
        FlyPrize(prize, result.ring.get());
    }
    stage += 1;
    engine::Log::Info("ControllerLong.Goal total {0}", _numGemTotal);
    if (stage >= MAX_STAGE) WinALL();
}

// Display only: the prize is already in the total, so returning early for want of a camera, ring
// or target loses no gems.
void ControllerLong::FlyPrize(int32_t prize, GameObject* ring) {
    engine::Camera* cam = engine::Camera::main();
    GameObject* head = totalGemTxtHead.get();
    if (!cam || !ring || !head || !gc_) return;
    // The ring stands in the world and is converted to screen coordinates; the head of the total
    // is used at its own position without conversion.
    const Vector3 from = cam->WorldToScreenPoint(ring->transform()->position());
    UIUtil::CollectPrizeAnim(prize, from, head->transform()->position(), gc_->overlayPanel.get(), PRIZE_FLIGHT_SCALE,
                             MoneyType::GEM);
}

// A miss writes no ledger row and no play time.
void ControllerLong::Fail(BallResultData) {
    if (ended_ || !gc_) return;
    engine::Log::Info("ControllerLong.Fail stage {0}", stage);
    currentBallsCount -= 1;
    if (currentBallsCount <= 0) GameOver();
}

// ---- revive and the end ----------------------------------------------------------------------------

void ControllerLong::GameOver() {
    if (!gc_) return;
    engine::Log::Info("ControllerLong.GameOver revives {0}", gc_->reviveNum);
    revive.params.totalRevive = MAX_REVIVE;
    // The limit is tested here as well because the offer treats a total of 0 or less as unlimited.
    // With MAX_REVIVE at 0 the first miss gives 0 >= 0 and the run is lost without an offer.
    if (gc_->reviveNum >= MAX_REVIVE || !revive.Offer(*gc_, revivePanel.get(), opNode.get())) {
        Lose();
        return;
    }
    // The price is filled in after the offer has been made, and again at each offer, since it
    // depends on the revives used.
    if (GameObject* p = revivePanel.get())
        if (auto* panel = p->GetComponentInChildren<RevivePanelSingle>(true)) panel->SetNumGem(RevivePrice());
    if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("fail", 1);
}

void ControllerLong::PressReviveButtonGem() {
    // The gem path passes the current price explicitly; the ad path has no price. Both end in
    // DoRevive.
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); }, RevivePrice());
}

void ControllerLong::PressReviveButton() {
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

// Closes the offer before Lose brings up the fail panel, so the two are not shown together.
void ControllerLong::PressGiveupButton() {
    MiniGameRun::SetActive(revivePanel.get(), false);
    Lose();
}

// Fail requests no ball, so the revive has to. The next-ball position is left alone, because
// calling StageSpot again would draw a different height.
void ControllerLong::DoRevive() {
    if (!gc_) return;
    engine::Log::Info("ControllerLong.DoRevive");
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    currentBallsCount += 1;
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);  // the same stage and spot
}

// Losing still pays: GameEnd credits whatever the cleared stages have added up to, which is 0
// after a miss at stage 0.
void ControllerLong::Lose() {
    engine::Log::Info("ControllerLong.Lose");
    MiniGameRun::SetActive(failPanel.get(), true);
    GameEnd();
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
}

// Reached from Goal once the stage count is at MAX_STAGE. The rating offer comes after the gems
// are credited and is made only on this path.
void ControllerLong::WinALL() {
    engine::Log::Info("ControllerLong.WinALL");
    MiniGameRun::SetActive(winPanel.get(), true);
    GameEnd();
    MiniGameRun::OfferRate();
}

void ControllerLong::GameEnd() {
    if (ended_ || !gc_) return;
    // Set before anything is paid, so a second call cannot credit the gems again. Goal and Fail
    // test the same flag and ignore results that come in late.
    ended_ = true;
    engine::Log::Info("ControllerLong.GameEnd stage {0} gems {1}", stage, _numGemTotal);
    // The one place where the run's gems reach the player's balance; until here the total exists
    // only on screen and in the journal row.
    DataPlayer::getInstance().AddGem(_numGemTotal, static_cast<int32_t>(BookingEventType::MINI_LONG), "", true);
    MiniGameRun::Close(*gc_, _id, stage, _numGemTotal, _numGemTotal);
}

void ControllerLong::Reflect(engine::ClassBuilder<ControllerLong>& c) {
    using F = ControllerLong;
    // MAX_REVIVE and statKey are published with a getter only, so they can be read by name but not
    // tuned there, unlike the prize and price lists, which are fields.
    c.base<engine::Component>()
        .field("startBallsCount", &F::startBallsCount)
        .field("MAX_STAGE", &F::MAX_STAGE)
        .field("_revivePrices", &F::_revivePrices)
        .field("_prizes", &F::_prizes)
        .field("startDistance", &F::startDistance)
        .field("lockPanel", &F::lockPanel)
        .field("startPanel", &F::startPanel)
        .field("revivePanel", &F::revivePanel)
        .field("failPanel", &F::failPanel)
        .field("winPanel", &F::winPanel)
        .field("correctionPanel", &F::correctionPanel)
        .field("titleNode", &F::titleNode)
        .field("rewardNode", &F::rewardNode)
        .field("opNode", &F::opNode)
        .field("numGemTxt", &F::numGemTxt)
        .field("totalGemTxt", &F::totalGemTxt)
        .field("totalGemTxtHead", &F::totalGemTxtHead)
        .field("textWinGem", &F::textWinGem)
        .property("MAX_REVIVE", +[](const F& f) { return f.MAX_REVIVE; })
        .property("statKey", +[](const F& f) { return f.statKey; })
        .field("shooter", &F::shooter)
        .field("stage", &F::stage)
        .field("_distance", &F::_distance)
        .field("_numGemTotal", &F::_numGemTotal)
        .field("currentBallsCount", &F::currentBallsCount)
        .field("_id", &F::_id)
        .property("isRewardedAdFinished", +[](const F& f) { return f.revive.ad.isRewardedAdFinished; })
        .method("ShowStartPanel", &F::ShowStartPanel)
        .method("toggleNoShowAgain", &F::toggleNoShowAgain)
        .method("ChooseStart", &F::ChooseStart)
        .method("OnInvalidThrow", &F::OnInvalidThrow)
        .method("UpdateAimDotsNum", &F::UpdateAimDotsNum)
        .method("GameOver", &F::GameOver)
        .method("PressReviveButtonGem", &F::PressReviveButtonGem)
        .method("PressReviveButton", &F::PressReviveButton)
        .method("PressGiveupButton", &F::PressGiveupButton)
        .method("DoRevive", &F::DoRevive)
        .method("GameEnd", &F::GameEnd);
}

}  // namespace swish

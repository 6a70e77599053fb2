// GameController: the end of a game. The revive panel it shows and hides for the mode, the
// completion (experience, gems of single modes, the try record and its upload, the interstitial
// gate, the local best, the result panel, achievements and challenges, the banner and the rank
// request), the try's statistics and the early restart.
#include "src/modes/game_controller.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/data/data_achieve.h"
#include "src/data/data_challenge.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/game/shooter.h"
#include "src/levels/level_revive_panel.h"
#include "src/modes/panel_complete.h"
#include "src/modes/revive_panel_single.h"
#include "src/progression/booking_controller.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/rank_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

namespace swish {

using engine::GameObject;

namespace {

// Outcomes of the gate that the scene controller decides itself.
constexpr int32_t INTER_NO_SERVICE = 8;
constexpr int32_t INTER_TOO_SHORT = 4;

// One gem per full 100 experience, in single precision as designed.
int32_t GemsOfExp(int32_t exp) {
    // The cast cuts off the fraction: 250 experience gives 2 gems, 99 gives none.
    const float gems = static_cast<float>(exp) * 0.01f;
    return static_cast<int32_t>(gems);
}

}  // namespace

// ---- the revive panel ----------------------------------------------------------------------------

void GameController::ShowRevivePanel(GameObject* revivePanel, GameObject* node, int32_t totalRevive) {
    // The list overload expects the revives still left, not the total: with a total of 3 and one
    // already used it receives 2.
    ShowRevivePanel(revivePanel, std::vector<GameObject*>{node}, totalRevive - reviveNum);
}

void GameController::ShowRevivePanel(GameObject* revivePanel, const std::vector<GameObject*>& opNodes,
                                     int32_t remainRevive) {
    // The controls are hidden even when there is no panel to show.
    for (GameObject* n : opNodes)
        if (n) n->SetActive(false);
    if (!revivePanel) return;
    revivePanel->SetActive(true);
    // The counter may sit on the panel itself or on one of its children; the panel is tried first.
    auto* single = revivePanel->GetComponent<RevivePanelSingle>();
    if (!single) single = revivePanel->GetComponentInChildren<RevivePanelSingle>(true);
    if (single) single->SetNumLeft(remainRevive);
    if (auto* level = revivePanel->GetComponent<LevelRevivePanel>()) level->Show();
}

void GameController::HideRevivePanel(GameObject* revivePanel, GameObject* node) {
    HideRevivePanel(revivePanel, std::vector<GameObject*>{node});
}

// The play controls come back with the hidden panel.
void GameController::HideRevivePanel(GameObject* revivePanel, const std::vector<GameObject*>& opNodes) {
    for (GameObject* n : opNodes)
        if (n) n->SetActive(true);
    if (revivePanel) revivePanel->SetActive(false);
}

// ---- completion ------------------------------------------------------------------------------------

void GameController::Complete(int32_t star) {
    // A second call would add the experience and gems again and post the achievements twice.
    if (gameState == State::Complete) {
        engine::Log::Warn("GameController.Complete {0}: the game is complete already", star);
        return;
    }
    engine::Log::Info("GameController.Complete {0}", star);
    // Set before anything is paid out, so a call that comes back here from one of the steps below
    // stops at the check above.
    gameState = State::Complete;
    isPlaying = false;
    pausedByToggle_ = false;
    DataPlayer& profile = DataPlayer::getInstance();
    profile.AddExp(expAdd, "");
    // Codes above 9900 are the single modes and 9801 to 9900 the mini ones. A code of 9950 earns
    // gems, a local best, the result panel, two challenge posts and a rank request; 9850 gets only
    // the local best and the MINI post; 9800 gets none of these.
    if (levelCode > 9900) {
        coinAdd = GemsOfExp(expAdd);
        profile.AddGem(coinAdd, levelCode, "", false);  // a refusal changes nothing else
    }
    sessionLength = TimeSpan{DateTime::NowLocal().ms - beginTime.ms};
    engine::Log::Info("session length {0} seconds", sessionLength.TotalSeconds());
    // Comes after the gem step, because coinAdd goes into the record, and before the interstitial
    // is tried. Without a positive try id there is no record to close.
    if (_tryId > 0) CloseTryRecord(star, coinAdd);
    // A delay of 1500 becomes a wait of 1.5 seconds. The gate measures the session anew when it
    // runs, so the wait counts towards the minimum length.
    if (showAdDelayMs <= 0) TryShowInterstitial(MIN_SESSION_SECONDS);
    else StartRoutine(TryShowInterstitialAfter(static_cast<float>(showAdDelayMs) * 0.001f, MIN_SESSION_SECONDS));
    if (levelCode > 9800)
        if (RankController* rank = RankController::instance.get()) rank->SetLocalBest(levelCode, _score);
    if (GameObject* panel = completePanel.get(); panel && levelCode > 9900) {
        // The panel is activated before Show fills it with the rack statistics.
        panel->SetActive(true);
        if (auto* result = panel->GetComponent<PanelComplete>()) result->Show(rackStatDatas);
    }
    DataAchieve& achieve = DataAchieve::getInstance();
    achieve.Post(AchieveType::GOAL_NUM, numGoal);
    achieve.Post(AchieveType::REVIVE_NUM, reviveNum);
    if (ChallengeController* challenges = ChallengeController::instance.get()) {
        // The order of the tests matters: a code above 9900 also passes the second one, so the
        // single modes must be caught first.
        if (levelCode > 9900) {
            challenges->Post(ChallengeType::SINGLE, levelCode, _score);
            challenges->Post(ChallengeType::COMBO, levelCode, maxCombo);
        } else if (levelCode > 9800) {
            challenges->Post(ChallengeType::MINI, levelCode, 1);
        }
    }
    SetActive(nodeBottomRight, false);
    if (AdController* ads = AdController::instance.get()) ads->ShowBanner();
    if (levelCode > 9900) StartRoutine(RequestRankAfter(RANK_DELAY_SECONDS));
    if (Shooter* s = shooter.get(); s && s->aimMeter) s->SetAimMeterActive(false);
}

// Closes the try record with its statistics (the gate asked without showing), nudges its
// upload and reports the level's end.
void GameController::CloseTryRecord(int32_t pass, int32_t coin) {
    // GenStatistic returns a fresh map, so the gate's answer can be added here without touching
    // the controller's counters.
    std::map<std::string, std::string> stats = GenStatistic();
    stats[STAT_INTER_AD] = std::to_string(CheckInterstitial(MIN_SESSION_SECONDS));
    // The result is written before the upload is nudged, so the upload finds the finished record.
    DataLevelsTry::getInstance().UpdateResult(_tryId, pass, _score, Gem, coin, stats, Replay);
    if (BookingController* up = BookingController::instance.get()) up->TryReportLevel();
    if (EventController* ev = EventController::instance.get()) ev->levelEnd(levelCode);
}

// Takes a snapshot of the try's counters as text. STAT_INTER_AD is not among them, since
// CloseTryRecord adds it.
std::map<std::string, std::string> GameController::GenStatistic() const {
    return {
        {STAT_BOOSTERS, DataLevelsTry::boosterToStr(boosters)},
        {STAT_REVIVE_NUM, std::to_string(reviveNum)},
        {STAT_REVIVE_AD, std::to_string(reviveAd)},
        {STAT_REVIVE_GEM, std::to_string(reviveGem)},
        {STAT_REVIVE_CANT, std::to_string(reviveCant)},
        {STAT_SHOOT, std::to_string(numShoot)},
        {STAT_GOAL, std::to_string(numGoal)},
        {STAT_REMAIN, std::to_string(numRemain)},
    };
}

// ---- the interstitial gate ---------------------------------------------------------------------

int32_t GameController::_TryShowInterstitial(bool onlyCheck, int32_t minSessionLen) {
    // The reasons are tested in a fixed order: ads removed, no ad controller, session too short.
    // Only then is the ad controller asked, so these early returns leave interAd as it was.
    if (DataPlayer::getInstance().IsRmAd()) return AdController::INTER_REMOVED;
    AdController* ads = AdController::instance.get();
    if (!ads) return INTER_NO_SERVICE;
    // Measured on every pass, because the gate may run well after Complete took its own reading.
    sessionLength = TimeSpan{DateTime::NowLocal().ms - beginTime.ms};
    if (sessionLength.TotalSeconds() < minSessionLen) return INTER_TOO_SHORT;
    interAd = ads->TryShowInterstitial(onlyCheck);
    // A mere check ends here, so the level-end ad event is sent only for a real attempt to show.
    if (onlyCheck) return interAd;
    if (EventController* ev = EventController::instance.get()) ev->adInterLevelEnd(levelCode, interAd);
    return interAd;
}

// Both arguments are taken by value and so live on in the coroutine across the wait.
engine::Routine GameController::TryShowInterstitialAfter(float delaySeconds, int32_t minSessionLen) {
    co_await engine::WaitSeconds(delaySeconds);
    TryShowInterstitial(minSessionLen);
}

engine::Routine GameController::RequestRankAfter(float seconds) {
    co_await engine::WaitRealSeconds(seconds);
    engine::Log::Info("GameController.RequestRankAfter {0}", static_cast<int32_t>(seconds));
    // The rank controller is looked up after the wait, so one that has gone in the meantime is
    // simply skipped.
    if (RankController* rank = RankController::instance.get()) rank->RequestForPractice(levelCode, 1);
}

// ---- early restart -------------------------------------------------------------------------------

void GameController::RestartEarly() {
    // The try is closed as not passed, with Coin as its coins. Unlike Complete, this path adds no
    // experience or gems and posts no achievements or challenges.
    if (_tryId > 0) CloseTryRecord(0, Coin);
    TryShowInterstitial(MIN_SESSION_SECONDS);
    // Entering the active scene by its own name starts the same mode over, so the record and the
    // ad attempt have to come first.
    CommonUtil::EnterScene(engine::SceneManager::activeSceneName());
}

}  // namespace swish

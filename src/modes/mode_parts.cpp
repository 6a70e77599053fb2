/*
 * Keeps the small pieces of state that a game mode drives from its own events: streak counters,
 * the best score, rewarded-ad presses and the revive sequence. Calls come in from the mode, and
 * results go back as return values or through callbacks, which run at once after a gem payment or
 * from a routine after an ad has closed. What other screens read, such as isPlaying, hitRecord and
 * expAdd, is written to the GameController passed in. Several lambdas capture a part's `this`, so
 * a part must live as long as the routines and ad handlers started through it.
 */
#include "src/modes/mode_parts.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/data/data_best_score.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/main/transformer.h"
#include "src/modes/game_controller.h"
#include "src/modes/revive_panel_single.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/player_prefs.h"
#include "engine/ui/graphic.h"

#include <cmath>
#include <random>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// Press attaches the two handlers under these names and Detach removes them by the same names, so
// both sides must use the same constants.
constexpr const char* EARNED_KEY = "HandleRewardedAdWatchComplete";
constexpr const char* CLOSED_KEY = "HandleRewardedAdClosed";
constexpr float AFTER_CLOSE_SECONDS = 0.1f;  // real time from the close to the reward

const engine::Color RECORD_COLOR{255 / 255.f, 235 / 255.f, 4 / 255.f, 1};
const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;

// Both parameters are taken by value, so they live in the coroutine's frame across the wait. Real
// time keeps running when game time is slowed or stopped.
engine::Routine AfterRealSeconds(float seconds, std::function<void()> fn) {
    co_await engine::WaitRealSeconds(seconds);
    fn();
}

void PlayButton() {
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}

}  // namespace

void ShowAfresh(GameObject* obj) {
    if (!obj) return;
    obj->SetActive(false);
    obj->SetActive(true);
}

Vector3 RandomPointIn(const engine::BoxCollider& box) {
    const Vector3 c = box.transform()->position();
    const Vector3 s = box.transform()->lossyScale();
    auto& g = RandomUtil::Generator();
    // A flat or negative extent gives offset 0, because the distribution needs its lower bound not
    // to exceed the upper one. A size of 4 at scale 0.5 gives a half extent of 1, so an offset
    // from -1 up to 1.
    auto axis = [&g](float half) { return half > 0 ? std::uniform_real_distribution<float>(-half, half)(g) : 0.f; };
    // Drawn in separate statements so that the generator serves x, y and z in that order; inside
    // one argument list C++ would leave the order open.
    const float dx = axis(box.size().x * s.x / 2);
    const float dy = axis(box.size().y * s.y / 2);
    const float dz = axis(box.size().z * s.z / 2);
    return c + Vector3(dx, dy, dz);
}

// ---- HelpKey -------------------------------------------------------------------------------------

std::string HelpKey::TagOf(int32_t levelCode) {
    if (levelCode == 9905) return "free";
    if (levelCode == 9911) return "mobile";
    return "arcade";
}

bool HelpKey::Hidden(std::string_view tag) { return engine::PlayerPrefs::GetInt(Key(tag), 0) != 0; }

void HelpKey::Toggle(std::string_view tag) {
    const std::string key = Key(tag);
    // An absent key reads as 0, so the first toggle stores 1 and Hidden answers true from then on.
    engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) != 1 ? 1 : 0);
}

// ---- ScoreRecord -------------------------------------------------------------------------------

void ScoreRecord::Reset(int32_t levelCode, engine::Text* label) {
    // A snapshot for the whole game: OnScore raises the stored best as it goes, but decides on the
    // fanfare by this value. Call Reset before the first OnScore of a game.
    lastRecord = DataBestScore::getInstance().getBestScore(levelCode);
    if (label) label->text = LABEL + std::to_string(lastRecord);
}

void ScoreRecord::OnScore(GameController& gc, int32_t score, engine::Text* label) {
    DataBestScore& best = DataBestScore::getInstance();
    // Equalling the best is not a record, so a tie changes nothing.
    if (best.getBestScore(gc.levelCode) >= score) return;
    if (label) label->text = LABEL + std::to_string(score);
    // With 10 stored at the start, a score of 11 plays the fanfare and 13 then just moves the
    // label and the stored best. With nothing stored at the start, label and best still follow the
    // score, without a fanfare.
    if (lastRecord > 0 && !gc.hitRecord) HitNewRecord(gc, label);
    best.Update(gc.levelCode, score);
}

void ScoreRecord::HitNewRecord(GameController& gc, engine::Text* label) {
    if (label) {
        label->color = RECORD_COLOR;
        if (auto* pulse = label->GetComponent<Transformer>()) pulse->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 1);
    }
    if (SoundController* snd = SoundController::instance.get()) snd->playNewRecord();
    // Keeps OnScore from playing the fanfare again, and PanelComplete reads it to show its
    // new-record node.
    gc.hitRecord = true;
}

// ---- RewardedAdWatch ---------------------------------------------------------------------------

bool RewardedAdWatch::Press(engine::Component* owner, const std::string& className, const std::string& tag,
                            std::function<void(bool earned)> closedLater) {
    if (showing) return false;
    EventController* ev = EventController::instance.get();
    if (ev) ev->rewardAdTouch(tag);
    AdController* ads = AdController::instance.get();
    if (!ads || !ads->isRewardedAdLoaded()) {
        if (ev) ev->rewardAdCantWatch(tag);
        return false;
    }
    // Known by owner and name, so a second press on the same object attaches nothing more.
    engine::Ref<engine::Component> self(owner);
    // Earning just sets the mark; the reward itself is handed out after the close, by closedLater.
    ads->addRewardedAdOnUserEarnedReward(owner, EARNED_KEY, [this, className, tag](engine::RewardedAd*, const engine::AdReward&) {
        engine::Log::Info("{0}.HandleRewardedAdWatchComplete event received", className);
        isRewardedAdFinished = true;
        if (EventController* e = EventController::instance.get()) e->rewardAdComplete(tag);
    });
    ads->addRewardedAdOnAdClosed(owner, CLOSED_KEY, [this, self, className, closedLater](engine::RewardedAd*) {
        engine::Log::Info("{0}.HandleRewardedAdClosed event received", className);
        showing = false;
        engine::Component* c = self.get();
        if (!c) return;
        c->StartRoutine(AfterRealSeconds(AFTER_CLOSE_SECONDS, [this, closedLater] {
            // Read after the wait, not at the close, so an earned event that arrives within that
            // short gap still counts. The mark is cleared before the callback runs, so the next
            // showing starts unmarked.
            const bool earned = isRewardedAdFinished;
            isRewardedAdFinished = false;
            if (closedLater) closedLater(earned);
        }));
    });
    lastRewardedAd = ads->getRewardedAd();
    // A showing that fails to show closes without reward: the closed handler frees the button.
    showing = ads->ShowRewardedAd();
    return showing;
}

void RewardedAdWatch::Detach(engine::Component* owner) {
    AdController* ads = AdController::instance.get();
    // The handlers sit on one particular advertisement object, so removal makes sense only while
    // the service still returns that object.
    if (!ads || !lastRewardedAd || ads->getRewardedAd() != lastRewardedAd) return;
    ads->removeRewardedAdOnUserEarnedReward(owner, EARNED_KEY);
    ads->removeRewardedAdOnAdClosed(owner, CLOSED_KEY);
}

// ---- ReviveOffer ---------------------------------------------------------------------------------

bool ReviveOffer::Offer(GameController& gc, GameObject* revivePanel, GameObject* opNode) {
    gc.isPlaying = false;
    // With totalRevive 3, a reviveNum of 0, 1 or 2 gets the panel and 3 is refused. isPlaying is
    // already false by then, so a refused game stays stopped.
    if (params.totalRevive > 0 && gc.reviveNum >= params.totalRevive) return false;
    gc.ShowRevivePanel(revivePanel, opNode, params.totalRevive);
    // Requested while the player is still choosing, so that an advertisement has time to load
    // before PressAd needs it.
    if (AdController* ads = AdController::instance.get()) ads->RequestRewardedAd();
    return true;
}

void ReviveOffer::PressGem(GameController& gc, const std::function<void()>& revive) {
    // Built before revive() runs, because Revive raises reviveNum. Level 9905 with one revive used
    // gives "9905_2".
    const std::string note = std::to_string(gc.levelCode) + "_" + std::to_string(gc.reviveNum + 1);
    const bool paid = DataPlayer::getInstance().AddGem(-GEM_PRICE, static_cast<int32_t>(params.gemReason),
                                                       note, true);
    engine::Log::Info("{0}.PressReviveButtonGem {1} paid={2}", params.className, note, paid);
    if (paid) {
        revive();
        gc.reviveGem += GEM_PRICE;
    }
    PlayButton();
}

void ReviveOffer::PressAd(engine::Component* owner, GameController& gc, GameObject* revivePanel,
                          std::function<void()> revive) {
    // Without this return, ad.Press would answer false and the press would be counted below as one
    // that found no advertisement.
    if (ad.showing) return;  // its advertisement is on the screen
    // The controller may be gone by the time the advertisement closes, so the callback holds a Ref
    // and looks it up again.
    engine::Ref<GameController> game(&gc);
    const bool shown = ad.Press(owner, params.className, params.adTag, [game, revive](bool earned) {
        GameController* g = game.get();
        if (!g) return;
        // Counts closed showings whether earned or not, while reviveAdWatch counts them as they
        // open.
        g->reviveAd += 1;
        if (earned) revive();
    });
    if (shown) {
        // Makes reviveCant a run of presses without a showing: two misses bring it to 2, and the
        // next showing sets it back to 0.
        gc.reviveCant = 0;
        gc.reviveAdWatch += 1;
        return;
    }
    gc.reviveCant += 1;
    RevivePanelSingle* panel = revivePanel ? revivePanel->GetComponentInChildren<RevivePanelSingle>(true) : nullptr;
    if (panel) panel->showTipAdLoading();
}

void ReviveOffer::Revive(GameController& gc, GameObject* revivePanel, GameObject* opNode) {
    // Counted here and not in Offer, so a panel the player declines uses up no revive.
    gc.reviveNum += 1;
    gc.HideRevivePanel(revivePanel, opNode);
    gc.isPlaying = true;
}

// ---- ModeEnd -------------------------------------------------------------------------------------

int32_t ModeEnd::Exp(int32_t score, int32_t knee, double factor) {
    // With knee 600 and factor 0.5, a score of 599 gives 299, 600 gives 300, and 800 gives 100 ^
    // 0.85 = 50.1, so 350. The two branches meet without a jump when knee x factor is 300, the
    // constant added below. The test also keeps the base of pow from going negative, which with a
    // fractional exponent would give NaN.
    if (score < knee) return static_cast<int32_t>(score * factor);
    return static_cast<int32_t>(std::pow((score - knee) * factor, 0.85)) + 300;
}

void ModeEnd::Finish(GameController& gc, GameObject* revivePanel, int32_t star, int32_t exp,
                     const std::vector<std::pair<AchieveType, int32_t>>& achievements, bool offerRate) {
    if (revivePanel) revivePanel->SetActive(false);
    // Set before Complete, because ResultExp on the result screen subtracts expAdd from the
    // player's total to find where its bar starts.
    gc.expAdd = exp;
    gc.Complete(star);
    for (const auto& [type, value] : achievements) DataAchieve::getInstance().Post(type, value);
    if (!offerRate) return;
    // The lambda's star is the answer given in the popup, not the star count passed to Finish.
    CommonUtil::ShowRatePopup([](int32_t act, int32_t star) {
        if (EventController* ev = EventController::instance.get()) ev->RateUsCb(act, star);
    });
}

// ---- BonusRing, AimBonus -------------------------------------------------------------------------

bool BonusRing::CleanGoal(int32_t startCombo) {
    if (active) return false;
    // Testing for equality makes the start fire once. With startCombo 3 the third goal answers
    // true; a fourth before `active` is set brings combo to 4 and answers false. Nothing here
    // clears combo on a miss, so that falls to the caller.
    return ++combo == startCombo && startCombo > 0;
}

bool BonusRing::CountThrow(int32_t throwsLimit) {
    // True exactly at the limit. Throws made while the ring waits to go back count past it and
    // answer false, so the reset is not started twice; StartReset's routine zeroes the count.
    if (++throws != throwsLimit) return false;
    combo = 0;
    return true;
}

namespace {
engine::Routine PlaceRing(engine::Ref<GameObject> ring, Vector3 localPos, float scale, std::function<void()> placed) {
    co_await engine::WaitSeconds(BonusRing::DELAY_SECONDS);
    // Runs before the ring is looked up, so the state changes even if the ring object has gone.
    placed();
    if (GameObject* r = ring.get()) {
        r->SetActive(false);
        r->transform()->SetLocalPosition(localPos);
        r->transform()->SetLocalScale(Vector3(scale, scale, scale));
        r->SetActive(true);
    }
}
}  // namespace

void BonusRing::StartGrow(engine::Component* owner, GameObject* ring, Vector3 originLocal, Vector3 offset, float scale) {
    owner->StartRoutine(PlaceRing(ring, originLocal + offset, scale, [this] {
        active = true;
        if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
    }));
}

void BonusRing::StartReset(engine::Component* owner, GameObject* ring, Vector3 originLocal) {
    owner->StartRoutine(PlaceRing(ring, originLocal, 1, [this] {
        active = false;
        throws = 0;
    }));
}

bool AimBonus::Advance(int32_t startCombo) {
    // Unlike BonusRing, goals go on counting while the bonus is active, and it takes effect at
    // once. With startCombo 2 the second goal starts it, and the third answers false with `active`
    // still true.
    if (++combo != startCombo || startCombo <= 0) return false;
    active = true;
    return true;
}

void AimBonus::CountThrow(int32_t throwsLimit) {
    // At the limit everything clears together, so a new bonus needs a full run of startCombo goals
    // again.
    if (++throws < throwsLimit) return;
    throws = 0;
    combo = 0;
    active = false;
}

}  // namespace swish

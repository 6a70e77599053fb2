// The home controller's version check, lucky-shot pop-up and free gems.
#include "src/main/menu_controller.h"

#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/main/button_mini_game.h"
#include "src/main/ui_util.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/scene/player_prefs.h"

#include <cstdlib>

namespace swish {
namespace {

// watchAd registers the reward handler and the closed handler under this one key.
constexpr const char* HANDLER_KEY = "MenuController.freeGems";

// SetForced is called only for a forced update and only after the panel is active. A missing panel
// makes the whole call a no-op.
void ShowUpdatePanel(engine::GameObject* panel, bool forced) {
    if (!panel) return;
    panel->SetActive(true);
    if (forced)
        if (auto* update = panel->GetComponent<PanelUpdate>()) update->SetForced();
}

void UpdateRemind(const char* kind) {
    if (EventController* ev = EventController::instance.get()) ev->updateRemind(kind, DataPlayer::getInstance().lastestVersion);
}

}  // namespace

// True tells the caller that an update takes precedence: the controller is already in the UPDATE
// state, the update is forced, or an optional hint is due now. A forced update skips the stored
// hint time, so it returns true on every call until the player has the latest version.
bool MenuController::CheckVersion() {
    if (status == Status::UPDATE) return true;
    engine::Log::Info("CheckVersion");
    if (btnUpdate) btnUpdate->SetActive(false);
    DataPlayer& player = DataPlayer::getInstance();
    if (player.isLatestVersion()) return false;
    if (btnUpdate) btnUpdate->SetActive(true);
    if (player.isForceUpdate) {
        ShowUpdatePanel(panelUpdate.get(), true);
        UpdateRemind("force");
        return true;
    }
    const std::string stored = engine::PlayerPrefs::GetString(PREF_UPDATE_HINT_TIME, UPDATE_HINT_DEFAULT);
    engine::Log::Info("CheckVersion updateHintTimeStr {0}", stored);
    const DateTime now = DateTime::NowLocal();
    const std::optional<DateTime> last = DateTime::Parse(stored);
    // A stored text that does not parse is replaced by the current time. The wait for the next
    // optional hint then starts at this call, and no panel shows yet.
    if (!last) {
        engine::PlayerPrefs::SetString(PREF_UPDATE_HINT_TIME, now.ToString());
        return false;
    }
    const int64_t sinceMs = now.ms - last->ms;
    // The limit is in hours, at 3600000 ms each. If it were 24 hours, a gap of exactly 86400000 ms
    // would still wait and 86400001 ms would show the panel. A gap of zero or less, as after the
    // device clock is set back, waits too and leaves the stored time as it is.
    if (sinceMs <= 0 || sinceMs <= static_cast<int64_t>(OPTIONAL_UPDATE_HOURS * 3600000)) return false;
    engine::PlayerPrefs::SetString(PREF_UPDATE_HINT_TIME, now.ToString());
    ShowUpdatePanel(panelUpdate.get(), false);
    UpdateRemind("show");
    return true;
}

bool MenuController::ifCouldLuckyShot() const {
    if (!ButtonMiniGame::ifCould(static_cast<int32_t>(MiniGameMode::LUCKY))) return false;
    // The absolute value makes the gap count in both directions: a creation time ten minutes ahead
    // of the device clock gives the same age as one ten minutes behind it.
    const int64_t ageMs = std::llabs(DateTime::NowLocal().ms - DataPlayer::getInstance().CreateTime().ms);
    return ageMs >= static_cast<int64_t>(PROFILE_MIN_AGE_MINUTES) * 60000;
}

bool MenuController::TryPopLuckyShot() {
    if (status == Status::UPDATE || !ifCouldLuckyShot()) return false;
    AdController* ads = AdController::instance.get();
    bool ready = ads && ads->isShopRewardedAdLoaded();
    // Without a loaded ad the hour decides, but only on a known server time, since the device
    // clock could show any hour.
    if (!ready && TimeManager::IsServerTimeKnown()) {
        const DateTime now = TimeManager::getDateTime();
        // Taking away the start of the day leaves the milliseconds since midnight, and integer
        // division keeps the full hours: 17:59 is 64740000 ms and gives 17, so a POPUP_HOUR of 18
        // would not be reached yet.
        ready = (now.ms - now.Date().ms) / 3600000 >= POPUP_HOUR;
    }
    if (!DataPlayer::getInstance().isPushLuckyShot || !ready) return false;
    if (ifCouldLuckyShot()) CommonUtil::EnterScene("gameLuckyshot");
    if (EventController* ev = EventController::instance.get()) ev->popLuckShot();
    return true;
}

// ---- free gems -------------------------------------------------------------------------------------

void MenuController::touchWatchAd() {
    // The answer may come after the home scene is gone, so the callback holds a Ref and tests it
    // before it starts the ad.
    if (UIController* ui = UIController::instance.get()) ui->ShowAdConfirmDialog([self = engine::Ref<MenuController>(this)] {
        if (self) self->watchAd();
    });
}

void MenuController::watchAd() {
    // Cleared for each new ad; a flag left from an earlier one would make RewardedClosedLater
    // announce gems for an ad closed too early.
    isRewardedAdFinished = false;
    engine::Log::Info("MenuController.watchAd");
    EventController* ev = EventController::instance.get();
    if (ev) ev->rewardAdTouch(adName);
    AdController* ads = AdController::instance.get();
    engine::RewardedAd* ad = ads ? ads->getShopRewardedAd() : nullptr;
    if (!ad || !ads->isShopRewardedAdLoaded()) {
        if (ev) ev->rewardAdCantWatch(adName);
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(MSG_FINDING_AD, 2);
        return;
    }
    // Once per advertisement object: a second confirmation must not hang a second payer on it.
    if (ad != attachedAd_) {
        // Remembering the object is what makes the test above work: a new ad object gets its own
        // pair of handlers, while the same one keeps the pair it has.
        attachedAd_ = ad;
        ads->addShopRewardedAdOnUserEarnedReward(this, HANDLER_KEY,
                                                 [this](engine::RewardedAd* a, const engine::AdReward& r) {
                                                     HandleRewardedAdWatchComplete(a, r);
                                                 });
        ads->addShopRewardedAdOnAdClosed(this, HANDLER_KEY, [this](engine::RewardedAd* a) { HandleRewardedAdClosed(a); });
    }
    ads->ShowShopRewardedAd();
}

void MenuController::HandleRewardedAdWatchComplete(engine::RewardedAd*, const engine::AdReward&) {
    engine::Log::Info("MenuController.HandleRewardedAdWatchComplete event received");
    // The gems are booked here, when the reward is earned, and not when the ad closes. The flag
    // set below only decides whether the closing message appears.
    DataPlayer::getInstance().AddGem(numRewardGem, static_cast<int32_t>(BookingEventType::SHOP_REWARDED_AD), "", true);
    isRewardedAdFinished = true;
    if (EventController* ev = EventController::instance.get()) ev->rewardAdComplete(adName);
}

void MenuController::HandleRewardedAdClosed(engine::RewardedAd*) {
    engine::Log::Info("MenuController.HandleRewardedAdClosed event received");
    StartRoutine(RewardedClosedLater());
}

engine::Routine MenuController::RewardedClosedLater() {
    // The closed event can come before the reward event. This short wait lets a reward that
    // follows closely still set the flag before it is read.
    co_await engine::WaitRealSeconds(0.1);
    if (!isRewardedAdFinished) co_return;
    // Used up at once, so one reward leads to one message.
    isRewardedAdFinished = false;
    UIController* ui = UIController::instance.get();
    MessageDialog* dialog = ui ? ui->ShowMsgDialog("Received " + std::to_string(numRewardGem) + " Gems", 0) : nullptr;
    if (!dialog) co_return;
    // The dialog can disappear during the wait for the end of the frame, hence the Ref and the
    // second test before its position is read.
    engine::Ref<MessageDialog> held(dialog);
    co_await engine::WaitEndOfFrame();
    if (!held) co_return;
    // Stored in the controller because the close callback needs the spot when the dialog itself
    // may be on its way out.
    rewardedTipButtonPos = held->CenterPos();
    // The gem icons fly only when the player closes the message. Without a live controller or a
    // gem icon to fly to, both the animation and the sound are left out, but the gems are already
    // booked.
    held->setCloseCallback([self = engine::Ref<MenuController>(this)] {
        if (!self || !self->iconGemMoney) return;
        UIUtil::CollectPrizeAnim(self->numRewardGem, self->rewardedTipButtonPos,
                                 self->iconGemMoney->transform()->position(), self->panelOverlay.get(), 1.6f,
                                 MoneyType::GEM);
        if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->collectGem, 1);
    });
}

}  // namespace swish

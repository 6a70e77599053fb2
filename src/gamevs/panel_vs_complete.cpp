/*
 * Presents the result of a match and books the extra gems of the doubled bonus. InitWith must come
 * first, since it stores the amounts that the Count methods and LeaveRoutine use later. The
 * advertisement path runs from WatchAdDouble to the reward handler, which books the gems, and to
 * the close handler, whose AfterClose doubles the shown number; rewardPaid_ and doubled_ limit
 * booking and display to one doubling each. Claim works once and starts LeaveRoutine, which ends
 * by quitting the match.
 */
#include "src/gamevs/panel_vs_complete.h"

#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/enums.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/main/balance_nodes.h"
#include "src/main/counting_number.h"
#include "src/main/ui_util.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

namespace {
constexpr float kCountSeconds = 1;
constexpr int32_t kCoinsFlown = 20;
constexpr float kFlightScale = 2;

CountingNumber* CounterOf(const engine::Ref<engine::GameObject>& go) {
    return go ? go->GetComponent<CountingNumber>() : nullptr;
}
// Sets the number at once. An object without a CountingNumber falls back to its plain text, and a
// null one is ignored.
void ShowNumber(const engine::Ref<engine::GameObject>& go, int32_t value) {
    if (CountingNumber* c = CounterOf(go)) c->SetOriginValue(static_cast<float>(value));
    else if (go)
        if (auto* t = go->GetComponent<engine::Text>()) t->text = std::to_string(value);
}
// Counts to the value over one second, or sets it at once where there is no counter. Zero and
// negative values return early and leave the display alone, so a loss of coins has to be put up by
// InitWith.
void CountTo(const engine::Ref<engine::GameObject>& go, int32_t value) {
    if (value <= 0) return;
    if (CountingNumber* c = CounterOf(go)) c->ChangeTo(static_cast<float>(value), kCountSeconds);
    else ShowNumber(go, value);
}
void PlayCollect() {
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->collectGem, 1);
}
}  // namespace

void PanelVsComplete::InitWith(int32_t win, int32_t coin, int32_t exp, int32_t gemBonus) {
    winCoin = coin;
    ShowNumber(coinNum, 0);
    ShowNumber(textGemBonus, 0);
    if (coinNumSign) coinNumSign->text = "+";
    if (title) {
        if (win >= 1) {
            title->text = "You Win !";
            title->color = winColor;
        } else if (win == 0) {
            title->text = "Draw";
            title->color = drawColor;
        } else {
            title->text = "Lose";
            title->color = loseColor;
        }
    }
    // A loss shows its coins at once and without the plus, so -50 reads as -50 and not +-50;
    // CountTo would skip it, being below zero. After a win or a draw the coins stay at 0 until
    // CountCoin.
    if (win < 0) {
        if (coinNumSign) coinNumSign->text = "";
        ShowNumber(coinNum, coin);
    }
    numGem = gemBonus;
    numExp = exp;
    ShowNumber(textGemBonus, gemBonus);
}

void PanelVsComplete::CountCoin() { CountTo(coinNum, winCoin); }
void PanelVsComplete::CountGem() { CountTo(textGemBonus, numGem); }
void PanelVsComplete::CountExp() { CountTo(textExp, numExp); }

void PanelVsComplete::Update() {
    const AdController* ads = AdController::instance.get();
    // Offered only while an advertisement is loaded and no reward has come. It is tested each
    // frame because loading finishes at a time of its own.
    if (adButton) adButton->SetActive(ads && ads->isShopRewardedAdLoaded() && !isRewardedAdFinished);
}

void PanelVsComplete::WatchAdDouble() {
    isRewardedAdFinished = false;
    engine::Log::Info("PanelVsComplete.watchAd");
    EventController* ev = EventController::instance.get();
    if (ev) ev->rewardAdTouch(AD_NAME);
    AdController* ads = AdController::instance.get();
    if (!ads || !ads->isShopRewardedAdLoaded()) {
        if (ev) ev->rewardAdCantWatch(AD_NAME);
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog("Trying to find Ad", 2);
        return;
    }
    // Our two handlers go on an advertisement object once, whatever the presses.
    engine::RewardedAd* ad = ads->getShopRewardedAd();
    // A second press with the same object finds attachedAd_ equal and adds nothing, so one reward
    // does not call the handler twice. A new object gets the handlers after the old registration
    // has been dropped.
    if (ad != attachedAd_) {
        DetachAd();
        ads->addShopRewardedAdOnUserEarnedReward(this, "vs_double", [this](engine::RewardedAd*, const engine::AdReward&) {
            HandleRewardedAdWatchComplete();
        });
        ads->addShopRewardedAdOnAdClosed(this, "vs_double", [this](engine::RewardedAd*) { HandleRewardedAdClosed(); });
        attachedAd_ = ad;
    }
    ads->ShowShopRewardedAd();
}

void PanelVsComplete::DetachAd() {
    AdController* ads = AdController::instance.get();
    // The remove calls name no advertisement object, so they are made only while the service's
    // current one is still the one our handlers went on. attachedAd_ is just compared, not
    // dereferenced.
    if (ads && attachedAd_ && ads->getShopRewardedAd() == attachedAd_) {
        ads->removeShopRewardedAdOnUserEarnedReward(this, "vs_double");
        ads->removeShopRewardedAdOnAdClosed(this, "vs_double");
    }
    attachedAd_ = nullptr;
}

void PanelVsComplete::OnDisable() { DetachAd(); }

void PanelVsComplete::HandleRewardedAdWatchComplete() {
    engine::Log::Info("PanelVsComplete.HandleRewardedAdWatchComplete event received");
    if (rewardPaid_) return;  // the doubling pays once
    rewardPaid_ = true;
    // numGem still holds the single bonus here, as AfterClose doubles it later: a bonus of 5 books
    // 5 more, not 10.
    DataPlayer::getInstance().AddGem(numGem, static_cast<int32_t>(BookingEventType::VS_REWARDED_AD), "", true);
    isRewardedAdFinished = true;
    if (EventController* ev = EventController::instance.get()) ev->rewardAdComplete(AD_NAME);
}

void PanelVsComplete::HandleRewardedAdClosed() {
    engine::Log::Info("PanelVsComplete.HandleRewardedAdClosed event received");
    attachedAd_ = nullptr;  // a closed advertisement object is replaced by the service
    StartRoutine(AfterClose());
}

engine::Routine PanelVsComplete::AfterClose() {
    const bool wasPaid = isRewardedAdFinished;
    co_await engine::WaitRealSeconds(0.1);
    if (wasPaid && !doubled_) {
        doubled_ = true;
        // A bonus of 5 becomes 10, is counted up on screen, and is then the number of gems
        // LeaveRoutine sends flying.
        numGem *= 2;
        CountGem();
    }
}

void PanelVsComplete::Claim() {
    if (claimed) return;
    // Set before the routine starts, so a second press cannot start a second departure.
    claimed = true;
    StartRoutine(LeaveRoutine());
    if (claimButton) claimButton->SetInteractable(false);
    if (winCoin > 0)
        if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("vs/victory", 1);
}

engine::Routine PanelVsComplete::LeaveRoutine() {
    DataPlayer& me = DataPlayer::getInstance();
    me.setNumCoinDisplay(me.NumCoin());
    // With coins won, leaving takes 1 + 2 = 3 seconds, coins first and gems after; otherwise the
    // coin flight and its wait are skipped, leaving 2.
    if (winCoin > 0) {
        if (CoinNode* coins = CoinNode::instance.get(); coins && coins->iconCoin && coinNum)
            UIUtil::MoneyMoveAnim(MoneyType::COIN, kCoinsFlown, coinNum->transform()->position(),
                                  coins->iconCoin->transform()->position(), gameObject(), kFlightScale);
        PlayCollect();
        co_await engine::WaitRealSeconds(1);
    }
    me.setNumGemDisplay(me.NumGem());
    if (GemNode* gems = GemNode::instance.get(); gems && gems->iconGem && textGemBonus && numGem >= 1)
        UIUtil::MoneyMoveAnim(MoneyType::GEM, numGem, textGemBonus->transform()->position(),
                              gems->iconGem->transform()->position(), gameObject(), kFlightScale);
    PlayCollect();
    co_await engine::WaitRealSeconds(2);
    if (GameVsController* m = GameVsController::instance.get()) m->ForceQuit();
}

// claimed and the two advertisement handlers are not listed, so scripts cannot reset the claim or
// trigger the reward through these names.
void PanelVsComplete::Reflect(engine::ClassBuilder<PanelVsComplete>& c) {
    using P = PanelVsComplete;
    c.base<engine::Component>()
        .field("title", &P::title)
        .field("coinNumSign", &P::coinNumSign)
        .field("coinNum", &P::coinNum)
        .field("textExp", &P::textExp)
        .field("textGemBonus", &P::textGemBonus)
        .field("claimButton", &P::claimButton)
        .field("adButton", &P::adButton)
        .field("winColor", &P::winColor)
        .field("loseColor", &P::loseColor)
        .field("drawColor", &P::drawColor)
        .field("winCoin", &P::winCoin)
        .field("numGem", &P::numGem)
        .field("numExp", &P::numExp)
        .field("adName", &P::adName)
        .field("isRewardedAdFinished", &P::isRewardedAdFinished)
        .method("InitWith", &P::InitWith)
        .method("CountCoin", &P::CountCoin)
        .method("CountGem", &P::CountGem)
        .method("CountExp", &P::CountExp)
        .method("Claim", &P::Claim)
        .method("WatchAdDouble", &P::WatchAdDouble);
}

}  // namespace swish

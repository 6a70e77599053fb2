/*
 * Runs two routes to one pole item. TouchBuy checks ownership and gems, pays and unlocks through
 * PayAndGrant, then hides the panel. The advertisement route is spread over callbacks: watchAd
 * starts it, HandleRewardedAdWatchComplete unlocks and sets isRewardedAdFinished, and
 * HandleRewardedAdClosed starts AfterAdClosed, which reads that flag to decide whether to close
 * the panel. Both routes announce the unlock through Unlocked.
 */
#include "src/shop/panel_buy_decor.h"

#include "src/common/event_controller.h"
#include "src/common/ui_controller.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_purchase.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

// A type other than DECAL is written as COLOR: pole 3 with paint 5 gives "3_COLOR_5".
std::string PanelBuyDecor::Note() const {
    const char* kind = poleDressType == PoleDressType::DECAL ? "DECAL" : "COLOR";
    return std::to_string(objId) + "_" + kind + "_" + std::to_string(dressId);
}

bool PanelBuyDecor::Owned() const {
    auto& owned = DataPoleDress::getInstance();
    return poleDressType == PoleDressType::DECAL ? owned.HasDecal(objId, PoleDecalPosType::Null, dressId)
                                                 : owned.HasDress(objId, poleDressType, dressId);
}

void PanelBuyDecor::TouchBuy() {
    // Owned by now (another panel, an advertisement) or too few gems: nothing is booked.
    if (Owned() || DataPlayer::getInstance().NumGem() < price) {
        engine::Log::Info("PanelBuyDecor.TouchBuy {0}: owned or too few gems", Note());
        return;
    }
    const int32_t pole = objId, id = dressId;
    const PoleDressType kind = poleDressType;
    // The unlock is the grant step of the payment. When PayAndGrant returns false the method ends
    // here, so no event is posted and the panel stays open.
    if (!PayAndGrant(price, BookingEventType::POLE_UNLOCK, Note(),
                     [=] { return DataPoleDress::getInstance().Unlock(pole, kind, id, 0); }, "PanelBuyDecor.TouchBuy"))
        return;
    Unlocked();
    gameObject()->SetActive(false);
    if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(UNLOCKED_MESSAGE, 0);
}

void PanelBuyDecor::Unlocked() {
    shop::Post(NotificationCenter::POLE_UNLOCK_DRESS, {{"type", static_cast<int32_t>(poleDressType)}, {"id", dressId}});
}

void PanelBuyDecor::watchAd(const std::string& name) {
    adName = name;
    engine::Log::Info("PanelBuyDecor.watchAd");
    // While a watch is pending the flag is kept, so a second tap cannot wipe a reward that
    // AfterAdClosed has yet to read.
    if (!rewarded_.pending()) isRewardedAdFinished = false;
    rewarded_.Show(this, adName, [this] { HandleRewardedAdWatchComplete(); }, [this] { HandleRewardedAdClosed(); });
}

void PanelBuyDecor::HandleRewardedAdWatchComplete() {
    engine::Log::Info("PanelBuyDecor.HandleRewardedAdWatchComplete event received");
    const int32_t pole = objId, id = dressId;
    const PoleDressType kind = poleDressType;
    // The lambda holds copies of the item's values, and the event is posted only when GrantInOne
    // returns true.
    if (GrantInOne([=] { return DataPoleDress::getInstance().Unlock(pole, kind, id, 0); }, "PanelBuyDecor.HandleRewardedAdWatchComplete"))
        Unlocked();
    isRewardedAdFinished = true;
    if (EventController* ev = EventController::instance.get()) ev->rewardAdComplete(adName);
}

void PanelBuyDecor::HandleRewardedAdClosed() {
    engine::Log::Info("PanelBuyDecor.HandleRewardedAdClosed event received");
    StartRoutine(AfterAdClosed());
}

engine::Routine PanelBuyDecor::AfterAdClosed() {
    // The flag is read after this wait, so a completion callback that comes up to 0.1 seconds
    // behind the close callback still counts as earned.
    co_await engine::WaitRealSeconds(0.1);
    rewarded_.Detach(this);
    const bool earned = isRewardedAdFinished;
    isRewardedAdFinished = false;
    if (!earned) co_return;
    Close();
    if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(UNLOCKED_MESSAGE, 0);
}

void PanelBuyDecor::Close() {
    gameObject()->SetActive(false);
    engine::Destroy(gameObject());
}

void PanelBuyDecor::OnEnable() {
    // The label is written only here, so a price set while the panel is already active shows at
    // the next enabling.
    if (priceText) priceText->text = std::to_string(price);
}

void PanelBuyDecor::OnDisable() { rewarded_.Detach(this); }
void PanelBuyDecor::OnDestroy() { rewarded_.Detach(this); }

void PanelBuyDecor::Reflect(engine::ClassBuilder<PanelBuyDecor>& c) {
    using P = PanelBuyDecor;
    c.base<engine::Component>()
        .field("priceText", &P::priceText)
        .field("buyButton", &P::buyButton)
        .field("adButton", &P::adButton)
        .field("price", &P::price)
        .field("objId", &P::objId)
        .field("dressType", &P::dressType)
        .field("poleDressType", &P::poleDressType)
        .field("dressId", &P::dressId)
        .field("adName", &P::adName)
        .field("isRewardedAdFinished", &P::isRewardedAdFinished)
        .method("TouchBuy", &P::TouchBuy)
        .method("TouchAd", &P::TouchAd)
        .method("Close", &P::Close)
        .method("SetAdEnabled", &P::SetAdEnabled);
}

}  // namespace swish

#pragma once
// PanelBuyDecor: unlocks one pole decor item (a paint) for one pole, for `price` gems (ledger
// POLE_UNLOCK, note "<pole>_<COLOR|DECAL>_<id>") or by one shop rewarded advertisement (no
// ledger row). An unlock posts "pole_unlock_dress" {"type", "id"}, which puts the item in use on
// the decor page, and shows "Unlocked". The store makes a fresh panel for each opening
// (StoreLayerManager::OpenBuyDecorPanel); a gem purchase hides it, a rewarded unlock and the
// close button destroy it. The payment re-checks ownership and balance, and pays and unlocks in
// one transaction.
#include "src/config/enums.h"
#include "src/data/data_pole_dress.h"
#include "src/shop/shop_rewarded_watch.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class PanelBuyDecor : public engine::Component {
public:
    static constexpr const char* AD_NAME = "UnlockPoleDress";
    static constexpr const char* UNLOCKED_MESSAGE = "Unlocked";

    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> buyButton, adButton;
    int32_t price = 20;  // gems, for every item bought here
    int32_t objId = 0;   // the pole
    DressType dressType = DressType::POLE;
    PoleDressType poleDressType = PoleDressType::COLOR;
    int32_t dressId = 0;
    std::string adName;
    bool isRewardedAdFinished = false;

    // "<objId>_<COLOR|DECAL>_<dressId>".
    std::string Note() const;
    void TouchBuy();
    void TouchAd() { watchAd(AD_NAME); }
    void watchAd(const std::string& name);
    void Close();
    void SetAdEnabled(bool) {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PanelBuyDecor>& c);

private:
    bool Owned() const;
    void Unlocked();
    void HandleRewardedAdWatchComplete();
    void HandleRewardedAdClosed();
    engine::Routine AfterAdClosed();

    ShopRewardedWatch rewarded_{"PanelBuyDecor"};
};

}  // namespace swish

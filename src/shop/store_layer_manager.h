#pragma once
// StoreLayerManager: the store, one layer of UI that the home scene, the single-player scenes and
// the match scenes carry. The opener names the kinds it offers (InitTypes); the layer builds one
// tab per offered kind that has a page and shows one page: the ball page, the pole page, the
// decor page or the court page. The pole stage (the pole page's 3D model and its ShopPoles) sits
// outside the pages and shows with the pole and decor pages only. The layer also owns what the
// pages share: the not-enough-gems panel, the free gems paid by the shop rewarded advertisement
// (numRewardGem a showing, ledger reason SHOP_REWARDED_AD), the decor purchase panel, the ball
// purchase, and the hand-over of the scene's level code to the pole and court pages (InitLevel).
//
// The kind last chosen by a tab is kept in the preference "main_shop_type"; a store opens on it
// when it offers it, else on its first offered kind. With no kind offered (the campaign's store)
// every page is hidden and currentType is NONE.
#include "src/config/enums.h"
#include "src/data/data_pole_dress.h"
#include "src/shop/shop_rewarded_watch.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class PanelBuyDecor;
class ShopTab;

class StoreLayerManager : public engine::Component {
public:
    static constexpr float TAB_PITCH = 240;  // UI units from one tab to the next
    static constexpr double REWARD_DIALOG_DELAY = 0.1;  // seconds of real time after the close

    static inline engine::Ref<StoreLayerManager> instance;  // the store of the current scene

    int32_t level = 0;                    // the scene's level code from InitLevel (0: the home)
    std::vector<DressType> dressTypes;    // the offered kinds, in the opener's order
    DressType currentType = DressType::NONE;  // the kind whose page shows
    std::shared_ptr<engine::Template> tabTemplate;  // one ShopTab
    engine::Ref<engine::GameObject> nodeTabs;       // parent of the tab row
    // The pages; any may be absent.
    engine::Ref<engine::GameObject> nodeShopBall, nodeShopPole, nodeShopDecor, nodeShopEnv;
    engine::Ref<engine::GameObject> poleStage;  // the pole model and ShopPoles, shown for POLE and DECOR
    std::map<DressType, engine::Ref<engine::GameObject>> panels;  // pages by kind (rebuilt by InitTypes)
    std::map<DressType, engine::Ref<ShopTab>> tabs;                // tabs of the offered kinds
    engine::Ref<engine::GameObject> lackPanel;  // the not-enough-gems panel
    std::shared_ptr<engine::Template> buyDecorTemplate;  // one PanelBuyDecor
    engine::Ref<engine::GameObject> nodeFreeGem;          // the free-gems button
    bool showRewardGem = true;
    engine::Ref<engine::Text> textNumGemReward;
    int32_t numRewardGem = 10;  // gems for one watched shop advertisement
    int32_t buyItemId = 0;      // the ball being bought
    std::string adName;
    bool isRewardedAdFinished = false;
    engine::Vector3 rewardedTipButtonPos{0, 0, 0};  // world start of the gem flight

    void InitTypes(const std::vector<DressType>& types);
    void ShowType(DressType type);
    // The scene's level code: the pole page's offer and pole in use, the court page's list.
    void InitLevel(int32_t levelCode);
    void gemNotEnoughTip();
    // A new decor purchase panel for that item of that pole (an older one still open goes).
    void OpenBuyDecorPanel(int32_t poleId, PoleDressType poleDressType, int32_t decorId);
    void watchAd() { watchAd("shop"); }
    void watchAd(const std::string& name);
    void Close();
    void HideAll();
    // The ball purchase: the confirm dialog, then the booking and the unlock in one transaction.
    void BuyItem(int32_t itemId);
    void ConfirmBuyItem();

    // The free-gems showing's handlers (public for the advertisement service's callers).
    void HandleRewardedAdWatchComplete();
    void HandleRewardedAdClosed();
    void RewardedTipCloseCb();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<StoreLayerManager>& c);

private:
    void OnTouchTab(const GenericDictionary& bag);
    void MakeTab(DressType kind, int index);
    engine::Routine HandlerRewardedAdClosed();

    ShopRewardedWatch rewarded_{"StoreLayerManager.freeGems"};
    engine::Ref<PanelBuyDecor> decorPanel_;  // the decor purchase panel last opened
};

}  // namespace swish

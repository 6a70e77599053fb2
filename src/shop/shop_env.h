#pragma once
// The court page: ShopEnv lists the court scenes offered for a level code, one EnvGridItem each.
// A court is locked while the passed-level count is below its levelLimit ("Pass Level <n> to
// Unlock"); an open court is unlocked for gems (ledger ENV_UNLOCK, note "l:<code>,<id>") or by
// one shop rewarded advertisement (a ledger row ENV_UNLOCK, money NONE, delta = the court id,
// result 0, note "level:<code>"; no gems change); an unlocked court can be put in use for that
// code ("scene_change_env" {"env"}, then "shop_env_use").
//
// The page takes its level code from the store's InitLevel, else from the running single-player
// scene; with neither (the home) it stays empty and logs. It fills once, when it first starts.
#include "src/config/config_rows.h"
#include "src/shop/shop_rewarded_watch.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"
#include "engine/ui/event_system.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;

class ShopEnv : public engine::Component {
public:
    int32_t currentLevel = 0;
    engine::Ref<engine::GameObject> scrollView;  // parent of the cells
    std::shared_ptr<engine::Template> cellTemplate;  // one EnvGridItem
    std::optional<LevelEnvConfig> selectedEnvCfg;    // the row of a page-level purchase

    // The level code the page lists (the store's InitLevel passes the scene's).
    void InitLevel(int32_t level);
    void BuyItem(int32_t envId);
    void ConfirmBuyItem();

    void Start() override;
    static void Reflect(engine::ClassBuilder<ShopEnv>& c);

private:
    bool levelGiven_ = false;
};

class EnvGridItem : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr const char* AD_NAME = "shop_env_unlock";
    static constexpr const char* UNLOCKED_MESSAGE = "Env Unlocked";

    std::optional<LevelEnvConfig> levelEnvCfg;
    int32_t currentLevel = 0;
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::Text> nameText, gemText, levelLimitText;
    engine::Ref<engine::GameObject> lockImage, unlockNode, useButton;
    engine::Ref<engine::Image> inuseImage, selectImage;
    bool isInUsing = false;
    bool isRewardedAdFinished = false;

    void initGrid(int32_t level, const LevelEnvConfig& levelCfg);
    void UpdateStatus();
    bool isLevelLimited() const;
    void Select();
    void SetSelect(bool selected);
    void TouchBuy();
    void Buy();
    void watchAd();
    void Use();

    void OnPointerClick(const engine::PointerEventData&) override { Select(); }
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<EnvGridItem>& c);

private:
    void Listen(bool on);
    void OnRefresh(const GenericDictionary&) { UpdateStatus(); }
    void OnEnvSelect(const GenericDictionary& bag);
    void HandleRewardedAdWatchComplete();
    engine::Routine AfterAdClosed();
    bool Unlocked() const;

    ShopRewardedWatch rewarded_{"EnvGridItem.unlock"};
    bool listening_ = false;
};

}  // namespace swish

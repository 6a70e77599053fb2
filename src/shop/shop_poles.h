#pragma once
// ShopPoles: the pole page's stage. It shows one basket pole of the offered list as a 3D model
// (scale 180, turned (-5, 60, -10) degrees, at polePos's local position, its ring hidden), steps
// through the list with the arrows (wrapping both ways), buys the shown pole for gems and puts
// an owned pole in use for currentLevel, which the player level may bar ("Reach level <n> to
// use"). The home store works on level code 0 for the pole in use and offers the poles of 9901.
// The buy button carries the shown pole's gem price, white while the balance covers it, red
// otherwise, retinted on every "gem_change" while the page is enabled.
//
// The decor page tries paints on the model: they go on the model's shared paint material, so
// whatever leaves the model (another pole, the stage hidden or destroyed) first puts the paint
// in use back. Posts "pole_select" {"id"} for every pole shown, "scene_change_pole" {"pole"} on
// use and "shop_buy" on a purchase; hears "pole_choose_dress_item" while enabled.
#include "src/config/config_rows.h"
#include "src/data/data_pole_dress.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class PoleColorsConfig;
class PoleConfig;

class ShopPoles : public engine::Component {
public:
    static constexpr int32_t HOME_POLE_LIST = 9901;  // the offer of the home store
    static constexpr float MODEL_SCALE = 180;

    static inline engine::Ref<ShopPoles> instance;

    int32_t currentLevel = 0;                   // level code of the offer and the pole in use
    std::vector<LevelPoleConfig> levelPoleCfgs;  // the offered poles, in order
    int32_t poleIdx = 0;                        // index of the shown pole in levelPoleCfgs
    int32_t selectedPoleId = 0;
    engine::Ref<engine::GameObject> currentPole;  // the model shown
    engine::Ref<engine::GameObject> polePos;      // its local position
    engine::Ref<engine::GameObject> useButton, buyButton, leftButton, rightButton;
    engine::Ref<engine::Text> levelLockHint;
    engine::Ref<engine::Text> priceText;  // on the buy button; optional
    int32_t modelLayer = -1;  // layer given to the model (the stage camera's); -1 keeps the template's
    PoleConfig* poleCfg = nullptr;  // the pole being bought (a configuration template's, lives for the run)
    std::optional<LevelPoleConfig> levelPoleCfg;

    engine::GameObject* CurrentPole() const { return currentPole.get(); }
    int32_t SelectedPoleId() const { return selectedPoleId; }
    // The shown model's configuration and paint components (null without a model).
    PoleConfig* CurrentPoleConfig() const;
    PoleColorsConfig* CurrentPoleColors() const;
    // The page's decor widgets read these: the live page with a model shown, else null.
    static ShopPoles* WithModel();

    void InitLevel(int32_t level);
    void SelectPole(int32_t poleId);
    void NextPole();
    void PrevPole();
    void ApplyDecor(PoleDressType type, int32_t dressId);
    void Refresh();
    void UsePole();
    void BuyItem();
    void ConfirmBuyItem();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ShopPoles>& c);

private:
    void OnChooseDressItem(const GenericDictionary& bag);
    void OnGemChange(const GenericDictionary&) { ShowPrice(); }
    void ShowPrice();
    // The shared paint back to the paint in use of the shown pole.
    void RestorePaint();
    bool levelGiven_ = false;
};

}  // namespace swish

/*
 * Runs the pole page: it shows one pole model at a time, steps through the poles offered, previews
 * paint, and buys or uses the pole shown. SelectPole is the centre: it replaces the model,
 * announces the new id on the bus and has Refresh set the buttons, hint and price from the stored
 * data. A paint try-on writes to a material that outlives the model, so RestorePaint puts the
 * stored colour back before a model is replaced and when the page is disabled or destroyed.
 * BuyItem and ConfirmBuyItem share poleCfg across the dialog.
 */
#include "src/shop/shop_poles.h"

#include "src/common/common_util.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_player.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/pole_config.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_purchase.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

void ShopPoles::Awake() {
    instance = this;
    // An InitLevel call made before Awake wins; otherwise the home list stands until InitLevel
    // replaces it.
    if (!levelGiven_)
        if (const OrvoGameConfig* cfg = OrvoGameConfig::instance.get()) levelPoleCfgs = cfg->GetLevelPolesCfgByLevel(HOME_POLE_LIST);
}

PoleConfig* ShopPoles::CurrentPoleConfig() const { return currentPole ? currentPole->GetComponent<PoleConfig>() : nullptr; }

PoleColorsConfig* ShopPoles::CurrentPoleColors() const {
    return currentPole ? currentPole->GetComponent<PoleColorsConfig>() : nullptr;
}

// Gives null both when there is no page and when it has no model, so a caller needs one test.
ShopPoles* ShopPoles::WithModel() {
    ShopPoles* page = instance.get();
    return page && page->currentPole ? page : nullptr;
}

void ShopPoles::InitLevel(int32_t level) {
    currentLevel = level;
    levelGiven_ = true;
    if (const OrvoGameConfig* cfg = OrvoGameConfig::instance.get()) levelPoleCfgs = cfg->GetLevelPolesCfgByLevel(level);
}

void ShopPoles::Start() {
    const bool arrows = levelPoleCfgs.size() >= 2;
    SetShown(leftButton.get(), arrows);
    SetShown(rightButton.get(), arrows);
    // A model already on the stage when Start runs is kept.
    if (currentPole) return;
    const int32_t inUse = DataDressUse::getInstance().getDress(DressType::POLE, currentLevel);
    auto it = std::find_if(levelPoleCfgs.begin(), levelPoleCfgs.end(), [&](const LevelPoleConfig& p) { return p.id == inUse; });
    // A pole in use that is not in the list is still selected; poleIdx then keeps its value and
    // the arrows step from there.
    if (it != levelPoleCfgs.end()) poleIdx = static_cast<int32_t>(it - levelPoleCfgs.begin());
    SelectPole(inUse);
}

// Replaces the model and tells the bus. It leaves poleIdx alone, which is for the caller to set.
// With no template for the id the stage stays empty, yet the event and Refresh still follow.
void ShopPoles::SelectPole(int32_t poleId) {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (currentPole) {
        // Must come before selectedPoleId changes and the model goes: it looks up the colour by
        // the old id and writes it through the old model.
        RestorePaint();
        engine::Destroy(currentPole.get());
        currentPole = nullptr;
    }
    selectedPoleId = poleId;
    if (auto tpl = cfg ? cfg->getPoleById(poleId) : nullptr) {
        engine::GameObject* model = engine::Instantiate(tpl);
        engine::Transform* t = model->transform();
        if (polePos) t->SetLocalPosition(polePos->transform()->localPosition());
        t->SetLocalScale({MODEL_SCALE, MODEL_SCALE, MODEL_SCALE});
        t->SetLocalEulerAngles({-5, 60, -10});
        t->SetParent(transform(), false);
        if (modelLayer >= 0) CommonUtil::SetLayerRecursively(model, modelLayer);
        SetShown(CommonUtil::getChildByName(model, "ring", true), false);
        currentPole = model;
    }
    engine::Log::Info("ShopPoles.SelectPole {0}", poleId);
    // Sent once currentPole is the new model, so a listener that asks the page for it does not get
    // the old one.
    shop::Post(NotificationCenter::POLE_SELECT, {{"id", poleId}});
    Refresh();
}

void ShopPoles::NextPole() {
    const int32_t n = static_cast<int32_t>(levelPoleCfgs.size());
    if (n == 0) return;
    // Wraps at the end: with 5 poles index 4 goes to 0. The test above keeps the remainder from
    // dividing by zero.
    poleIdx = (poleIdx + 1) % n;
    SelectPole(levelPoleCfgs[static_cast<std::size_t>(poleIdx)].id);
}

void ShopPoles::PrevPole() {
    const int32_t n = static_cast<int32_t>(levelPoleCfgs.size());
    if (n == 0) return;
    // Adding n keeps the sum from going below zero: with 5 poles 0 becomes 4, where -1 % 5 in C++
    // is -1 and no valid index.
    poleIdx = (poleIdx + n - 1) % n;
    SelectPole(levelPoleCfgs[static_cast<std::size_t>(poleIdx)].id);
}

// Previews a paint on the model and stores nothing; a DECAL choice returns at once.
void ShopPoles::ApplyDecor(PoleDressType type, int32_t dressId) {
    if (!currentPole || type != PoleDressType::COLOR) return;
    PoleColorsConfig* paint = CurrentPoleColors();
    if (paint && paint->colorMat) paint->colorMat->color = paint->getColor(dressId);
}

void ShopPoles::RestorePaint() {
    if (currentPole) ApplyDecor(PoleDressType::COLOR, DataPoleDressUse::getInstance().getColor(selectedPoleId));
}

// A pole not owned gets the buy button. One owned, in the list and not in use gets the use button,
// or the hint below the level limit: with a limit of 5, level 4 gets the hint and level 5 the
// button. One owned but in use or outside the list gets none of the three.
void ShopPoles::Refresh() {
    const bool owned = DataDress::getInstance().HasPole(selectedPoleId);
    const auto offered = std::find_if(levelPoleCfgs.begin(), levelPoleCfgs.end(),
                                      [&](const LevelPoleConfig& p) { return p.id == selectedPoleId; });
    const bool inList = offered != levelPoleCfgs.end();
    const bool inUse = DataDressUse::getInstance().getDress(DressType::POLE, currentLevel) == selectedPoleId;
    const int32_t limit = inList ? offered->levelLimit : 0;
    const bool usable = owned && inList && !inUse;
    const bool barred = usable && DataPlayer::getInstance().Level() < limit;
    SetShown(buyButton.get(), !owned);
    SetShown(useButton.get(), usable && !barred);
    SetShown(levelLockHint.get(), barred);
    if (barred && levelLockHint) levelLockHint->text = "Reach level " + std::to_string(limit) + " to use";
    ShowPrice();
}

void ShopPoles::ShowPrice() {
    if (!priceText) return;
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const PoleConfig* pole = cfg ? cfg->getPoleCfg(selectedPoleId) : nullptr;
    const int32_t price = pole ? std::max(pole->price, 0) : 0;
    priceText->text = std::to_string(price);
    priceText->color = shop::PriceTint(DataPlayer::getInstance().NumGem(), price);
}

void ShopPoles::UsePole() {
    if (DataDressUse::getInstance().getDress(DressType::POLE, currentLevel) == selectedPoleId) return;
    if (!DataDressUse::getInstance().Use(DressType::POLE, currentLevel, selectedPoleId)) return;
    Refresh();
    shop::Post(NotificationCenter::SCENE_CHANGE_POLE, {{"pole", selectedPoleId}});
}

void ShopPoles::BuyItem() {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // Kept for ConfirmBuyItem, so the pole bought is the one the dialog was opened for, even if
    // the player has stepped to another meanwhile.
    poleCfg = cfg ? cfg->getPoleCfg(selectedPoleId) : nullptr;
    levelPoleCfg = cfg ? cfg->GetLevelPoleCfg(currentLevel, selectedPoleId) : std::nullopt;
    UIController* ui = UIController::instance.get();
    if (!poleCfg || !ui) return;
    ui->ShowConfirmDialog(nullptr, "Confirm", "Spend " + std::to_string(poleCfg->price) + " gems to buy?",
                          [self = engine::Ref<ShopPoles>(this)] {
                              if (self) self->ConfirmBuyItem();
                          });
}

void ShopPoles::ConfirmBuyItem() {
    shop::ClickSound();
    if (!poleCfg) return;
    const int32_t id = poleCfg->poleId;
    // Checked when the player answers, since gems and ownership can change while the dialog is
    // open; a balance equal to the price passes.
    if (DataDress::getInstance().HasPole(id) || DataPlayer::getInstance().NumGem() < poleCfg->price) return;
    if (!PayAndGrant(poleCfg->price, BookingEventType::POLE_UNLOCK, std::to_string(id),
                     [id] { return DataDress::getInstance().Unlock(DressType::POLE, id); }, "ShopPoles.ConfirmBuyItem"))
        return;
    Refresh();
    shop::Post(NotificationCenter::SHOP_BUY);
}

void ShopPoles::OnChooseDressItem(const GenericDictionary& bag) {
    ApplyDecor(static_cast<PoleDressType>(bag.GetValueInt("type", 0)), bag.GetValueInt("id", 0));
}

void ShopPoles::OnEnable() {
    shop::Listen(true, NotificationCenter::POLE_CHOOSE_DRESS_ITEM, DelegateNoti(this, &ShopPoles::OnChooseDressItem));
    shop::Listen(true, NotificationCenter::GEM_CHANGE, DelegateNoti(this, &ShopPoles::OnGemChange));
}

void ShopPoles::OnDisable() {
    shop::Listen(false, NotificationCenter::POLE_CHOOSE_DRESS_ITEM, DelegateNoti(this, &ShopPoles::OnChooseDressItem));
    shop::Listen(false, NotificationCenter::GEM_CHANGE, DelegateNoti(this, &ShopPoles::OnGemChange));
    RestorePaint();  // a paint tried on must not stay on the shared material
}

void ShopPoles::OnDestroy() {
    RestorePaint();
    // A newer page may have taken instance in its own Awake; it is then left in place.
    if (instance.get() == this) instance = nullptr;
}

void ShopPoles::Reflect(engine::ClassBuilder<ShopPoles>& c) {
    using P = ShopPoles;
    c.base<engine::Component>()
        .field("currentLevel", &P::currentLevel)
        .field("poleIdx", &P::poleIdx)
        .field("selectedPoleId", &P::selectedPoleId)
        .field("currentPole", &P::currentPole)
        .field("polePos", &P::polePos)
        .field("useButton", &P::useButton)
        .field("buyButton", &P::buyButton)
        .field("leftButton", &P::leftButton)
        .field("rightButton", &P::rightButton)
        .field("levelLockHint", &P::levelLockHint)
        .field("priceText", &P::priceText)
        .field("modelLayer", &P::modelLayer)
        .staticField("instance", &P::instance)
        .method("InitLevel", &P::InitLevel)
        .method("SelectPole", &P::SelectPole)
        .method("NextPole", &P::NextPole)
        .method("PrevPole", &P::PrevPole)
        .method("ApplyDecor", &P::ApplyDecor)
        .method("Refresh", &P::Refresh)
        .method("UsePole", &P::UsePole)
        .method("BuyItem", &P::BuyItem)
        .method("ConfirmBuyItem", &P::ConfirmBuyItem);
}

}  // namespace swish

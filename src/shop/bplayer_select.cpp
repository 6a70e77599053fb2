/*
 * Runs the garage's showcase: it steps through the players, puts up the chosen figure, tries
 * dresses on it and takes payment for players and dresses. Start, arrows, unlocking and the end of
 * editing all go through SelectPlayer, which replaces the figure, sets the lock faces and posts
 * the choice to the decor widgets. They answer with dress choices that are put on the figure here.
 * A purchase runs from dialog to a renewed check, then payment with grant, then event and
 * refreshed buttons. Selected player, figure, dress type and dress id are shared by these steps,
 * so they must be set before the refresh calls.
 */
#include "src/shop/bplayer_select.h"

#include "src/common/dialogs.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/game/basketball_player.h"
#include "src/main/menu_controller.h"
#include "src/main/setting_controller.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/bplayer_decal_groups.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_decors.h"
#include "src/shop/rotate_and_look.h"
#include "src/shop/shop_purchase.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// An unset reference is skipped, so the callers need no check of their own.
void Show(const engine::Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void PlayButton() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

int32_t MaxOpenDayLevel() { return DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY); }

}  // namespace

// ---- the applier ------------------------------------------------------------------------------

void BplayerSelect::ApplyDress(GameObject* figure, int32_t playerId) {
    // A null figure and a figure without the component end in the same error, with nothing
    // changed.
    BplayerDecorConfig* decor = figure ? figure->GetComponent<BplayerDecorConfig>() : nullptr;
    if (!decor) {
        engine::Log::Error("BplayerSelect.ApplyDress player {0}: the figure has no BplayerDecorConfig", playerId);
        return;
    }
    const DataBplayerDressUse& use = DataBplayerDressUse::getInstance();
    decor->ChangeSkin(use.getSkin(playerId));
    decor->ChangeHair(use.getHair(playerId));
    decor->ChangeClothes(use.getClothes(playerId));
    decor->ChangeShoes(use.getShoes(playerId));
    for (PlayerDecalPosConfig& d : decor->decals) {
        const int32_t id = use.getDecal(playerId, d.pos);
        for (const auto& projector : d.posArr) {
            if (!projector) continue;
            // Only ids above 0 are decals. Id 0 switches the projector off and leaves its material
            // alone; id 4 switches it on with the material found for 4.
            projector->rendererEnabled = id > 0;
            if (id > 0) projector->material = d.getMaterialById(id);
        }
    }
}

// Builds the note booked with a purchase. Hair 3 gives "3"; a decal 3 gets its position's name in
// front, as the same id can be bought for several positions.
std::string BplayerSelect::DressNote(BplayerDressType type, BplayerDecalPosType position, int32_t id) {
    if (type != BplayerDressType::DECAL) return std::to_string(id);
    return std::string(BplayerDecalPosTypeName(position)) + "_" + std::to_string(id);
}

// ---- life -----------------------------------------------------------------------------------

void BplayerSelect::Awake() {
    instance = this;
    mainMenu = engine::FindObjectOfType<MenuController>();
    Show(buyDressButton, false);
    // No real player matches -1, so the first SelectPlayer sees a change and builds the figure.
    selectedPlayer = -1;
}

void BplayerSelect::Start() {
    SettingController* settings = SettingController::instance.get();
    SelectPlayer(settings ? settings->getSelectedPlayer() : DataBplayer::DEFAULT_BPLAYER_ID);
}

void BplayerSelect::OnEnable() {
    NotificationCenter::getInstance().Register(NotificationCenter::BPLAYER_CHOOSE_DRESS_ITEM,
                                               DelegateNoti(this, &BplayerSelect::OnChooseDressItem));
}

void BplayerSelect::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::BPLAYER_CHOOSE_DRESS_ITEM,
                                                 DelegateNoti(this, &BplayerSelect::OnChooseDressItem));
}

void BplayerSelect::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// ---- the carousel ---------------------------------------------------------------------------

const BplayerConfig* BplayerSelect::Config() const {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    return cfg ? cfg->getPlayerCfg(selectedPlayer) : nullptr;
}

// Gives 0 for a missing configuration and for a negative price too, so 0 alone does not prove that
// the player is free. SelectPlayer therefore also asks canUnlock, which needs a configuration row.
int32_t BplayerSelect::Price() const {
    const BplayerConfig* cfg = Config();
    return cfg ? std::max(0, cfg->price) : 0;
}

bool BplayerSelect::Owned() const { return DataBplayer::getInstance().hasPlayer(selectedPlayer); }

bool BplayerSelect::canUnlock(int32_t pid) const {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const BplayerConfig* row = cfg ? cfg->getPlayerCfg(pid) : nullptr;
    // The comparison is strict because the limit names a level to be completed. With limit 5, an
    // open level of 5 is not enough; 6 is.
    return row && row->levelLimit < MaxOpenDayLevel();
}

void BplayerSelect::SelectPlayer(int32_t id) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg) {
        engine::Log::Error("BplayerSelect.SelectPlayer {0}: no configuration", id);
        return;
    }
    // An unknown id falls back to the default player, whose own row is then checked as well.
    if (!cfg->getPlayerCfg(id)) id = DataBplayer::DEFAULT_BPLAYER_ID;
    const BplayerConfig* row = cfg->getPlayerCfg(id);
    if (!row) {
        engine::Log::Error("BplayerSelect.SelectPlayer {0}: the player has no configuration", id);
        return;
    }
    engine::Log::Info("BplayerSelect.SelectPlayer {0}", id);
    // Choosing the shown player again keeps figure and index but still refreshes texts and buttons
    // and posts the event; AfterUnlock depends on that.
    if (id != selectedPlayer) {
        // Set before ReplaceFigure, Price and Owned, which all read the selected player from this
        // field.
        selectedPlayer = id;
        ReplaceFigure();
        // Brings the arrows in line with a player chosen by id: if it stands at index 2, the next
        // arrow goes on to 3.
        const auto& all = cfg->BplayersConfig();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] && all[i]->playerId == id) playerIdx = static_cast<int32_t>(i);
    }
    if (priceText) priceText->text = std::to_string(Price());
    if (Owned()) {
        Show(buyButton, false);
        Show(lockNode, false);
    } else if (Price() == 0 && canUnlock(id) && PayAndUnlock()) {
        // The nested SelectPlayer finds the player owned and does not come back to this branch.
        // The outer call then carries on and posts the same id once more, so listeners must cope
        // with a repeated event.
        AfterUnlock();  // selects the player again: its faces are shown there
    } else {
        ShowLockFaces(*row, Price() > 0);
        MenuController* menu = mainMenu.get();
        if (menu && !menu->isEdit()) menu->EditBplayer();
    }
    // Posted after the figure has been replaced, because the item lists rebuild themselves from
    // the shown figure's look.
    GenericDictionary bag;
    bag.Add("id", selectedPlayer);
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_SELECT, bag);
    // Only an owned player is stored in the settings from here; EndEditing goes back to that one
    // when a locked player is on show.
    if (Owned())
        if (SettingController* settings = SettingController::instance.get()) settings->setSelectedPlayer(selectedPlayer);
}

void BplayerSelect::ShowLockFaces(const BplayerConfig& cfg, bool buyable) {
    Show(buyButton, buyable);
    Show(lockNode, true);
    // The exact opposite of the test in canUnlock. With the highest open level at 3, a priced
    // player with limit 5 shows both buy button and level limit, one with limit 2 only the buy
    // button, and an unpriced one the level limit in either case.
    const bool limited = cfg.levelLimit >= MaxOpenDayLevel();
    Show(levelLimitNode, !buyable || limited);
    if (levelLimitText) levelLimitText->text = "Complete Mission " + std::to_string(cfg.levelLimit);
}

void BplayerSelect::NextPlayer() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const int32_t n = cfg ? static_cast<int32_t>(cfg->BplayersConfig().size()) : 0;
    // Covers a missing configuration as well as an empty list, and keeps the modulo below from
    // dividing by zero.
    if (n == 0) return;
    playerIdx = (playerIdx + 1) % n;
    SelectPlayer(cfg->BplayersConfig()[playerIdx]->playerId);
    PlayButton();
}

void BplayerSelect::PrevPlayer() {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const int32_t n = cfg ? static_cast<int32_t>(cfg->BplayersConfig().size()) : 0;
    if (n == 0) return;
    // Adding n first keeps the value from going negative, where the C++ remainder would be
    // negative too. With 5 players, index 0 becomes (0 + 5 - 1) % 5 = 4.
    playerIdx = (playerIdx + n - 1) % n;
    SelectPlayer(cfg->BplayersConfig()[playerIdx]->playerId);
    PlayButton();
}

// ---- the figure -----------------------------------------------------------------------------

void BplayerSelect::ReplaceFigure() {
    // Removes all objects tagged "player", not only the one held in currentPlayer.
    for (GameObject* old : GameObject::FindGameObjectsWithTag("player")) engine::Destroy(old);
    // Cleared before anything below can fail. Without a template or spawn point the stage stays
    // empty and this stays null, which is why its users check it.
    currentPlayer = nullptr;
    // At most one dressing routine is kept, and it belongs to the current figure; the previous one
    // is stopped before its handle is dropped.
    if (dressing_) StopRoutine(dressing_);
    dressing_ = {};
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    auto tpl = cfg ? cfg->getPlayerById(selectedPlayer) : nullptr;
    engine::Transform* spawn = spawnPoint.get();
    if (!tpl || !spawn) {
        engine::Log::Error("BplayerSelect.ReplaceFigure {0}: no template or no spawn point", selectedPlayer);
        return;
    }
    GameObject* go = engine::Instantiate(tpl, spawn->position(), spawn->rotation());
    auto* figure = go ? go->GetComponent<BasketballPlayer>() : nullptr;
    if (!figure) return;
    // The template's own config reads 0 (the configuration numbers only its registered copy);
    // RefreshDressSelf dresses the figure as this id.
    if (auto* own = go->GetComponent<BplayerConfig>()) own->playerId = selectedPlayer;
    figure->ballInHand = ball;
    // The ball stays hidden until DressThenShowBall has dressed the figure and waited.
    Show(ball, false);
    MenuController* menu = mainMenu.get();
    if (menu && menu->mainScene) go->transform()->SetParent(menu->mainScene->transform(), false);
    // Set after the change of parent, since a local position counts from whatever parent the
    // figure has at that moment.
    go->transform()->SetLocalPosition(spawn->localPosition());
    figure->PushState(BPlayerState::Idle);
    figure->PushState(BPlayerState::IdleWithBall);
    currentPlayer = figure;
    dressing_ = StartRoutine(DressThenShowBall(figure, selectedPlayer));
}

// Puts on the saved look at the end of the frame, then shows the ball after a pause. The player id
// is passed by value, so a later selection cannot mix one player's dress with another's figure.
engine::Routine BplayerSelect::DressThenShowBall(engine::Ref<BasketballPlayer> figure, int32_t playerId) {
    co_await engine::WaitEndOfFrame();
    // Another selection can destroy the figure during a wait, so the reference is tested again
    // after each one.
    if (!figure) co_return;
    ApplyDress(figure->gameObject(), playerId);
    co_await engine::WaitRealSeconds(BALL_SHOW_SECONDS);
    if (figure && ball) ball->SetActive(true);
}

// ---- buying a player ------------------------------------------------------------------------

bool BplayerSelect::DialogOpen() const { return dialog_ && dialog_->gameObject()->activeInHierarchy(); }

void BplayerSelect::ShowMessage(const char* msg) {
    if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(msg, 0);
}

void BplayerSelect::Confirm(const std::string& msg, void (BplayerSelect::*action)()) {
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    // The dialog may be answered after this showcase is gone. The callback therefore holds a Ref
    // and tests it, instead of capturing the bare pointer.
    engine::Ref<BplayerSelect> self(this);
    dialog_ = ui->ShowConfirmDialog(nullptr, TITLE_CONFIRM, msg, [self, action] {
        if (self) (self.get()->*action)();
    });
}

void BplayerSelect::TouchUnlockPlayer() {
    if (DialogOpen() || Owned() || Price() == 0) return;  // a free player has no buy button
    // Having exactly the price is enough: at price 50, 50 gems go on to the dialog and 49 bring
    // the message.
    if (DataPlayer::getInstance().NumGem() < Price()) return ShowMessage(MSG_GEMS_SHORT);
    Confirm("Spend " + std::to_string(Price()) + " to unlock the player?", &BplayerSelect::UnlockPlayer);
}

bool BplayerSelect::PayAndUnlock() {
    // Checked again because the gems may have changed while the dialog was open. The automatic
    // unlock in SelectPlayer comes here with price 0, which passes with no gems at all.
    if (DataPlayer::getInstance().NumGem() < Price()) return false;
    const int32_t id = selectedPlayer;
    return PayAndGrant(Price(), BookingEventType::PLAYER_UNLOCK, "",
                       [id] { return DataBplayer::getInstance().unlockPlayer(id); }, "BplayerSelect.UnlockPlayer");
}

void BplayerSelect::AfterUnlock() {
    const int32_t id = selectedPlayer;
    // Selecting again comes before the purchase event, so its listeners find the lock and buy
    // button already updated.
    SelectPlayer(id);
    GenericDictionary bag;
    bag.Add("id", id);
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_BUY, bag);
}

void BplayerSelect::UnlockPlayer() {
    if (Owned()) return SelectPlayer(selectedPlayer);  // bought meanwhile: nothing more to pay
    if (!PayAndUnlock()) return ShowMessage(MSG_GEMS_SHORT);
    AfterUnlock();
}

// ---- buying a dress -------------------------------------------------------------------------

BplayerDressType BplayerSelect::SelectedDecorType() const {
    BplayerDecors* decors = BplayerDecors::instance.get();
    return decors ? decors->selectedDecorType : BplayerDressType::NONE;
}

BplayerDecalPosType BplayerSelect::SelectedDecalPos() const {
    BplayerDecalGroups* groups = BplayerDecalGroups::instance.get();
    return groups ? groups->decalPosType : BplayerDecalPosType::Null;
}

bool BplayerSelect::haveDress() const {
    const BplayerDressType type = SelectedDecorType();
    const DataBplayerDress& dress = DataBplayerDress::getInstance();
    // A decal is owned per position: the same id bought for one position does not count for
    // another.
    if (type == BplayerDressType::DECAL) return dress.HasDecal(selectedPlayer, SelectedDecalPos(), currentDressId);
    return dress.HasDress(selectedPlayer, type, currentDressId);
}

void BplayerSelect::RefreshBuyDressButtons(int32_t dressId) {
    // Has to be stored first, as haveDress looks up this id. A locked player gets no dress button
    // whatever the dress.
    currentDressId = dressId;
    Show(buyDressButton, Owned() && !haveDress());
}

void BplayerSelect::TouchBuyDress() {
    if (DialogOpen()) return;
    if (DataPlayer::getInstance().NumGem() < DRESS_PRICE) return ShowMessage(MSG_GEMS_SHORT);
    Confirm("Spend " + std::to_string(DRESS_PRICE) + " to unlock the dress?", &BplayerSelect::BuyDress);
}

void BplayerSelect::BuyDress() {
    // Runs when the dialog is confirmed, so ownership, type and position are read afresh and not
    // taken from the moment of the touch.
    if (!Owned()) return;
    const BplayerDressType type = SelectedDecorType();
    const BplayerDecalPosType position = SelectedDecalPos();
    // A dress that is already owned skips the payment but still posts the event and refreshes the
    // button.
    if (!haveDress()) {
        const int32_t player = selectedPlayer, id = currentDressId;
        // Captures copies of player, type, position and id, so the grant concerns the same item
        // that is priced and booked below.
        auto unlock = [=] {
            DataBplayerDress& dress = DataBplayerDress::getInstance();
            return type == BplayerDressType::DECAL ? dress.UnlockDecal(player, position, id)
                                                   : dress.Unlock(player, type, id, 0);
        };
        const bool paid = DataPlayer::getInstance().NumGem() >= DRESS_PRICE &&
                          PayAndGrant(DRESS_PRICE, DataBooking::ToEventType(type), DressNote(type, position, id), unlock,
                                      "BplayerSelect.BuyDress");
        if (!paid) return ShowMessage(MSG_GEMS_SHORT_DRESS);
    }
    GenericDictionary bag;
    bag.Add("type", static_cast<int32_t>(type));
    if (type == BplayerDressType::DECAL) bag.Add("type_2", static_cast<int32_t>(position));
    bag.Add("id", currentDressId);
    // A marked cell answers this event by wearing the new item; the line after it then hides the
    // buy button, as the dress is now owned.
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_UNLOCK_DRESS, bag);
    RefreshBuyDressButtons(currentDressId);
}

// ---- try-on and focus -----------------------------------------------------------------------

void BplayerSelect::OnChooseDressItem(const GenericDictionary& bag) {
    // Kept in a field because RefreshFocus decides by it whether the camera moves to the head.
    dressType = static_cast<BplayerDressType>(bag.GetValueInt("type", 0));
    const int32_t id = bag.GetValueInt("id", 0);
    // Shown first and hidden again for CLOTHES and SKIN, so hair, shoes and decals keep the
    // button. Without a figure it stays visible for any type.
    Show(focusButton, true);
    BasketballPlayer* figure = currentPlayer.get();
    BplayerDecorConfig* decor = figure ? figure->GetComponent<BplayerDecorConfig>() : nullptr;
    if (decor) {
        switch (dressType) {
            case BplayerDressType::CLOTHES:
                decor->ChangeClothes(id);
                Show(focusButton, false);
                break;
            case BplayerDressType::SKIN:
                decor->ChangeSkin(id);
                Show(focusButton, false);
                break;
            case BplayerDressType::SHOES: decor->ChangeShoes(id); break;
            case BplayerDressType::HAIR: decor->ChangeHair(id); break;
            case BplayerDressType::DECAL: {
                auto position = static_cast<BplayerDecalPosType>(bag.GetValueInt("type_2", 0));
                PlayerDecalPosConfig* pos = decor->getDecalPosConfig(position);
                // An inactive showcase starts no decal routines; an unknown position is skipped as
                // well.
                if (!pos || !gameObject()->activeInHierarchy()) break;
                for (const auto& projector : pos->posArr)
                    StartRoutine(BplayerDecorConfig::DecalSetBaked(projector, pos->getMaterialById(id), id));
                break;
            }
            default: break;
        }
    }
    // Needed at the end of each choice: with focus already on, picking a hair item moves the
    // camera at once.
    RefreshFocus();
}

RotateAndLook* BplayerSelect::Orbit() const {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->gameObject()->GetComponent<RotateAndLook>() : nullptr;
}

void BplayerSelect::SwitchFocus() {
    isFocus = !isFocus;
    RefreshFocus();
}

// Focus stops the orbiting camera and freezes the figure's animation; leaving it restarts both.
// Only for hair does the camera also travel to the head.
void BplayerSelect::RefreshFocus() {
    RotateAndLook* orbit = Orbit();
    BasketballPlayer* figure = currentPlayer.get();
    if (isFocus && orbit) orbit->StopRotate();
    if (figure) figure->SetAnimatorSpeed(isFocus ? 0.f : 1.f);
    if (!isFocus) {
        if (orbit) orbit->StartRotate(1);
        return;
    }
    if (dressType != BplayerDressType::HAIR || !figure || !figure->boneHead || !orbit) return;
    engine::Camera* cam = CameraTrans::thisCamera.get();
    if (!cam) return;
    const Vector3 head = figure->boneHead->position();
    // The rotations apply from right to left: the offset first turns with the figure, then by
    // HEAD_CAMERA_TURN about the vertical axis. For an unrotated figure and a turn of 0, the
    // camera would stand HEAD_CAMERA_DISTANCE from the head on the negative x side.
    const Vector3 offset = Quaternion::AngleAxis(HEAD_CAMERA_TURN, Vector3::up()) *
                           (figure->transform()->rotation() * Vector3(-HEAD_CAMERA_DISTANCE, 0, 0));
    const Vector3 pos = head + offset;
    // The direction head - pos points from the new camera place back to the head, which keeps it
    // centred; the camera's size is passed on unchanged.
    orbit->TransCam(CameraTrans::CameraSize(*cam), pos, Quaternion::LookRotation(head - pos));
}

void BplayerSelect::EndEditing() {
    if (!Owned()) {
        SettingController* settings = SettingController::instance.get();
        SelectPlayer(settings ? settings->getSelectedPlayer() : DataBplayer::DEFAULT_BPLAYER_ID);
    }
    // Read only after the possible SelectPlayer above, which replaces the figure. RefreshDressSelf
    // then dresses it by its own player id, so an item that was merely tried on does not stay.
    BasketballPlayer* figure = currentPlayer.get();
    if (auto* decor = figure ? figure->GetComponent<BplayerDecorConfig>() : nullptr) decor->RefreshDressSelf();
}

void BplayerSelect::Reflect(engine::ClassBuilder<BplayerSelect>& c) {
    using B = BplayerSelect;
    c.base<engine::Component>()
        .staticMethod("ApplyDress", &B::ApplyDress)
        .staticField("instance", &B::instance)
        .field("mainMenu", &B::mainMenu)
        .field("spawnPoint", &B::spawnPoint)
        .field("ball", &B::ball)
        .field("selectedPlayer", &B::selectedPlayer)
        .field("playerIdx", &B::playerIdx)
        .field("currentPlayer", &B::currentPlayer)
        .field("dressType", &B::dressType)
        .field("currentDressId", &B::currentDressId)
        .field("isFocus", &B::isFocus)
        .field("buyButton", &B::buyButton)
        .field("lockNode", &B::lockNode)
        .field("priceText", &B::priceText)
        .field("levelLimitNode", &B::levelLimitNode)
        .field("levelLimitText", &B::levelLimitText)
        .field("buyDressButton", &B::buyDressButton)
        .field("focusButton", &B::focusButton)
        .method("SelectedBplayerId", &B::SelectedBplayerId)
        .method("IsFocus", &B::IsFocus)
        .method("SelectPlayer", &B::SelectPlayer)
        .method("NextPlayer", &B::NextPlayer)
        .method("PrevPlayer", &B::PrevPlayer)
        .method("TouchUnlockPlayer", &B::TouchUnlockPlayer)
        .method("UnlockPlayer", &B::UnlockPlayer)
        .method("canUnlock", &B::canUnlock)
        .method("TouchBuyDress", &B::TouchBuyDress)
        .method("BuyDress", &B::BuyDress)
        .method("RefreshBuyDressButtons", &B::RefreshBuyDressButtons)
        .method("haveDress", &B::haveDress)
        .method("SwitchFocus", &B::SwitchFocus)
        .method("RefreshFocus", &B::RefreshFocus)
        .method("EndEditing", &B::EndEditing);
}

}  // namespace swish

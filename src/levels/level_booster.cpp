/*
 * Keeps a slot's look in step with two stores, the owned count and the preference that holds the
 * switch. RefreshStatus reads both and redraws; InitWithId, a flip in Touch and a matching
 * notification go through it instead of changing icons themselves. InitWithId has to run before
 * the first press, because it supplies the item and the panel. PostItemAdd sends the notification
 * that OnItemAdd receives, so all listening slots of one item update together.
 */
#include "src/levels/level_booster.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_items.h"
#include "src/levels/level_hud.h"
#include "src/levels/panel_get_booster.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/view/sprite.h"

#include <string>

namespace swish {

namespace {

constexpr float SHAKE_STEP = 0.1f;   // seconds per wobble angle
constexpr float SHAKE_SCALE = 1.1f;
constexpr float SHAKE_GROW = 0.3f;   // seconds up, and as many back

void PlayButtonSound() {
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}

}  // namespace

std::string LevelBooster::CheckKey(int32_t id) { return std::string(Const::PREF_BOOSTER_CHECK) + std::to_string(id); }

void LevelBooster::PostItemAdd(int32_t id) {
    GenericDictionary bag;
    bag.Add("id", id);
    NotificationCenter::getInstance().Notify(NotificationCenter::ITEM_ADD, bag);
}

void LevelBooster::InitWithId(int32_t id, PanelGetBooster* panel) {
    itemId = id;
    panelGetBooster = panel;
    if (engine::Button* b = button.get())
        if (auto* img = b->GetComponent<engine::Image>())
            img->sprite = engine::Resources::Load<engine::Sprite>(CommonUtil::ItemSpritePath(id));
    RefreshStatus();
}

void LevelBooster::RefreshStatus() {
    // Touch decides by this stored count and does not ask the item store again, so a change of the
    // count has to be followed by a refresh, usually through PostItemAdd.
    num = DataItems::getInstance().getNum(itemId);
    if (textNum) textNum->text = std::to_string(num);
    // All three marks are hidden first, so each way out below only has to show its own.
    SetObjectActive(iconCheck, false);
    SetObjectActive(iconAdd, false);
    SetObjectActive(nodeNum, false);
    // The stored switch is not touched when the item runs out, so it applies again once the item
    // is restocked.
    if (num <= 0) {
        SetObjectActive(iconAdd, true);
        return;
    }
    if (itemId == OrvoGameConfig::ITEM_ID_BOOSTER_HINT) {
        SetObjectActive(nodeNum, true);
        return;
    }
    isUse = engine::PlayerPrefs::GetInt(CheckKey(itemId)) > 0;
    SetObjectActive(iconCheck, isUse);
    SetObjectActive(nodeNum, !isUse);
}

void LevelBooster::Touch() {
    if (num <= 0) {
        if (PanelGetBooster* panel = panelGetBooster.get()) {
            panel->SetItemId(itemId);
            panel->gameObject()->SetActive(true);
        }
    } else {
        const std::string key = CheckKey(itemId);
        // A stored value of 0 or less counts as off and becomes 1, anything above becomes 0. The
        // refresh that follows reads it back into isUse.
        engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key) <= 0 ? 1 : 0);
        RefreshStatus();
    }
    PlayButtonSound();
}

void LevelBooster::OnItemAdd(const GenericDictionary& payload) {
    // A payload without an id reads as -1, which matches no slot with an ordinary item.
    if (payload.GetValueInt("id", -1) == itemId) RefreshStatus();
}

void LevelBooster::Shake() {
    engine::Transform* t = button ? button->transform() : transform();
    engine::Sequence turn = engine::Sequence::Create();
    // Seven steps of 0.1 seconds make 0.7 seconds, and the closing 0 leaves the button upright.
    // The scaling runs beside it for 0.3 + 0.3 = 0.6 seconds and ends at 1.
    for (float z : {10.f, -10.f, -6.f, 6.f, -6.f, 6.f, 0.f})
        turn.Append(engine::Tween::LocalRotate(t, engine::Vector3(0, 0, z), SHAKE_STEP));
    turn.SetTarget(t->gameObject());
    engine::Sequence grow = engine::Sequence::Create();
    grow.Append(engine::Tween::Scale(t, SHAKE_SCALE, SHAKE_GROW)).Append(engine::Tween::Scale(t, 1.f, SHAKE_GROW));
    grow.SetTarget(t->gameObject());
}

void LevelBooster::OnEnable() {
    // The registration lasts until OnDestroy, so a hidden slot still follows the count; the flag
    // keeps a second activation from registering twice.
    if (listening_) return;
    listening_ = true;
    NotificationCenter::getInstance().Register(NotificationCenter::ITEM_ADD, DelegateNoti(this, &LevelBooster::OnItemAdd));
}

void LevelBooster::OnDestroy() {
    // The delegate must name the same object and method as the one registered in OnEnable.
    if (listening_) NotificationCenter::getInstance().UnRegister(NotificationCenter::ITEM_ADD, DelegateNoti(this, &LevelBooster::OnItemAdd));
    listening_ = false;
}

void LevelBooster::Reflect(engine::ClassBuilder<LevelBooster>& c) {
    c.base<engine::Component>()
        .field("button", &LevelBooster::button)
        .field("iconCheck", &LevelBooster::iconCheck)
        .field("iconAdd", &LevelBooster::iconAdd)
        .field("nodeNum", &LevelBooster::nodeNum)
        .field("textNum", &LevelBooster::textNum)
        .field("itemId", &LevelBooster::itemId)
        .field("num", &LevelBooster::num)
        .field("isUse", &LevelBooster::isUse)
        .field("panelGetBooster", &LevelBooster::panelGetBooster)
        .method("InitWithId", &LevelBooster::InitWithId)
        .method("RefreshStatus", &LevelBooster::RefreshStatus)
        .method("Touch", &LevelBooster::Touch)
        .method("Shake", &LevelBooster::Shake)
        .method("ItemId", &LevelBooster::ItemId)
        .method("IsUse", &LevelBooster::IsUse);
}

}  // namespace swish

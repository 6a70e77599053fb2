/*
 * Runs the game's pop-up panels: a message dialog with an optional countdown, a confirmation, a
 * gift display and an update notice. User actions arrive through methods registered in the Reflect
 * functions, and results leave as raised events or as calls to EventController. The message and
 * gift panels destroy their object on closing, while the confirm and update panels only deactivate
 * it and can be shown again. Gift cells get their reward through Init before their own Start reads
 * it.
 */
#include "src/common/dialogs.h"

#include "src/common/event_controller.h"
#include "src/common/game_links.h"
#include "src/common/sound_controller.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

#include <array>

namespace swish {

// ---- MessageDialog ----

void MessageDialog::SetTitle(const std::string& str) {
    if (title) title->text = str;
}

void MessageDialog::SetContent(const std::string& content) {
    if (message) message->text = content;
}

// Only stores the time and switches the button; the routine is launched by Start, so the countdown
// has to be set before then. A positive value hides the close button, and 0 or less shows it.
void MessageDialog::setCountDown(int32_t second) {
    closeCountdown = second;
    if (buttonClose) buttonClose->SetActive(second <= 0);
}

void MessageDialog::Start() {
    if (closeCountdown > 0) StartRoutine(CountdownRoutine(closeCountdown));
}

engine::Routine MessageDialog::CountdownRoutine(int32_t seconds) {
    // Real time: dialogs count down while the game's time scale is 0.
    co_await engine::WaitRealSeconds(seconds);
    // Goes through the same exit as the button, so listeners of closeCb hear of both endings
    // alike.
    Finish();
}

void MessageDialog::Close() { Finish(); }

void MessageDialog::Finish() {
    if (closed_) return;  // the button and the countdown end the dialog once
    // Set before the event is raised, so a listener that calls Close again stops at the guard
    // instead of raising closeCb a second time. The object is destroyed last, after the listeners
    // have run.
    closed_ = true;
    closeCb.Raise();
    engine::Destroy(gameObject());
}

void MessageDialog::setCloseCallback(std::function<void()> cb) {
    // The running number gives each callback its own name under this owner, so several can be told
    // apart: with callbackKeys_ at 2, the next one is named closeCallback#3.
    if (cb) closeCb.Add(this, "closeCallback#" + std::to_string(++callbackKeys_), std::move(cb));
}

engine::Vector3 MessageDialog::CenterPos() const {
    // Uses the message text as the centre when there is one, else the dialog's own position.
    return message ? message->transform()->position() : transform()->position();
}

void MessageDialog::Reflect(engine::ClassBuilder<MessageDialog>& c) {
    using M = MessageDialog;
    c.base<engine::Component>()
        .field("dialog", &M::dialog)
        .field("title", &M::title)
        .field("message", &M::message)
        .field("buttonClose", &M::buttonClose)
        .field("closeCountdown", &M::closeCountdown)
        .event("closeCb", &M::closeCb)
        .method("SetTitle", +[](M* m, std::string s) { m->SetTitle(s); })
        .method("SetContent", +[](M* m, std::string s) { m->SetContent(s); })
        .method("setCountDown", &M::setCountDown)
        .method("Close", &M::Close)
        .method("CenterPos", &M::CenterPos);
}

// ---- PanelConfirm ----

void PanelConfirm::setTitle(const std::string& t) {
    if (title) title->text = t;
}

void PanelConfirm::setContent(const std::string& c) {
    if (content) content->text = c;
}

// Listeners run while the panel is still active, and it is hidden afterwards whatever they did.
// Close hides it without raising the event, which is how a refusal differs from a confirmation.
void PanelConfirm::OnConfirm() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    OnConfirmAction.Raise();
    gameObject()->SetActive(false);
}

void PanelConfirm::Close() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    gameObject()->SetActive(false);
}

void PanelConfirm::Reflect(engine::ClassBuilder<PanelConfirm>& c) {
    using P = PanelConfirm;
    c.base<engine::Component>()
        .field("title", &P::title)
        .field("content", &P::content)
        .event("OnConfirmAction", &P::OnConfirmAction)
        .method("setTitle", +[](P* p, std::string s) { p->setTitle(s); })
        .method("setContent", +[](P* p, std::string s) { p->setContent(s); })
        .method("OnConfirm", &P::OnConfirm)
        .method("Close", &P::Close);
}

// ---- GiftItem ----

void GiftItem::Start() {
    // Gems have one fixed picture and ignore itemId; any other type is shown by its item number,
    // so itemId 12 loads Sprites/ui/item_12.
    const std::string path = _reward.type == MoneyType::GEM ? std::string("Sprites/ui/gem_icon")
                                                            : "Sprites/ui/item_" + std::to_string(_reward.itemId);
    if (icon) {
        // The override shows over the template's sprite; a missing sprite clears it, so the
        // template's own picture shows.
        icon->overrideSprite = engine::Resources::Load<engine::Sprite>(path);
    }
    if (numText) numText->text = "x" + std::to_string(_reward.num);
}

void GiftItem::Reflect(engine::ClassBuilder<GiftItem>& c) {
    c.base<engine::Component>().field("icon", &GiftItem::icon).field("numText", &GiftItem::numText);
}

// ---- PanelGift ----

void PanelGift::Start() {
    engine::GameObject* node = nodeItems.get();
    if (!node) {
        engine::Log::Error("PanelGift.Start {0}: nodeItems is not set", gameObject()->name());
        return;
    }
    // Clears whatever the node already holds, before the check for rewards, so a panel without
    // rewards ends up empty rather than showing old cells. The loop uses a copy because destroying
    // children may change the list.
    for (engine::Transform* child : std::vector<engine::Transform*>(node->transform()->children()))
        engine::Destroy(child->gameObject());
    if (!itemTemplate || _rewards.rewardItems.empty()) return;
    std::vector<engine::Vector3> positions;
    // One reward sits in the middle; two or more use a left and a right place. Positions therefore
    // never outnumber rewards, which keeps the index into rewardItems valid in the loop below.
    if (_rewards.rewardItems.size() == 1) positions = {engine::Vector3(0, 0, 0)};
    else positions = {engine::Vector3(-CELL_OFFSET_X, 0, 0), engine::Vector3(CELL_OFFSET_X, 0, 0)};
    for (std::size_t i = 0; i < positions.size(); ++i) {
        engine::GameObject* cell = engine::Instantiate(itemTemplate, node->transform());
        if (!cell) continue;
        // The reward must be in place before the cell's Start runs, since that is where its icon
        // and count are filled in.
        if (auto* item = cell->GetComponent<GiftItem>()) item->Init(_rewards.rewardItems[i]);
        cell->transform()->SetLocalPosition(positions[i]);
    }
}

void PanelGift::Close() { engine::Destroy(gameObject()); }

void PanelGift::Reflect(engine::ClassBuilder<PanelGift>& c) {
    c.base<engine::Component>()
        .field("itemTemplate", &PanelGift::itemTemplate)
        .field("nodeItems", &PanelGift::nodeItems)
        .method("Close", &PanelGift::Close);
}

// ---- PanelUpdate ----

void PanelUpdate::OnEnable() {
    // Built on each enabling, so a panel that is shown again picks up the latest version known at
    // that moment.
    if (text) text->text = "Version " + GameLinks::LatestVersion() + " is available!";
}

// Hides the close button only; the method Close itself keeps working when called.
void PanelUpdate::SetForced() {
    if (buttonClose) buttonClose->SetActive(false);
}

// The panel stays open after the store link is opened, and the choice is reported as "goto", where
// Close reports "close".
void PanelUpdate::GoToUpdate() {
    GameLinks::OpenUrl(storeUrl);
    if (EventController* e = EventController::instance.get()) e->updateRemind("goto", GameLinks::LatestVersion());
}

void PanelUpdate::Close() {
    gameObject()->SetActive(false);
    if (EventController* e = EventController::instance.get()) e->updateRemind("close", GameLinks::LatestVersion());
}

void PanelUpdate::Reflect(engine::ClassBuilder<PanelUpdate>& c) {
    c.base<engine::Component>()
        .field("text", &PanelUpdate::text)
        .field("buttonClose", &PanelUpdate::buttonClose)
        .field("storeUrl", &PanelUpdate::storeUrl)
        .method("SetForced", &PanelUpdate::SetForced)
        .method("GoToUpdate", &PanelUpdate::GoToUpdate)
        .method("Close", &PanelUpdate::Close);
}

}  // namespace swish

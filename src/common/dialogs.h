#pragma once
// The shared dialogs, each the component on the root of its template: the message dialog
// (closes by its button or by a real-time countdown), the confirm dialog (also the
// advertisement-confirm dialog), the gift panel with its cells and the update panel. The
// dialog factory (UIController) makes and fills the first four.
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

class MessageDialog : public engine::Component {
public:
    engine::Ref<engine::Image> dialog;       // the frame image
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> message;
    engine::Ref<engine::GameObject> buttonClose;
    // Seconds of real time after which the dialog closes itself; 0 or less: only the button.
    // The value set before the dialog's first frame is the one in force.
    int32_t closeCountdown = 0;
    // Raised once when the dialog closes (by the button or the countdown).
    engine::Event<> closeCb;

    void SetTitle(const std::string& str);
    void SetContent(const std::string& content);
    // Stores the countdown; the close button shows only for 0 or less.
    void setCountDown(int32_t second);
    // The close button's action: raises closeCb, then destroys the dialog.
    void Close();
    // Adds a close handler after the earlier ones (nothing is replaced).
    void setCloseCallback(std::function<void()> cb);
    // World position of the message text (start of a reward flight when the dialog closes).
    engine::Vector3 CenterPos() const;
    bool closed() const { return closed_; }

    void Start() override;
    static void Reflect(engine::ClassBuilder<MessageDialog>& c);

private:
    engine::Routine CountdownRoutine(int32_t seconds);
    void Finish();
    bool closed_ = false;
    int callbackKeys_ = 0;
};

class PanelConfirm : public engine::Component {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> content;
    engine::Event<> OnConfirmAction;  // raised when the player confirms

    void setTitle(const std::string& t);
    void setContent(const std::string& c);
    // Confirm button: click sound, confirm handlers, then hides the dialog.
    void OnConfirm();
    // Close button: click sound and hides the dialog; no handler runs.
    void Close();

    static void Reflect(engine::ClassBuilder<PanelConfirm>& c);
};

// One reward cell of the gift panel.
class GiftItem : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> numText;
    RewardItemConfig _reward;

    // Must be set before the cell's first frame.
    void Init(const RewardItemConfig& reward) { _reward = reward; }
    // The gem icon or "Sprites/ui/item_<id>" over the template's sprite (kept when missing),
    // and "x<num>".
    void Start() override;
    static void Reflect(engine::ClassBuilder<GiftItem>& c);
};

class PanelGift : public engine::Component {
public:
    std::shared_ptr<engine::Template> itemTemplate;  // one gift cell (carries GiftItem)
    engine::Ref<engine::GameObject> nodeItems;        // parent of the cells
    RewardConfig _rewards;

    static constexpr float CELL_OFFSET_X = 128;  // two cells stand at -128 and +128

    // Must be set before the panel's first frame.
    void Init(const RewardConfig& rewards) { _rewards = rewards; }
    // Clears nodeItems and lays out one centred cell, or the first two side by side.
    void Start() override;
    // Its button: destroys the panel.
    void Close();
    static void Reflect(engine::ClassBuilder<PanelGift>& c);
};

// The home scene's "new version" panel, optional or forced.
class PanelUpdate : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> buttonClose;
    // The store's app-details address; the game's id is part of the configured value.
    std::string storeUrl = "https://store.invalid/details?id=";

    // Each showing names the latest version.
    void OnEnable() override;
    // Without a close button the player can only go to the store.
    void SetForced();
    void GoToUpdate();
    void Close();
    static void Reflect(engine::ClassBuilder<PanelUpdate>& c);
};

}  // namespace swish

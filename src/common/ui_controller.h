#pragma once
// UIController: the dialog factory. It holds the templates of the shared dialogs and panels,
// makes the message, confirm, advertisement-confirm dialogs and the gift panel on request, and
// hands out the other templates for their users to instantiate. One instance for the whole
// run, kept across scene loads; a second one logs the singleton error and destroys itself.
// The dialogs it makes belong to their scene (or parent); it keeps no reference to them.
#include "src/common/dialogs.h"
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"

#include <functional>
#include <memory>
#include <string>

namespace swish {

class UIController : public engine::Component {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;

    TemplatePtr msgDialogTemplate;        // root: MessageDialog
    TemplatePtr confirmDialogTemplate;    // root: PanelConfirm
    TemplatePtr adConfirmDialogTemplate;  // root: PanelConfirm, texts in the template
    TemplatePtr miniGameCdPanelTemplate;
    TemplatePtr giftPanelTemplate;  // root: PanelGift
    TemplatePtr comboRootTemplate;
    TemplatePtr aimDrawPanelTemplate;
    TemplatePtr aimMeterSwipeTemplate, aimMeterHoldTemplate;

    static inline engine::Ref<UIController> instance;

    // A message dialog (under parent when given), stretched to the screen. countDown above 0:
    // no close button, it closes itself after that many seconds of real time.
    MessageDialog* ShowMsgDialog(const std::string& msg, int32_t countDown) {
        return ShowMsgDialog(nullptr, msg, countDown);
    }
    MessageDialog* ShowMsgDialog(engine::Transform* parent, const std::string& msg, int32_t countDown);
    // A confirm dialog whose confirm runs onConfirm (then the dialog hides itself).
    PanelConfirm* ShowConfirmDialog(engine::Transform* parent, const std::string& title, const std::string& msg,
                                    std::function<void()> onConfirm);
    PanelConfirm* ShowAdConfirmDialog(std::function<void()> onConfirm);
    // The gift panel showing `reward` (it grants nothing).
    engine::GameObject* CreateGiftPanel(const RewardConfig& reward);

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<UIController>& c);

private:
    engine::GameObject* Make(const TemplatePtr& t, engine::Transform* parent, const char* what);
};

}  // namespace swish

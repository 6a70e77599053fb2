/*
 * Creates dialogs and panels from templates assigned to one persistent service object. Each
 * creating method goes through Make, which clones the template and resets its placement, then
 * fills in the component it finds on the clone. The three dialog methods finish with FitScreen,
 * which sizes the clone to the screen in the units of its parent canvas. A missing template is
 * logged and gives the caller null.
 */
#include "src/common/ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace swish {

void UIController::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Error("{0} component is singleton, Destroying object {0}", gameObject()->name());
        engine::Destroy(gameObject());
        // Without this return the duplicate would go on to take over the instance reference.
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void UIController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// Returns null for an unassigned template or a failed clone, so callers test the result before
// using it. The what argument only names the caller in the log.
engine::GameObject* UIController::Make(const TemplatePtr& t, engine::Transform* parent, const char* what) {
    if (!t) {
        engine::Log::Error("UIController.{0}: its template is not assigned", what);
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(t, parent);
    if (!go) return nullptr;
    // Resets whatever local scale and position the clone came with, so dialogs start at the
    // parent's origin at normal size.
    go->transform()->SetLocalScale(engine::Vector3::one());
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    return go;
}

namespace {
// Pixels per unit of the canvas a dialog is placed under (1 without one).
float ParentScale(engine::Transform* t) {
    // The search begins at the parent, so a canvas on the dialog itself is not considered. The
    // nearest canvas above supplies its root canvas's factor.
    for (engine::Transform* p = t->parent(); p; p = p->parent())
        if (auto* canvas = p->gameObject()->GetComponent<engine::Canvas>()) {
            const float f = canvas->rootCanvas()->scaleFactor;
            // FitScreen divides by this result, so a zero or negative factor is replaced by 1.
            return f > 0 ? f : 1;
        }
    return 1;
}

// Stretched to the screen about the dialog's current anchors, in the units of the canvas it is
// under, so a scaled canvas is covered whole.
void FitScreen(engine::GameObject* go) {
    // An object whose transform is not a RectTransform keeps its size.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        const float scale = ParentScale(rt);
        // Screen pixels are divided by the scale: a width of 1920 under a canvas scaled by 2
        // becomes 960 units.
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, engine::UIScreen::width() / scale);
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, engine::UIScreen::height() / scale);
    }
}
}  // namespace

MessageDialog* UIController::ShowMsgDialog(engine::Transform* parent, const std::string& msg, int32_t countDown) {
    engine::GameObject* go = Make(msgDialogTemplate, parent, "ShowMsgDialog");
    if (!go) return nullptr;
    auto* dialog = go->GetComponent<MessageDialog>();
    if (dialog) {
        dialog->SetContent(msg);
        dialog->setCountDown(countDown);
    } else {
        engine::Log::Error("UIController.ShowMsgDialog: the template has no MessageDialog");
    }
    // Runs even when the component is missing: the clone stays in the scene although the caller
    // gets null.
    FitScreen(go);
    return dialog;
}

PanelConfirm* UIController::ShowConfirmDialog(engine::Transform* parent, const std::string& title,
                                              const std::string& msg, std::function<void()> onConfirm) {
    engine::GameObject* go = Make(confirmDialogTemplate, parent, "ShowConfirmDialog");
    if (!go) return nullptr;
    auto* panel = go->GetComponent<PanelConfirm>();
    if (panel) {
        // An empty callback is not added, so the dialog can be opened without a confirm action.
        if (onConfirm) panel->OnConfirmAction.Add(panel, "onConfirm", std::move(onConfirm));
        panel->setTitle(title);
        panel->setContent(msg);
    }
    FitScreen(go);
    return panel;
}

PanelConfirm* UIController::ShowAdConfirmDialog(std::function<void()> onConfirm) {
    // No parent is passed, so ParentScale finds no canvas above a clone that sits at the top level
    // and uses 1.
    engine::GameObject* go = Make(adConfirmDialogTemplate, nullptr, "ShowAdConfirmDialog");
    if (!go) return nullptr;
    auto* panel = go->GetComponent<PanelConfirm>();
    if (panel && onConfirm) panel->OnConfirmAction.Add(panel, "onConfirm", std::move(onConfirm));
    FitScreen(go);
    return panel;
}

engine::GameObject* UIController::CreateGiftPanel(const RewardConfig& reward) {
    engine::GameObject* go = Make(giftPanelTemplate, nullptr, "CreateGiftPanel");
    if (!go) return nullptr;
    // The reward is handed over only if the clone has a PanelGift. Either way the object itself is
    // returned, and its size is left as the template has it.
    if (auto* gift = go->GetComponent<PanelGift>()) gift->Init(reward);
    return go;
}

void UIController::Reflect(engine::ClassBuilder<UIController>& c) {
    using U = UIController;
    c.base<engine::Component>()
        .field("msgDialogTemplate", &U::msgDialogTemplate)
        .field("confirmDialogTemplate", &U::confirmDialogTemplate)
        .field("adConfirmDialogTemplate", &U::adConfirmDialogTemplate)
        .field("miniGameCdPanelTemplate", &U::miniGameCdPanelTemplate)
        .field("giftPanelTemplate", &U::giftPanelTemplate)
        .field("comboRootTemplate", &U::comboRootTemplate)
        .field("aimDrawPanelTemplate", &U::aimDrawPanelTemplate)
        .field("aimMeterSwipeTemplate", &U::aimMeterSwipeTemplate)
        .field("aimMeterHoldTemplate", &U::aimMeterHoldTemplate)
        // The scripts' message dialogs ("Network error" of the login reward).
        .staticField("instance", &U::instance)
        .method("ShowMsgDialog", +[](U* u, std::string msg, int32_t countDown) {
            return engine::Ref<MessageDialog>(u->ShowMsgDialog(msg, countDown));
        });
}

}  // namespace swish

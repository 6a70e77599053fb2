/*
 * Creates the lobby panel, keeps a static reference to it and matches the loading mask to the
 * sign-in state. Enabling and the sign-in message both lead to RefreshLoadingMask, which holds the
 * whole decision and can be called repeatedly. The mask comes from the scripts, and loadingMask is
 * how later calls find it.
 */
#include "src/gamevs/vs_panel.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/gamevs/vs_lobby_util.h"
#include "src/network/network_manager.h"
#include "src/startup/util.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"

namespace swish {

VsPanel* VsPanel::Create() {
    return CreatePanel<VsPanel>(TEMPLATE, "VsPanel");
}

void VsPanel::Awake() { instance = this; }

void VsPanel::OnDestroy() {
    // A newer panel may already have taken the reference, so only the panel it still names clears
    // it.
    if (instance.get() == this) instance = nullptr;
}

void VsPanel::OnEnable() {
    // Also on each sign-in: the mask must not stay over an open lobby once signed in.
    NotificationCenter::getInstance().Register(NotificationCenter::LOGIN_SUC, DelegateNoti(this, &VsPanel::OnLogin));
    // Sign-ins that came while the panel was disabled were not heard, so the state is checked on
    // each enable.
    RefreshLoadingMask();
}

void VsPanel::OnDisable() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::LOGIN_SUC, DelegateNoti(this, &VsPanel::OnLogin));
}

void VsPanel::OnLogin(const GenericDictionary&) { RefreshLoadingMask(); }

void VsPanel::RefreshLoadingMask() {
    NetworkManagerC* net = NetworkManagerC::instance.get();
    // A missing network manager counts as not signed in.
    const bool show = !(net && net->IsLoggedin());
    engine::Log::Info("VsPanel.RefreshLoadingMask showLoadingMask {0}", show ? "True" : "False");
    if (engine::GameObject* mask = loadingMask.get()) {
        if (show) {
            mask->SetActive(true);
        } else {
            engine::Destroy(mask);
            // Cleared with the object, so a later sign-out makes the next refresh ask for a new
            // mask.
            loadingMask = nullptr;
        }
        return;
    }
    if (!show) return;
    auto results = Util::CallMethod("LoadingCtrl", "CreateMask", {});
    // A failed or empty script call leaves loadingMask null, and the next refresh tries again.
    if (!results || results->empty()) return;
    loadingMask = dynamic_cast<engine::GameObject*>(results->front().asObject());
}

void VsPanel::Reflect(engine::ClassBuilder<VsPanel>& c) {
    c.base<engine::Component>()
        .staticField("instance", &VsPanel::instance)
        .staticMethod("Create", +[]() { return engine::Ref<VsPanel>(Create()); })
        .field("loadingMask", &VsPanel::loadingMask)
        .method("RefreshLoadingMask", &VsPanel::RefreshLoadingMask)
        .method("TouchRecords", &VsPanel::TouchRecords)
        .method("OnConnLost", &VsPanel::OnConnLost);
}

}  // namespace swish

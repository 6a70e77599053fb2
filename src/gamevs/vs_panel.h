#pragma once
// VsPanel: the holder of the versus lobby (the mode tabs and the stake pages), placed on the
// home scene by the scripts (VsPanel.Create from the template "UI/VsPanel"). While the player is
// not signed in to the game server it covers the lobby with a loading mask, which the scripts
// make (LoadingCtrl.CreateMask); the mask is looked at each time the panel is enabled and on
// every sign-in ("LOGIN_SUC") while it is enabled, and destroyed once signed in.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace swish {

class GenericDictionary;

class VsPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "UI/VsPanel";
    static inline engine::Ref<VsPanel> instance;  // the last panel made

    engine::Ref<engine::GameObject> loadingMask;  // none while signed in

    // Instantiates the template (a canvas of its own); null, logged, when it cannot.
    static VsPanel* Create();
    void RefreshLoadingMask();
    // The records button and the lost link: the scripts act on them.
    void TouchRecords() {}
    void OnConnLost() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<VsPanel>& c);

private:
    void OnLogin(const GenericDictionary&);
};

}  // namespace swish

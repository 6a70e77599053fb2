#pragma once
// Stands in for the game-server client in these tests: the start-up reaches it only by its
// registered names (NetworkManagerC.instance, VersionSatisfy, OnResInited).
#include "engine/core/component.h"
#include "engine/log/log.h"

namespace swish::testing {

class FakeNetworkManagerC : public engine::Component {
public:
    static inline engine::Ref<FakeNetworkManagerC> instance;
    bool versionSatisfy = false;
    int resInited = 0;
    bool VersionSatisfy() const { return versionSatisfy; }
    void Awake() override { instance = this; }
    void OnResInited() {
        engine::Log::Info("NetworkManagerC.OnResInited");
        ++resInited;
    }
    static void Reflect(engine::ClassBuilder<FakeNetworkManagerC>& c) {
        c.base<engine::Component>()
            .method("VersionSatisfy", &FakeNetworkManagerC::VersionSatisfy)
            .method("OnResInited", &FakeNetworkManagerC::OnResInited)
            .staticField("instance", &FakeNetworkManagerC::instance);
    }
    static void Register() { engine::RegisterComponent<FakeNetworkManagerC>("NetworkManagerC"); }
};

}  // namespace swish::testing

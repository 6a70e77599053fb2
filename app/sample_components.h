#pragma once
// The sample scene's one component: it logs its lifecycle so a run shows the engine working.
#include "engine/core/component.h"

#include <string>

namespace swish_app {

class LifecycleLogger : public engine::Component {
public:
    std::string label = "sample";
    int logEveryFrames = 30;  // an Update line every N frames
    float lifeSeconds = 0;    // > 0: destroy the object after this many seconds

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    static void Reflect(engine::ClassBuilder<LifecycleLogger>& c);

private:
    engine::Routine Tick();
    int updates_ = 0;
};

void RegisterSampleTypes();

}  // namespace swish_app

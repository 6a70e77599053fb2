#pragma once
// AdaptiveCamera: the game framing of the main camera. Partly built: the home practice's use of
// it. While enabled it places the camera every frame behind the scene controller's player,
// looking over the figure at the ring (UpdateCam does it at once); the cameras issue builds
// the framing of every game scene.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace swish {

class AdaptiveCamera : public engine::Component {
public:
    static constexpr float BEHIND_METRES = 4.5f;  // behind the figure, away from the ring
    static constexpr float HEIGHT_METRES = 2.6f;  // above the ground

    // The game camera of the scene; none once it is destroyed.
    static inline engine::Ref<AdaptiveCamera> instance;

    // Places the shot pose (the time, seconds, of a move is not used yet: it snaps).
    void UpdateCam(float time);

    void LateUpdate() override { UpdateCam(-1); }
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }
    static void Reflect(engine::ClassBuilder<AdaptiveCamera>& c);
};

}  // namespace swish

#pragma once
// RevivePanelSingle: the revive panel's own component (on the panel or one of its children). It
// shows how many revives remain, the gem price, and a short tip while no rewarded advertisement
// is ready. Its buttons are wired in the scene to the mode controller's revive handlers.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class RevivePanelSingle : public engine::Component {
public:
    static constexpr int32_t TIP_MS = 3000;

    engine::Ref<engine::Text> textNumLeft;       // the remaining revives
    engine::Ref<engine::Text> gemNum;            // the gem price
    engine::Ref<engine::GameObject> tipAdLoading;  // shown while no advertisement is ready
    int32_t tipAdLoadingCdMs = 0;  // ms of game time until the tip hides

    // Below 0 the text is hidden (no limit); otherwise "n chance left", "n chances left" above 1.
    void SetNumLeft(int32_t num);
    void SetNumGem(int32_t num);
    // Hides the remaining-revives text and shows the tip for 3000 ms of game time.
    void showTipAdLoading();

    void Start() override;
    // The countdown runs on scaled time and only while the panel is shown.
    void Update() override;
    static void Reflect(engine::ClassBuilder<RevivePanelSingle>& c);
};

}  // namespace swish

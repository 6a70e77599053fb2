#pragma once
// The UI's default pointer source: engine::Input as this frame sampled it, so whatever feeds
// Input (an input script, the test injector, a window) also clicks the UI.
#include "engine/ui/event_system.h"

namespace engine::ui {

// Reports one pointer a frame: the mouse (pointer -1) while its left button is down or has just
// been released; else one finger, followed from the frame it touched down until it lifts (a
// touch that ended or was canceled reads as released; fingers that touch down while it is held
// are ignored); else the hovering mouse once Input has seen it move or press.
class InputPointerSource final : public PointerSource {
public:
    std::vector<PointerSample> Sample() override;
    void SampleInto(std::vector<PointerSample>& out) override;

private:
    bool mouseSeen_ = false;  // a headless run has no mouse to hover until one is reported
    int finger_ = -1;         // the finger followed, -1 none
};

}  // namespace engine::ui

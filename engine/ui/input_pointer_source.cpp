#include "engine/ui/input_pointer_source.h"

#include "engine/input/input.h"

namespace engine::ui {

std::vector<PointerSample> InputPointerSource::Sample() {
    std::vector<PointerSample> out;
    SampleInto(out);
    return out;
}

void InputPointerSource::SampleInto(std::vector<PointerSample>& out) {
    out.clear();
    Vector3 m = Input::mousePosition();
    Vector2 mouse(m.x, m.y);
    bool held = Input::GetMouseButton(0), released = Input::GetMouseButtonUp(0);
    if (held || released || mouse != Vector2::zero()) mouseSeen_ = true;
    // The mouse first: while its button is down Input also reports it as touch 0.
    if (held || released) {
        finger_ = -1;
        out.push_back({-1, mouse, held, {}});
        return;
    }
    const Touch* followed = nullptr;
    for (const Touch& t : Input::touches())
        if (t.fingerId == finger_) followed = &t;
    // A finger joins only as it touches down, so a second finger never reads as a fresh press.
    if (!followed)
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began) {
                followed = &t;
                break;
            }
    if (followed) {
        bool down = followed->phase != TouchPhase::Ended && followed->phase != TouchPhase::Canceled;
        finger_ = down ? followed->fingerId : -1;
        out.push_back({followed->fingerId, followed->position, down, {}});
        return;
    }
    finger_ = -1;
    if (mouseSeen_) out.push_back({-1, mouse, false, {}});
}

}  // namespace engine::ui

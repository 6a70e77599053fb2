#pragma once
// The primary pointer of the throwers and the meters: the first touch, or the left mouse button
// when there is no touch (the mouse also reads as touch 0 on the desktop). Positions in pixels.
#include "engine/core/math/math.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace swish::pointer {

// Went down this frame.
inline bool Pressed() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    return engine::Input::GetMouseButtonDown(0);
}

// Down, not ending this frame.
inline bool Held() {
    if (engine::Input::touchCount() > 0) {
        auto phase = engine::Input::GetTouch(0).phase;
        return phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled;
    }
    return engine::Input::GetMouseButton(0);
}

// Went up (or was cancelled) this frame.
inline bool Released() {
    if (engine::Input::touchCount() > 0) {
        auto phase = engine::Input::GetTouch(0).phase;
        return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    }
    return engine::Input::GetMouseButtonUp(0);
}

inline engine::Vector3 Position() {
    if (engine::Input::touchCount() > 0) {
        auto p = engine::Input::GetTouch(0).position;
        return {p.x, p.y, 0};
    }
    return engine::Input::mousePosition();
}

// Over an interface element (the first touch's finger, else the mouse pointer -1).
inline bool OverUI() {
    int id = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).fingerId : -1;
    return engine::EventSystem::IsPointerOverGameObject(id);
}

}  // namespace swish::pointer

#pragma once
// engine::testing::InputInjector: scripts touches, mouse buttons and keys per frame for tests.
// Events given now are seen by the next frame's input sample; Schedule puts them later.
#include "engine/input/input.h"
#include "engine/input/input_script.h"

#include <memory>
#include <vector>

namespace engine::testing {

class InputInjector {
public:
    // Installs itself as an input source of the current runtime; removed again on destruction.
    InputInjector();
    ~InputInjector();
    InputInjector(const InputInjector&) = delete;
    InputInjector& operator=(const InputInjector&) = delete;

    void TouchDown(int fingerId, Vector2 position) { Add(InputEvent::Type::TouchDown, fingerId, position); }
    void TouchMove(int fingerId, Vector2 position) { Add(InputEvent::Type::TouchMove, fingerId, position); }
    void TouchUp(int fingerId, Vector2 position) { Add(InputEvent::Type::TouchUp, fingerId, position); }
    void TouchCancel(int fingerId, Vector2 position) { Add(InputEvent::Type::TouchCancel, fingerId, position); }
    void MouseDown(Vector2 position, int button = 0) { Add(InputEvent::Type::MouseDown, button, position); }
    void MouseMove(Vector2 position) { Add(InputEvent::Type::MouseMove, 0, position); }
    void MouseUp(Vector2 position, int button = 0) { Add(InputEvent::Type::MouseUp, button, position); }
    void KeyDown(KeyCode key) { Add(InputEvent::Type::KeyDown, static_cast<int>(key), {}); }
    void KeyUp(KeyCode key) { Add(InputEvent::Type::KeyUp, static_cast<int>(key), {}); }
    // A touch down in the next frame and up in the one after.
    void Tap(Vector2 position, int fingerId = 0);

    // `event` for the sample `framesFromNow` frames after the next one (0: the next frame).
    void Schedule(int framesFromNow, InputEvent event);
    // Plays an input script (absolute frame numbers and times) alongside.
    void Play(InputScript script);

private:
    struct Source;
    void Add(InputEvent::Type type, int id, Vector2 position) { Schedule(0, {type, id, position}); }
    std::shared_ptr<Source> source_;
};

}  // namespace engine::testing

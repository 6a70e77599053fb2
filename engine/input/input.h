#pragma once
// engine::Input: this frame's touches, mouse buttons and keys, sampled once per frame in
// Phase::Input from every installed InputBackend (the window, the test injector, an input
// script). Screen positions are pixels with the origin at the bottom left.
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/input/key_code.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // pixels moved since the previous frame (zero when it began)
    float deltaTime = 0;    // real seconds since the previous frame
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;

    static void Reflect(ClassBuilder<Touch>& c);
};

// One raw input change from a backend, applied in order at the next sample.
struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseUp, MouseMove, KeyDown, KeyUp, Text };
    Type type = Type::MouseMove;
    int id = 0;  // finger id, mouse button (0 left, 1 right, 2 middle) or KeyCode value
    Vector2 position;
    std::string text;  // Text: the characters typed (UTF-8), as the keyboard or an IME gives them
};

// A source of input events (the window, the test injector, an input-script player).
class InputBackend {
public:
    virtual ~InputBackend() = default;
    // Appends the events since the previous call, in order; called once per frame.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
};

class Input {
public:
    static int touchCount();
    // The i-th touch of this frame (in order of first contact); a default Touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Button 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);      // held this frame
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vector3 mousePosition();              // pixels, z = 0

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // The text typed this frame (UTF-8) in the order it came: characters, '\b' for each
    // Backspace pressed and '\n' for each Return. Empty when nothing was typed.
    static const std::string& inputString();

    // The left mouse button also reports as touch fingerId 0 while no real touch is down
    // (desktop play of a touch game). On by default.
    static bool mouseAsTouch();
    static void SetMouseAsTouch(bool on);

    // Sources, by name; adding a name again replaces that source.
    static void AddBackend(std::string name, std::shared_ptr<InputBackend> backend);
    static void RemoveBackend(const std::string& name);

    // Polls every backend and builds this frame's state (the Phase::Input hook calls this).
    static void Sample();
    // Forgets every held touch, button and key (focus lost, scene reset).
    static void ResetInputAxes();
};

}  // namespace engine

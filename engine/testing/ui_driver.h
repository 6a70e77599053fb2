#pragma once
// engine::testing::UIDriver: drives the UI through the real event routing. It feeds scripted
// pointers to the event system and runs frames of the World, so a test clicks an object by
// its path and sees what a player's tap would do.
#include "engine/testing/world.h"
#include "engine/ui/event_system.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine::testing {

class ScriptedPointerSource;
class TypedTextSource;

class UIDriver {
public:
    // Installs a scripted pointer source on the world's event system and a typed-text source
    // on its Input.
    explicit UIDriver(World& world);
    ~UIDriver();
    UIDriver(const UIDriver&) = delete;
    UIDriver& operator=(const UIDriver&) = delete;

    // Each runs one frame with the pointer (-1 the mouse, else a finger id) in that state.
    void PointerDown(Vector2 at, int pointerId = -1);
    void PointerUp(Vector2 at, int pointerId = -1);
    void MoveTo(Vector2 at, int pointerId = -1);  // hover (mouse) or move while held
    void Scroll(Vector2 at, Vector2 delta);
    // Press at `from`, move in `frames` even steps to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int frames, int pointerId = -1);
    // Presses and releases at the centre of the object's rect. False when it is not found.
    bool Click(std::string_view path);
    // Types `text` in one frame, as the keyboard would: the focused InputField takes the
    // characters; '\b' is Backspace and '\n' Return, which ends the edit.
    void Type(std::string_view text);

    // "/Root/Child/Leaf" (or "Root/Child") among the loaded scenes' roots; inactive included.
    GameObject* Find(std::string_view path) const;
    // Screen centre of the object's rect (after layout).
    Vector2 CenterOf(std::string_view path) const;
    // The text of a Text on the object or below it (or of an InputField); empty when none.
    std::string TextOf(std::string_view path) const;
    // The topmost raycast target under a screen point, null when none.
    GameObject* HitTest(Vector2 at) const;

private:
    void Set(int id, Vector2 at, bool pressed, Vector2 scroll = {});
    World& world_;
    std::shared_ptr<ScriptedPointerSource> source_;
    std::shared_ptr<TypedTextSource> keyboard_;
};

}  // namespace engine::testing

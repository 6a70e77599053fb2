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

class UIDriver {
public:
    // Installs a scripted pointer source on the world's event system.
    explicit UIDriver(World& world);

    // Each runs one frame with the pointer (-1 the mouse, else a finger id) in that state.
    void PointerDown(Vector2 at, int pointerId = -1);
    void PointerUp(Vector2 at, int pointerId = -1);
    void MoveTo(Vector2 at, int pointerId = -1);  // hover (mouse) or move while held
    void Scroll(Vector2 at, Vector2 delta);
    // Press at `from`, move in `frames` even steps to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int frames, int pointerId = -1);
    // Presses and releases at the centre of the object's rect. False when it is not found.
    bool Click(std::string_view path);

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
};

}  // namespace engine::testing

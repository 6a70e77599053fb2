/*
 * Gives the loading tests types to register, fill from a scene and look up again: Reflect lists
 * the fields, RegisterParts enters the types under the names that scenes use, Awake records which
 * references had arrived, and PartAt finds a loaded Part by path.
 */
#pragma once
// A component with one field of each kind the scene files set (and one whose setter throws),
// for the scene-loading tests.
#include "tests/core/recorder.h"

#include <stdexcept>

namespace coretest {

// Starts at 1, so a value mixed up with its position in the list would show.
enum class PartKind { PEAR = 1, PLUM = 2 };

struct PartSlot {
    std::string id;
    float weight = 0;
    static void Reflect(engine::ClassBuilder<PartSlot>& c) { c.field("id", &PartSlot::id).field("weight", &PartSlot::weight); }
};

class Part : public engine::Component {
public:
    std::string label;
    float speed = 0;
    PartKind kind = PartKind::PEAR;
    engine::Ref<engine::Transform> target;
    engine::Ref<Part> peer;
    engine::Ref<engine::GameObject> pathTarget;
    std::vector<PartSlot> slots;

    // References are set before Awake runs.
    void Awake() override {
        // Unset references are recorded as "none" and not followed.
        Note(label + ".Awake target=" + (target ? target->gameObject()->name() : std::string("none")) +
             " peer=" + (peer ? peer->label : std::string("none")));
    }

    static void Reflect(engine::ClassBuilder<Part>& c) {
        c.base<engine::Component>()
            .field("label", &Part::label)
            .field("speed", &Part::speed)
            .field("kind", &Part::kind)
            .field("target", &Part::target)
            .field("peer", &Part::peer)
            .field("pathTarget", &Part::pathTarget)
            .field("slots", &Part::slots)
            .property("fragile", [](Part&) { return 0; },
                      [](Part&, int) { throw std::runtime_error("the part breaks"); });
    }
};

// Must run before a scene that uses these types is loaded.
inline void RegisterParts() {
    engine::RegisterEnum<PartKind>("PartKind", {{"PEAR", PartKind::PEAR}, {"PLUM", PartKind::PLUM}});
    engine::RegisterClass<PartSlot>("PartSlot");
    engine::RegisterComponent<Part>("Part");
}

// For "A/B/C" it finds the root "A", then "B/C" below it; without a slash the whole path is the
// root. Null when the object or its Part is missing.
inline Part* PartAt(const char* path) {
    std::string_view p(path);
    auto slash = p.find('/');
    engine::GameObject* root = engine::GameObject::Find(std::string(p.substr(0, slash)));
    if (!root) return nullptr;
    engine::Transform* t = slash == std::string_view::npos ? root->transform() : root->transform()->Find(p.substr(slash + 1));
    return t ? t->gameObject()->GetComponent<Part>() : nullptr;
}

}  // namespace coretest

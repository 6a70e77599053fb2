#pragma once
// Test fixtures shared by the core, time and scene suites: a component that records every
// lifecycle hook as "label.Hook" in one shared log, and a world on a given content folder.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/testing/world.h"

#include <string>
#include <vector>

namespace coretest {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
inline void Note(std::string s) { Calls().push_back(std::move(s)); }

// Every hook appends "label.Hook" to Calls().
class Recorder : public engine::Component {
public:
    std::string label = "R";
    void Awake() override { Note(label + ".Awake"); }
    void OnEnable() override { Note(label + ".OnEnable"); }
    void Start() override { Note(label + ".Start"); }
    void Update() override { Note(label + ".Update"); }
    void FixedUpdate() override { Note(label + ".FixedUpdate"); }
    void LateUpdate() override { Note(label + ".LateUpdate"); }
    void OnDisable() override { Note(label + ".OnDisable"); }
    void OnDestroy() override { Note(label + ".OnDestroy"); }
    static void Reflect(engine::ClassBuilder<Recorder>& c) { c.base<engine::Component>().field("label", &Recorder::label); }
};

// Sorts before every default-order component.
class EarlyRecorder : public Recorder {
public:
    static constexpr int kExecutionOrder = -100;
    static void Reflect(engine::ClassBuilder<EarlyRecorder>& c) { c.base<Recorder>(); }
};

// Sorts after, through the builder instead of the constant.
class LateRecorder : public Recorder {
public:
    static void Reflect(engine::ClassBuilder<LateRecorder>& c) { c.base<Recorder>().executionOrder(100); }
};

inline void RegisterRecorders() {
    engine::RegisterComponent<Recorder>("Recorder");
    engine::RegisterComponent<EarlyRecorder>("EarlyRecorder");
    engine::RegisterComponent<LateRecorder>("LateRecorder");
}

// The calls whose text starts with one of the prefixes, in order (to look at one object).
inline std::vector<std::string> CallsOf(const std::string& label) {
    std::vector<std::string> out;
    for (auto& c : Calls())
        if (c.rfind(label + ".", 0) == 0) out.push_back(c);
    return out;
}

template <class T = Recorder>
T* AddRecorder(engine::GameObject* go, std::string label) {
    T* r = go->AddComponent<T>();
    r->label = std::move(label);
    return r;
}

using World = engine::testing::World;
inline std::filesystem::path FixtureContent() { return std::filesystem::path(SWISH_FIXTURES_DIR) / "scenes" / "content"; }

}  // namespace coretest

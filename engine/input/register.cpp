/*
 * Publishes the input types to the meta registry and hooks input sampling into the frame.
 * Installing the module registers the types first and then adds a Phase::Input hook that calls
 * Input::Sample, which is how each frame's state gets built. Only the query side of Input and its
 * reset are exposed; adding backends and switching mouse-as-touch stay with C++ callers.
 */
#include "engine/input/register.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine {

void Touch::Reflect(ClassBuilder<Touch>& c) {
    c.field("fingerId", &Touch::fingerId)
        .field("position", &Touch::position)
        .field("deltaPosition", &Touch::deltaPosition)
        .field("deltaTime", &Touch::deltaTime)
        .field("tapCount", &Touch::tapCount)
        .field("phase", &Touch::phase);
}

namespace {
struct InputClass {
    static void Reflect(ClassBuilder<InputClass>& c) {
        c.staticMethod("touchCount", &Input::touchCount)
            .staticMethod("GetTouch", &Input::GetTouch)
            .staticMethod("GetMouseButton", &Input::GetMouseButton)
            .staticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown)
            .staticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp)
            .staticMethod("mousePosition", &Input::mousePosition)
            .staticMethod("GetKey", &Input::GetKey)
            .staticMethod("GetKeyDown", &Input::GetKeyDown)
            .staticMethod("GetKeyUp", &Input::GetKeyUp)
            .staticMethod("anyKey", &Input::anyKey)
            .staticMethod("anyKeyDown", &Input::anyKeyDown)
            .staticMethod("inputString", +[] { return Input::inputString(); })
            .staticMethod("ResetInputAxes", &Input::ResetInputAxes);
    }
};
}  // namespace

// Field and method types such as TouchPhase are used by Touch, so the enums are registered ahead
// of the classes.
void RegisterInputTypes() {
    RegisterEnum<TouchPhase>("TouchPhase", {{"Began", TouchPhase::Began},
                                            {"Moved", TouchPhase::Moved},
                                            {"Stationary", TouchPhase::Stationary},
                                            {"Ended", TouchPhase::Ended},
                                            {"Canceled", TouchPhase::Canceled}});
    // created tells whether this call made the enum entry. The values are appended only then; on a
    // second call they would be added twice.
    bool created = false;
    EnumInfo& keys = Registry::Get().EnumFor(typeid(KeyCode), "KeyCode", created);
    if (created)
        for (const auto& [name, code] : KeyCodeNames()) keys.values.emplace_back(name, static_cast<int64_t>(code));
    RegisterClass<Touch>("Touch");
    // Input is all static: a class without instances that carries the static members.
    RegisterClass<InputClass>("Input");
}

// Belongs to the current runtime: the hook goes to whichever one Runtime::Get() returns now, so
// that runtime must exist before this is called.
void InstallInputModule() {
    RegisterInputTypes();
    Runtime::Get().AddPhaseHook(Phase::Input, "input", [] { Input::Sample(); });
}

}  // namespace engine

#include "engine/core/register.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

void RegisterCoreTypes() {
    // The root of every scene object: a field of this type takes any object.
    ClassInfo& object = RegisterClass<Object>("Object");
    ClassInfo& component = RegisterComponent<Component>("Component");
    component.base = &object;
    RegisterClass<GameObject>("GameObject").base = &object;
    RegisterComponent<Transform>("Transform");
    RegisterEnum<Space>("Space", {{"World", Space::World}, {"Self", Space::Self}});
}

}  // namespace engine

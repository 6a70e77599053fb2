#include "engine/core/register.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

void RegisterCoreTypes() {
    RegisterComponent<Component>("Component");
    RegisterClass<GameObject>("GameObject");
    RegisterComponent<Transform>("Transform");
    RegisterEnum<Space>("Space", {{"World", Space::World}, {"Self", Space::Self}});
}

}  // namespace engine

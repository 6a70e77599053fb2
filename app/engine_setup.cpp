#include "app/engine_setup.h"

#include "app/sample_components.h"
#include "engine/core/register.h"
#include "engine/scene/scene_manager.h"

namespace swish_app {

void RegisterAllTypes() {
    engine::RegisterCoreTypes();
    RegisterSampleTypes();
}

void InstallAllModules() { engine::InstallSceneModule(); }

}  // namespace swish_app

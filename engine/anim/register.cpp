/*
 * Announces the animation types to the meta registry and ties animation into a runtime.
 * InstallAnimModule registers the types, then a loader that turns controller files into shared
 * assets, and last a hook that steps the animators when the animation phase runs.
 */
#include "engine/anim/register.h"

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "engine/scene/resources.h"
#include "engine/time/time.h"

namespace engine {

void RegisterAnimTypes() {
    RegisterEnum<AnimatorControllerParameterType>("AnimatorControllerParameterType",
                                                  {{"Float", AnimatorControllerParameterType::Float},
                                                   {"Int", AnimatorControllerParameterType::Int},
                                                   {"Bool", AnimatorControllerParameterType::Bool},
                                                   {"Trigger", AnimatorControllerParameterType::Trigger}});
    RegisterClass<AnimatorController>("AnimatorController");
    RegisterClass<AnimatorStateInfo>("AnimatorStateInfo");
    RegisterComponent<Animator>("Animator");
}

void InstallAnimModule() {
    RegisterAnimTypes();
    Resources::RegisterLoader(".controller", AnimatorController::kKind,
                              [](const std::filesystem::path& file, const std::string&) {
                                  // The loader hands back the asset base pointer; the cast shares
                                  // ownership with the controller it came from.
                                  return std::static_pointer_cast<Asset>(AnimatorController::FromFile(file));
                              });
    // The delta is read inside the hook, at each run, so a step gets that frame's time and not the
    // value from installation.
    Runtime::Get().AddPhaseHook(Phase::Animation, "animators", [] { StepAnimators(Time::deltaTime()); });
}

}  // namespace engine

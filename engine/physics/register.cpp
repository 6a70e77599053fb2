/*
 * Makes the physics types known by name to the engine's registry and ties the simulation to the
 * current runtime. InstallPhysicsModule registers the types, then the contact callback, the
 * material loader and two runtime hooks. One hook lets a scene's physics world hand over its kept
 * objects before the scene unloads; the other steps the loaded worlds in the physics phase. The
 * loader builds a material from JSON through small readers that accept a missing key but throw
 * LoadError, naming file and key, for a value of the wrong kind.
 */
#include "engine/physics/register.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/resources.h"
#include "engine/time/time.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

// Declared by hand rather than through a header, so a changed parameter list in the definition
// shows up only at link time.
void InstallContactCallback();  // physics_contacts.cpp

void RegisterPhysicsTypes() {
    RegisterEnum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                          {"Acceleration", ForceMode::Acceleration},
                                          {"Impulse", ForceMode::Impulse},
                                          {"VelocityChange", ForceMode::VelocityChange}});
    // The last three names are unions of the single bits: FreezePosition is 2 + 4 + 8 = 14,
    // FreezeRotation is 16 + 32 + 64 = 112, and FreezeAll is 14 + 112 = 126.
    RegisterFlags<RigidbodyConstraints>("RigidbodyConstraints",
                                       {{"None", RigidbodyConstraints::None},
                                        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
                                        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
                                        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
                                        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
                                        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
                                        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
                                        {"FreezePosition", RigidbodyConstraints::FreezePosition},
                                        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
                                        {"FreezeAll", RigidbodyConstraints::FreezeAll}});
    RegisterEnum<CollisionDetectionMode>("CollisionDetectionMode",
                                         {{"Discrete", CollisionDetectionMode::Discrete},
                                          {"Continuous", CollisionDetectionMode::Continuous},
                                          {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic}});
    RegisterEnum<PhysicMaterialCombine>("PhysicMaterialCombine", {{"Average", PhysicMaterialCombine::Average},
                                                                  {"Minimum", PhysicMaterialCombine::Minimum},
                                                                  {"Multiply", PhysicMaterialCombine::Multiply},
                                                                  {"Maximum", PhysicMaterialCombine::Maximum}});
    RegisterClass<PhysicMaterial>("PhysicMaterial");
    RegisterClass<JointSpring>("JointSpring");
    RegisterClass<Physics>("Physics");
    RegisterComponent<Collider>("Collider");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterComponent<BoxCollider>("BoxCollider");
    RegisterComponent<CapsuleCollider>("CapsuleCollider");
    RegisterComponent<MeshCollider>("MeshCollider");
    RegisterComponent<TorusCollider>("TorusCollider");
    RegisterComponent<Rigidbody>("Rigidbody");
    RegisterComponent<HingeJoint>("HingeJoint");
    RegisterComponent<SphereCollider>("SphereCollider");
    RegisterClass<ClothSphereColliderPair>("ClothSphereColliderPair");
    RegisterComponent<Cloth>("Cloth");
}

namespace {
// A missing key means Average, but a key that is present must match a name exactly: "Multiply" is
// accepted, while "multiply", 2 and null all end in the LoadError below.
PhysicMaterialCombine ReadCombine(const nlohmann::json& j, const char* key, const std::string& file) {
    if (!j.contains(key)) return PhysicMaterialCombine::Average;
    static const std::pair<const char*, PhysicMaterialCombine> kNames[] = {
        {"Average", PhysicMaterialCombine::Average},
        {"Minimum", PhysicMaterialCombine::Minimum},
        {"Multiply", PhysicMaterialCombine::Multiply},
        {"Maximum", PhysicMaterialCombine::Maximum}};
    const auto& v = j.at(key);
    // Asking for a string from another JSON type would raise the library's own exception; this
    // test lets such values fall through to the LoadError.
    if (v.is_string())
        for (auto& [n, m] : kNames)
            if (v.get<std::string>() == n) return m;
    throw LoadError(file + ": '" + key + "' must be one of Average, Minimum, Multiply, Maximum");
}

// Integers count as numbers, so 1 is read as 1.0f. A key holding null is not treated as missing:
// it throws.
float ReadNumber(const nlohmann::json& j, const char* key, float fallback, const std::string& file) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number()) throw LoadError(file + ": '" + key + "' must be a number");
    return j.at(key).get<float>();
}

// Returns a complete material or throws LoadError. Keys it does not know are ignored.
std::shared_ptr<Asset> LoadPhysicMaterial(const std::filesystem::path& file, const std::string& resPath) {
    std::ifstream in(file);
    if (!in) throw LoadError(file.string() + ": cannot be read");
    nlohmann::json j;
    try {
        in >> j;
    } catch (const std::exception& e) {
        // Rewraps the parser's exception so that callers meet one error type that names the file.
        // An empty file ends here too.
        throw LoadError(file.string() + ": not valid JSON (" + e.what() + ")");
    }
    // An array or a bare number is valid JSON, and contains() is false for it, so without this
    // test a file holding [1, 2] would quietly load as a material of defaults.
    if (!j.is_object()) throw LoadError(file.string() + ": must hold an object");
    auto m = std::make_shared<PhysicMaterial>();
    std::string name = file.string();
    // The fallback is what the new material already holds, so the numeric defaults stay in
    // PhysicMaterial alone. The combine modes differ: ReadCombine supplies their default itself.
    m->dynamicFriction = ReadNumber(j, "dynamicFriction", m->dynamicFriction, name);
    m->staticFriction = ReadNumber(j, "staticFriction", m->staticFriction, name);
    m->bounciness = ReadNumber(j, "bounciness", m->bounciness, name);
    m->frictionCombine = ReadCombine(j, "frictionCombine", name);
    m->bounceCombine = ReadCombine(j, "bounceCombine", name);
    m->path = resPath;
    return m;
}
}  // namespace

void InstallPhysicsModule() {
    RegisterPhysicsTypes();
    InstallContactCallback();
    Resources::RegisterLoader(".physicmat", PhysicMaterial::kKind, &LoadPhysicMaterial);
    Runtime& runtime = Runtime::Get();
    // FindData returns null for a scene without a physics world, so none is created just to be
    // emptied. The handover must come before the world is destroyed, because its destructor drops
    // the joints and detaches the bodies still registered in it.
    runtime.sceneUnloading.Add(&runtime, "physics", [](Scene& s) {
        if (auto* w = s.FindData<PhysicsWorld>()) w->HandOver(&s);
    });
    // One Bullet step per engine fixed step, then the callbacks (see docs/physics.md).
    runtime.AddPhaseHook(Phase::Physics, "physics", [] {
        // Read anew on each run, so a changed step length counts from the next step. A world
        // finishes its callbacks before the next world steps.
        float dt = Time::fixedDeltaTime();
        for (PhysicsWorld* w : PhysicsWorld::Loaded()) w->Step(dt);
    });
}

}  // namespace engine

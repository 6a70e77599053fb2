#pragma once
// Physics: the simulation settings of the current runtime and world queries over the
// physics worlds of the loaded scenes.
#include "engine/core/meta.h"
#include "engine/core/math/math.h"
#include "engine/physics/collision.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Collider;

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = -1;

    static Vector3 gravity();                     // m/s^2, default (0, -9.81, 0)
    static void SetGravity(const Vector3& g);
    // Read by game code that works in a plane; the 3D simulation does not use it.
    static Vector2 gravity2D();                   // default (0, -9.81)
    static void SetGravity2D(const Vector2& g);

    // Run-time changes of the layer collision matrix (starts from content/settings/layers.json).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Sleep settings: new bodies start with these thresholds; a body below both for
    // sleepTime seconds falls asleep with its island.
    static float defaultSleepThreshold();         // m/s
    static void SetDefaultSleepThreshold(float v);
    static float defaultSleepAngularThreshold();  // rad/s
    static void SetDefaultSleepAngularThreshold(float v);
    static float sleepTime();                     // seconds
    static void SetSleepTime(float s);

    // Whether queries report trigger colliders.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    // Closest hit along the ray within maxDistance on the layers of layerMask.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = kDefaultRaycastLayers);
    // Colliders touching or inside the sphere, in a stable order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers);

    static void Reflect(ClassBuilder<Physics>& c);
};

}  // namespace engine

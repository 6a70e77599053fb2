/*
 * Static front for the current PhysicsSettings and for queries across the loaded physics worlds.
 * Accessors work directly on the settings object, which S() fetches afresh on each call. Queries
 * ask the loaded worlds one by one and merge the answers: Raycast keeps the nearest hit,
 * OverlapSphere gathers and sorts. RaycastAny adapts the ray query for callers that send zero for
 * an argument left out.
 */
#include "engine/physics/physics.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <algorithm>

namespace engine {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

namespace {
PhysicsSettings& S() { return PhysicsSettings::Current(); }
// A layer is one bit of a 32-bit mask; shifting by a negative count or by 32 and more is undefined
// in C++.
bool ValidLayer(int l) { return l >= 0 && l < 32; }
}  // namespace

Vector3 Physics::gravity() { return S().gravity; }
void Physics::SetGravity(const Vector3& g) { S().gravity = g; }
Vector2 Physics::gravity2D() { return S().gravity2D; }
void Physics::SetGravity2D(const Vector2& g) { S().gravity2D = g; }

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31, got {0} and {1}", a, b);
        return;
    }
    // Both rows change together to keep the matrix symmetric: ignoring 3 with 5 clears bit 5 of
    // m[3] and bit 3 of m[5].
    auto& m = S().collides;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    // Wake the bodies so pairs switched on are looked at again.
    for (PhysicsWorld* w : PhysicsWorld::Loaded()) w->WakeAll();
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    // Layers out of range count as not ignored, and nothing is logged.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return !S().Collide(a, b);
}

float Physics::defaultSleepThreshold() { return S().sleepThreshold; }
void Physics::SetDefaultSleepThreshold(float v) { S().sleepThreshold = v; }
float Physics::defaultSleepAngularThreshold() { return S().sleepAngularThreshold; }
void Physics::SetDefaultSleepAngularThreshold(float v) { S().sleepAngularThreshold = v; }
float Physics::sleepTime() { return S().sleepTime; }
void Physics::SetSleepTime(float s) { S().sleepTime = s; }
bool Physics::queriesHitTriggers() { return S().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { S().queriesHitTriggers = on; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    RaycastHit best;
    for (PhysicsWorld* w : PhysicsWorld::Loaded()) {
        RaycastHit h;
        // found is tested first because best holds no real distance before the first hit. On equal
        // distances the earlier world keeps its hit.
        if (w->Raycast(origin, direction, maxDistance, layerMask, h) && (!found || h.distance < best.distance)) {
            best = h;
            found = true;
        }
    }
    // On a miss the caller's hit is left untouched.
    if (found) hit = best;
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
    std::vector<Collider*> out;
    for (PhysicsWorld* w : PhysicsWorld::Loaded()) w->OverlapSphere(center, radius, layerMask, out);
    // Worlds append their finds in turn; sorting by instance ID makes the result independent of
    // that order.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

namespace {
// For scripts and messages, where left-out arguments arrive as zero: no distance means no
// limit and no mask means the default layers.
bool RaycastAny(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    // Negative distances become unlimited too, so a zero-length ray cannot be asked for this way.
    if (maxDistance <= 0) maxDistance = std::numeric_limits<float>::infinity();
    if (layerMask == 0) layerMask = Physics::kDefaultRaycastLayers;
    return Physics::Raycast(origin, direction, maxDistance, layerMask);
}
}  // namespace

// Raycast is bound to RaycastAny, so callers through reflection learn only whether something was
// hit. IgnoreRaycastLayer is exposed as a mask, 1 << 2 = 4, not as layer number 2;
// DefaultRaycastLayers is its complement, -5.
void Physics::Reflect(ClassBuilder<Physics>& c) {
    c.staticMethod("gravity", &Physics::gravity)
        .staticMethod("SetGravity", &Physics::SetGravity)
        .staticMethod("gravity2D", &Physics::gravity2D)
        .staticMethod("SetGravity2D", &Physics::SetGravity2D)
        .staticMethod("IgnoreLayerCollision", &Physics::IgnoreLayerCollision)
        .staticMethod("GetIgnoreLayerCollision", &Physics::GetIgnoreLayerCollision)
        .staticMethod("Raycast", &RaycastAny)
        .staticMethod("sleepTime", &Physics::sleepTime)
        .staticMethod("SetSleepTime", &Physics::SetSleepTime)
        .constant("IgnoreRaycastLayer", Value(static_cast<int64_t>(1 << kIgnoreRaycastLayer)))
        .constant("DefaultRaycastLayers", Value(static_cast<int64_t>(kDefaultRaycastLayers)))
        .constant("AllLayers", Value(static_cast<int64_t>(kAllLayers)));
}

}  // namespace engine

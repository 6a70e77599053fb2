/*
 * Ray intersection for planes and boxes, both solved for the distance along the ray; Ray's
 * constructor normalises the direction, so that parameter is a true length.
 */
#include "engine/core/math/geometry.h"

#include <utility>

namespace engine {

bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
    if (Mathf::Abs(along) < 1e-6f) {
        enter = 0.f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.f;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter range with each axis' [min, max] band.
    Vector3 lo = min(), hi = max();
    // Starting at 0 cuts off everything behind the origin: an origin inside reports 0, and a box
    // behind ends with a negative tFar and fails.
    float tNear = 0.f, tFar = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        if (Mathf::Abs(d) < 1e-8f) {
            if (o < lo[axis] || o > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tNear = Mathf::Max(tNear, t1);
        tFar = Mathf::Min(tFar, t2);
        if (tNear > tFar) return false;
    }
    distance = tNear;
    return true;
}

}  // namespace engine

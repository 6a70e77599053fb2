#include "src/gamevs/vs_arcade_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace swish::vs_arcade_view {

using engine::Vector3;

Vector3 FrameSpots(const Vector3& basePos, const engine::Quaternion& rotation, float vfovDeg, float aspect,
                   const std::vector<Vector3>& spots, float fill) {
    if (spots.empty() || fill <= 0 || aspect <= 0) return basePos;
    const Vector3 right = rotation * Vector3(1, 0, 0), forward = rotation * Vector3(0, 0, 1);
    // The camera keeps its height: it moves along the view's forward laid flat, which brings
    // every point by `closing` metres of depth per metre.
    Vector3 flat(forward.x, 0, forward.z);
    if (flat.sqrMagnitude() < 1e-6f) return basePos;  // looking straight down
    flat = flat.normalized();
    const float closing = Vector3::Dot(flat, forward);
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const Vector3& s : spots) {
        const float across = Vector3::Dot(s - basePos, right);
        lo = std::min(lo, across);
        hi = std::max(hi, across);
    }
    const float centre = (lo + hi) / 2;
    // The half width the view covers at depth d is d * tan(hfov / 2); a spot `across` off the
    // centre lies at `fill` of it from depth |across| / (fill * tan(hfov / 2)) on.
    const float halfTan = std::tan(vfovDeg * 0.5f * engine::Mathf::Deg2Rad) * aspect * fill;
    float shift = std::numeric_limits<float>::max();
    for (const Vector3& s : spots) {
        const Vector3 v = s - basePos;
        const float need = std::abs(Vector3::Dot(v, right) - centre) / halfTan;
        shift = std::min(shift, (Vector3::Dot(v, forward) - need) / closing);
    }
    return basePos + right * centre + flat * shift;
}

int32_t OpponentClothes(int32_t recordClothes, int32_t localClothes, const std::vector<int32_t>& sideClothes,
                        int32_t opponentIdx) {
    if (recordClothes > 0 && recordClothes != localClothes) return recordClothes;
    const std::size_t n = sideClothes.size();
    const std::size_t from = static_cast<std::size_t>(std::max(opponentIdx - 1, 0));
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t id = sideClothes[(from + i) % n];
        if (id > 0 && id != localClothes) return id;
    }
    return recordClothes;
}

}  // namespace swish::vs_arcade_view

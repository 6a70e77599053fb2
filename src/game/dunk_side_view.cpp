#include "src/game/dunk_side_view.h"

#include "engine/core/math/mathf.h"
#include "engine/core/math/quaternion.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::Vector3;

namespace {

constexpr float kTurn = 70;           // degrees from the approach line to the camera
constexpr float kMinDistance = 6;     // metres from the look point, however close the figure
constexpr float kCamHeight = 2;       // metres
constexpr float kLookHeight = 2.2f;   // metres: between the figure's body and the rim
constexpr float kWidthUsed = 0.7f;    // share of the half picture width the line may fill
constexpr float kBodyMargin = 0.8f;   // metres: the figure's reach beyond its watched point

}  // namespace

DunkSideView FrameDunkFromSide(const Vector3& figure, const Vector3& ring, float aspect, float fovDeg) {
    Vector3 line(figure.x - ring.x, 0, figure.z - ring.z);
    const float len = line.magnitude();
    const Vector3 n = len > 0.00001f ? line / len : Vector3(1, 0, 0);
    const Vector3 side = engine::Quaternion::AngleAxis(kTurn, Vector3::up()) * n;
    // The line's ends sit half its length either side of the look point: across the view by
    // sin(turn), along it by cos(turn), the figure's end the nearer one.
    const float half = len / 2 + kBodyMargin;
    const float turn = kTurn * engine::Mathf::Deg2Rad;
    const float halfWidth = std::atan(std::tan(fovDeg * 0.5f * engine::Mathf::Deg2Rad) * std::max(aspect, 0.1f));
    const float dist = std::max(kMinDistance, half * std::cos(turn) + half * std::sin(turn) / std::tan(kWidthUsed * halfWidth));
    DunkSideView v;
    v.lookAt = Vector3((figure.x + ring.x) / 2, kLookHeight, (figure.z + ring.z) / 2);
    v.camPos = v.lookAt + side * dist;
    v.camPos.y = kCamHeight;
    return v;
}

}  // namespace swish

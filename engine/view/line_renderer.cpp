/*
 * Keeps the points and colours of two kinds of line. LineRenderer's points are set by its caller,
 * by index, while TrailRenderer records its own object's position in LateUpdate and drops points
 * as they age. Trail points are appended as they are born, so index 0 is the oldest.
 */
#include "engine/view/line_renderer.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine {

// A negative count empties the line. Shrinking drops points from the end, and growing keeps the
// existing ones.
void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<std::size_t>(std::max(0, n))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.GetPosition: index {} out of range (positionCount {})", index, positionCount());
        return Vector3::zero();
    }
    return positions[index];
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index {} out of range (positionCount {})", index, positionCount());
        return;
    }
    positions[index] = p;
}

void LineRenderer::SetColors(Color start, Color end) {
    // Alpha goes into its own key list because Gradient::Evaluate ignores the alpha of colour
    // keys. Both lists are replaced, so keys between the ends are lost. Alphas 1 and 0 give 0.5
    // halfway.
    colorGradient.SetKeys({{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}});
}

void LineRenderer::Reflect(ClassBuilder<LineRenderer>& c) {
    c.base<Renderer>()
        .field("positions", &LineRenderer::positions)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("loop", &LineRenderer::loop)
        .field("widthMultiplier", &LineRenderer::widthMultiplier)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("colorGradient", &LineRenderer::colorGradient)
        .field("numCapVertices", &LineRenderer::numCapVertices)
        .field("numCornerVertices", &LineRenderer::numCornerVertices)
        .property("positionCount", &LineRenderer::positionCount, &LineRenderer::SetPositionCount)
        .property("startColor", &LineRenderer::startColor)
        .property("endColor", &LineRenderer::endColor)
        .method("GetPosition", &LineRenderer::GetPosition)
        .method("SetPosition", &LineRenderer::SetPosition)
        .method("SetColors", &LineRenderer::SetColors);
}

// Unlike LineRenderer's, a bad index gives zero without logging.
Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return points_[index].position;
}

// Starts afresh, so no segment joins where the object was before being disabled to where it is
// now.
void TrailRenderer::OnEnable() { points_.clear(); }

void TrailRenderer::LateUpdate() {
    double now = Time::timeAsDouble();
    // Runs before the emitting test so that a trail which has stopped emitting still fades out.
    // Age is compared with the current `time`, so shortening it also affects points already laid.
    // With time = 5, a point born at 10 is kept at 15 and dropped after that.
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born > time; }),
                  points_.end());
    if (!emitting) return;
    Vector3 here = transform()->position();
    // Distance is measured from the last recorded point, not the last frame, so slow motion adds
    // up: at 0.04 units a frame and a minimum of 0.1, the third frame records a point. An empty
    // trail takes one at once, even at rest.
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::Reflect(ClassBuilder<TrailRenderer>& c) {
    c.base<Renderer>()
        .field("time", &TrailRenderer::time)
        .field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .field("emitting", &TrailRenderer::emitting)
        .field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .field("startWidth", &TrailRenderer::startWidth)
        .field("endWidth", &TrailRenderer::endWidth)
        .field("colorGradient", &TrailRenderer::colorGradient)
        .field("numCapVertices", &TrailRenderer::numCapVertices)
        .property("positionCount", &TrailRenderer::positionCount)
        .method("GetPosition", &TrailRenderer::GetPosition)
        .method("Clear", &TrailRenderer::Clear);
}

}  // namespace engine

#pragma once
// LineRenderer draws a polyline through given points; TrailRenderer leaves a fading line behind
// a moving object. Headless they keep the points, widths and colours.
#include "engine/view/gradient.h"
#include "engine/view/renderer.h"

#include <vector>

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are local to the object
    bool loop = false;
    float widthMultiplier = 1;
    float startWidth = 1, endWidth = 1;  // world units, times widthMultiplier
    Gradient colorGradient;
    int numCapVertices = 0;
    int numCornerVertices = 0;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& p);
    void SetPositions(std::vector<Vector3> ps) { positions = std::move(ps); }
    // Colours at the two ends (a two-key gradient).
    Color startColor() const { return colorGradient.Evaluate(0); }
    Color endColor() const { return colorGradient.Evaluate(1); }
    void SetColors(Color start, Color end);

    static void Reflect(ClassBuilder<LineRenderer>& c);
};

class TrailRenderer : public Renderer {
public:
    float time = 5;                // seconds a point lives (scaled time)
    float minVertexDistance = 0.1f;  // world units moved before a new point
    bool emitting = true;
    float widthMultiplier = 1;
    float startWidth = 1, endWidth = 0;
    Gradient colorGradient;
    int numCapVertices = 0;

    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;
    // Drops every point.
    void Clear() { points_.clear(); }

    void OnEnable() override;
    void LateUpdate() override;

    static void Reflect(ClassBuilder<TrailRenderer>& c);

private:
    struct Point {
        Vector3 position;
        double born;  // Time::timeAsDouble()
    };
    std::vector<Point> points_;
};

}  // namespace engine

/*
 * Collects the vertices and triangle indices of a UI mesh and expands them into a flat stream.
 */
#include "engine/ui/vertex_helper.h"

namespace engine {

void VertexHelper::Clear() {
    vertices_.clear();
    indices_.clear();
}

// Fields not passed in keep the UIVertex defaults.
void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector4& uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    const int n = currentVertCount();
    // An index outside the vertex list is skipped by itself, not with its triangle.
    for (int i : indices_)
        if (i >= 0 && i < n) stream.push_back(vertices_[static_cast<std::size_t>(i)]);
}

}  // namespace engine

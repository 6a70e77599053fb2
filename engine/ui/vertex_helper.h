#pragma once
// The mesh of a UI graphic while it is built: a vertex list and a triangle index list. A
// graphic fills it on every rebuild, then hands it to the mesh effects on its object
// (BaseMeshEffect::ModifyMesh), which may read it as a vertex stream and rewrite it.
#include "engine/core/math/math.h"

#include <vector>

namespace engine {

// One vertex of a UI mesh. Positions are local to the graphic's rect (relative to its pivot,
// in canvas units); uv0 holds the texture coordinates, uv1-uv3 are free for effects.
struct UIVertex {
    Vector3 position;
    Vector3 normal{0, 0, -1};
    Vector4 tangent{1, 0, 0, -1};
    Color32 color{255, 255, 255, 255};
    Vector4 uv0, uv1, uv2, uv3;
};

class VertexHelper {
public:
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    // Drops every vertex and triangle.
    void Clear();
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    void AddVert(const Vector3& position, Color32 color, const Vector4& uv0);
    // A triangle of three vertex indices; the winding is the caller's.
    void AddTriangle(int i0, int i1, int i2);
    // Replaces `stream` with the triangles written out as three vertices each (so a quad of
    // two triangles reads as six vertices).
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine

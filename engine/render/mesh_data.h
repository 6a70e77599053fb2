#pragma once
// MeshData: triangles on the CPU (positions, normals, uvs, indices), and the built-in primitive
// shapes in their standard sizes: cube 1 x 1 x 1, sphere of diameter 1, capsule and cylinder
// 2 tall with radius 0.5, plane 10 x 10 facing +y, quad 1 x 1 facing -z, torus in the xz plane with ring radius 0.5
// and tube radius 0.1.
#include "engine/core/math/math.h"

#include <cstdint>
#include <vector>

namespace engine::render {

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<uint32_t> indices;  // triangles

    bool empty() const { return indices.empty() || positions.empty(); }
    // Fills missing normals (face normals averaged per vertex) and uvs (zero), and drops
    // indices that point past the vertices, so any data uploads safely.
    void Repair();
};

enum class Primitive { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Torus };

MeshData MakePrimitive(Primitive kind);

}  // namespace engine::render

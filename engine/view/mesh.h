#pragma once
// Mesh: triangle geometry from a .mesh JSON file (format on FromFile) or made in code. Physics
// builds mesh colliders from it. A mesh may be split into submeshes, one per material slot of
// its renderer, and may be skinned rigidly: every vertex follows one bone of a
// SkinnedMeshRenderer (weight 1), placed by that bone's bind pose.
#include "engine/core/math/geometry.h"
#include "engine/core/math/math.h"
#include "engine/core/value.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The built-in shapes a MeshRenderer can draw without a mesh asset.
enum class PrimitiveType { None, Box, Sphere, Cylinder, Capsule, Plane, Torus };

class Mesh : public Asset {
public:
    static constexpr const char* kKind = "mesh";
    const char* kind() const override { return kKind; }

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    std::vector<Vector3> normals;  // empty or one per vertex
    std::vector<Vector2> uv;       // empty or one per vertex
    // Triangle lists per material slot; empty: `triangles` is the one list. When set,
    // `triangles` holds all of them in slot order.
    std::vector<std::vector<int>> submeshes;
    // Rigid skin: the bone each vertex follows (an index into the renderer's bones), and per
    // bone the matrix from mesh space into that bone's space at bind time. Both empty: no skin.
    std::vector<int> boneIndices;
    std::vector<Matrix4x4> bindposes;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    // The triangle list of a slot (the whole list for slot 0 of a mesh without submeshes).
    const std::vector<int>& SubMeshTriangles(int slot) const;
    Bounds bounds() const;
    // Checks the index range and the per-vertex arrays; `error` says what is wrong.
    bool Validate(std::string& error) const;

    // {"vertices": [[x,y,z],...], "triangles": [i,...], "normals"?: [[x,y,z],...],
    //  "uv"?: [[u,v],...], "submeshes"?: [[i,...],...], "boneIndices"?: [b,...],
    //  "bindposes"?: [[16 numbers, column-major],...]}: local coordinates in metres, three
    // indices per triangle (wound clockwise seen from the front), normals and uv optional but one
    // per vertex when given; "submeshes" in place of "triangles"; "boneIndices" one per vertex,
    // each below the number of "bindposes".
    // Throws engine::LoadError naming the file and the key.
    static std::shared_ptr<Mesh> FromFile(const std::filesystem::path& file);
};

}  // namespace engine

#pragma once
// Mesh: triangle geometry from a .mesh JSON file (format on FromFile) or made in code. Physics
// builds mesh colliders from it.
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

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    Bounds bounds() const;
    // Checks the index range and the per-vertex arrays; `error` says what is wrong.
    bool Validate(std::string& error) const;

    // {"vertices": [[x,y,z],...], "triangles": [i,...], "normals"?: [[x,y,z],...],
    //  "uv"?: [[u,v],...]}: local coordinates in metres, three indices per triangle (wound
    // clockwise seen from the front), normals and uv optional but one per vertex when given.
    // Throws engine::LoadError naming the file and the key.
    static std::shared_ptr<Mesh> FromFile(const std::filesystem::path& file);
};

}  // namespace engine

#pragma once
// MeshCollider: a collider shaped by vertex data, given directly or taken from a Mesh asset.
#include "engine/physics/collider.h"

#include <memory>
#include <vector>

class btTriangleIndexVertexArray;

namespace engine {

class Mesh;

// Mesh from vertex data: a convex hull (may move) or a triangle mesh (static only; on a
// moving body it falls back to the hull and says so).
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    bool convex() const { return convex_; }
    void SetConvex(bool c) { convex_ = c; ShapeChanged(); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Vertices in local space; three indices per triangle (unused by the hull). Drops sharedMesh.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // The Mesh asset the shape was taken from (scene files: "sharedMesh": {"mesh": "path"}), or
    // null when the vertex data was set directly.
    std::shared_ptr<Mesh> sharedMesh() const { return sharedMesh_; }
    // Copies the asset's vertices and triangles (later edits to the asset are not seen; set it
    // again). Null clears the shape data; a mesh that fails Mesh::Validate is refused with a
    // warning and the shape stays as it was.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    float innerRadius() const override;
    static void Reflect(ClassBuilder<MeshCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::shared_ptr<Mesh> sharedMesh_;
    std::vector<float> scaledVertices_;  // kept alive for the triangle mesh
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
};

}  // namespace engine

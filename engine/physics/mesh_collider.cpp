/*
 * Keeps its own copy of vertex and index data and turns it into a Bullet shape. New data goes
 * through SetMesh, which stores the arrays and then calls ShapeChanged; SetSharedMesh validates an
 * asset first and feeds its arrays down the same path. BuildShape scales the vertices and picks a
 * hull, a triangle mesh or a placeholder sphere. The triangle mesh reads indices and scaled
 * vertices straight from members, so these must outlive it.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/mesh.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A mirrored axis has a negative scale, which would give a negative side and push innerRadius down
// to its floor.
Vector3 Abs(const Vector3& s) { return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)); }
}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() {
    // The shape refers to meshData_; the base destructor must not see it freed first.
    LeaveWorld();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    sharedMesh_.reset();
    ShapeChanged();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    if (mesh) {
        std::string error;
        if (!mesh->Validate(error)) {
            Log::Warn("MeshCollider.sharedMesh: mesh '{0}' on '{1}' is not usable: {2}", mesh->name,
                      gameObject() ? gameObject()->name() : std::string("?"), error);
            return;
        }
        SetMesh(mesh->vertices, mesh->triangles);
    } else {
        SetMesh({}, {});
    }
    // Set last, because SetMesh has just cleared sharedMesh_.
    sharedMesh_ = std::move(mesh);
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale) {
    bool wantHull = convex_;
    if (!convex_ && gameObject() && gameObject()->GetComponentInParent<Rigidbody>()) {
        Rigidbody* rb = gameObject()->GetComponentInParent<Rigidbody>();
        // Bullet's BVH triangle mesh is meant for static or kinematic bodies, so a dynamic one
        // gets the hull; convex_ itself stays false.
        if (!rb->isKinematic) {
            Log::Warn("MeshCollider.BuildShape: '{0}' is a triangle mesh on a moving body; using its convex hull "
                      "(set convex to true)",
                      gameObject()->name());
            wantHull = true;
        }
    }
    bool usable = vertices_.size() >= 3 && (wantHull || triangles_.size() >= 3);
    if (!usable) {
        Log::Warn("MeshCollider.BuildShape: '{0}' has no mesh data; using a tiny sphere",
                  gameObject() ? gameObject()->name() : std::string("?"));
        return std::make_unique<btSphereShape>(1e-3f);
    }
    if (wantHull) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which would otherwise run for each point;
        // recalcLocalAabb does it once.
        for (const Vector3& v : vertices_) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.001f);
        return hull;
    }
    scaledVertices_.clear();
    for (const Vector3& v : vertices_) {
        Vector3 s = Vector3::Scale(v, scale);
        scaledVertices_.insert(scaledVertices_.end(), {s.x, s.y, s.z});
    }
    // Leftover indices are dropped: 7 of them give 2 triangles.
    int triCount = static_cast<int>(triangles_.size() / 3);
    // An index outside the vertices would make Bullet read beyond the buffer. With 4 vertices, 9
    // becomes 3 and -1 becomes 0; the clamped values stay in triangles_.
    for (int& i : triangles_) i = std::clamp(i, 0, static_cast<int>(vertices_.size()) - 1);
    meshData_ = std::make_unique<btTriangleIndexVertexArray>(triCount, triangles_.data(), 3 * sizeof(int),
                                                             static_cast<int>(vertices_.size()),
                                                             scaledVertices_.data(), 3 * sizeof(float));
    return std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
}

float MeshCollider::innerRadius() const {
    if (vertices_.empty()) return 0.01f;
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    Vector3 s = Vector3::Scale(hi - lo, Abs(transform()->lossyScale()));
    // Half the thinnest side of the scaled bounds: sides 2, 1 and 4 give 0.5, while a flat mesh
    // gets the 0.005 floor.
    return std::max(0.005f, 0.5f * std::min({s.x, s.y, s.z}));
}

void MeshCollider::Reflect(ClassBuilder<MeshCollider>& c) {
    c.base<Collider>()
        .property("convex", &MeshCollider::convex, &MeshCollider::SetConvex)
        .property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::SetSharedMesh)
        .property("vertices", &MeshCollider::vertices,
                  +[](MeshCollider& m, std::vector<Vector3> v) { m.SetMesh(std::move(v), m.triangles()); })
        .property("triangles", &MeshCollider::triangles,
                  +[](MeshCollider& m, std::vector<int> t) { m.SetMesh(m.vertices(), std::move(t)); });
}

}  // namespace engine

// MeshCollider shaped from a Mesh asset: a static triangle mesh and a moving convex hull read
// from .mesh files through a scene, and what happens to the shape when the asset is refused.
#include "engine/physics/mesh_collider.h"
#include "engine/scene/resources.h"
#include "engine/view/mesh.h"
#include "engine/view/register.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class MeshAsset : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        InstallViewModule();  // the .mesh loader
    }
};

TEST_F(MeshAsset, SceneMeshesHoldABallAndCarryAHull) {
    ASSERT_TRUE(world->LoadScene("mesh_ground"));
    auto* ground = GameObject::Find("Ground")->GetComponent<MeshCollider>();
    ASSERT_NE(ground->sharedMesh(), nullptr);
    EXPECT_EQ(ground->sharedMesh(), Resources::Load<Mesh>("meshes/ground"));
    EXPECT_EQ(ground->vertices().size(), 4u);
    EXPECT_EQ(ground->triangles(), (std::vector<int>{0, 2, 1, 0, 3, 2}));

    Rigidbody* ball = GameObject::Find("Ball")->GetComponent<Rigidbody>();
    Rigidbody* crate = GameObject::Find("Crate")->GetComponent<Rigidbody>();
    Record(ball->gameObject());
    ASSERT_TRUE(world->RunUntil([&] { return ball->IsSleeping() && crate->IsSleeping(); }, 1000));
    // The square lies at y = 0.5: the ball (radius 0.12) rests on it, the 1 m crate (a convex
    // hull of the cube mesh on a moving body) sits with its centre half a metre above it.
    EXPECT_NEAR(ball->transform()->position().y, 0.62f, 0.01f);
    EXPECT_NEAR(crate->transform()->position().y, 1.0f, 0.01f);
    EXPECT_EQ(Count("Ball:CollisionEnter:Ground"), 1);

    // The shape is the triangles, not their bounds: just past the square's edge there is nothing.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1.9f, 3, 1.9f), Vector3::down(), hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Vector3(2.1f, 3, 0), Vector3::down(), hit));
}

TEST_F(MeshAsset, RefusedOrClearedAssetsAndDirectDataReplaceTheShapeAsDocumented) {
    GameObject* go = GameObject::Create("Ground");
    auto* mesh = go->AddComponent<MeshCollider>();
    auto good = Resources::Load<Mesh>("meshes/ground");
    ASSERT_NE(good, nullptr);
    mesh->SetSharedMesh(good);
    ASSERT_EQ(mesh->vertices().size(), 4u);

    // An index past the vertices: refused with a warning, the previous shape stays.
    auto bad = std::make_shared<Mesh>();
    bad->name = "broken";
    bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    bad->triangles = {0, 1, 7};
    mesh->SetSharedMesh(bad);
    EXPECT_EQ(mesh->sharedMesh(), good);
    EXPECT_EQ(mesh->vertices().size(), 4u);
    EXPECT_TRUE(world->log().Contains("mesh 'broken' on 'Ground' is not usable"));

    // Vertex data set directly drops the asset; clearing the asset clears the shape.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
    EXPECT_EQ(mesh->sharedMesh(), nullptr);
    mesh->SetSharedMesh(good);
    mesh->SetSharedMesh(nullptr);
    EXPECT_EQ(mesh->sharedMesh(), nullptr);
    EXPECT_TRUE(mesh->vertices().empty());
    world->Frame();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3(0.5f, 3, 0.5f), Vector3::down(), hit));
}

}  // namespace
}  // namespace physics_test

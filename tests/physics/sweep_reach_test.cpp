// A continuous ball leaves out of its sweep only the targets Bullet's own sweep could not meet:
// paths that graze a rim, a capsule or a sphere by less than a millimetre are still swept (Bullet
// reports those as impacts), paths that pass further off are left out.
#include "physics_fixture.h"

#include "engine/physics/physics_internal.h"

#include <cmath>

namespace physics_test {
namespace {

constexpr float kBallRadius = 0.12f;

class SweepReach : public PhysicsTest {
protected:
    template <class C> C* Static(const std::string& name, Vector3 pos, Vector3 euler) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetRotation(Quaternion::Euler(euler));
        return go->AddComponent<C>();
    }

    // The collision object of a static collider, once the world has taken it in.
    const btCollisionObject* ObjectOf(Collider* c) {
        world->Frame();
        btDiscreteDynamicsWorld& bt = PhysicsWorld::For(c->gameObject()).bt();
        for (int i = 0; i < bt.getNumCollisionObjects(); ++i)
            if (bt.getCollisionObjectArray()[i]->getUserPointer() == c) return bt.getCollisionObjectArray()[i];
        return nullptr;
    }

    struct Tally {
        int swept = 0, left = 0, grazed = 0;  // grazed: met by Bullet on a path that stays off the tube
    };

    // Sweeps the ball from `a` to `b` both ways: Bullet's own sweep and the reach test.
    void Check(const btCollisionObject* o, const btVector3& a, const btVector3& b, float gap, Tally& t) {
        btSphereShape ball(kBallRadius);
        btTransform from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b);
        btCollisionWorld::ClosestConvexResultCallback cb(a, b);
        btCollisionWorld::objectQuerySingle(&ball, from, to, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), cb, 0);
        bool out = OutOfReach(a, b, kBallRadius, o->getCollisionShape(), o->getWorldTransform());
        ASSERT_FALSE(out && cb.hasHit()) << "left out a sweep Bullet meets at " << cb.m_closestHitFraction << ", " << gap << " m off the smooth tube";
        ++(out ? t.left : t.swept);
        if (cb.hasHit() && gap > 0) ++t.grazed;
    }

    // Straight 0.2 m paths that pass `gap` metres off the surface of a tube of radius `tube`
    // around `axisPoint`, crossing the tube's axis `along` at right angles or sliding past it.
    void Around(const btCollisionObject* o, btVector3 axisPoint, btVector3 along, float tube, Tally& t) {
        along.normalize();
        btVector3 side = along.cross(btVector3(0.3f, 1, 0.1f)).normalized();
        btVector3 up = along.cross(side);
        for (float gap : {-0.004f, -0.0005f, 0.0002f, 0.0005f, 0.0008f, 0.0015f, 0.0025f, 0.004f, 0.01f, 0.05f})
            for (int k = 0; k < 8; ++k) {
                float angle = static_cast<float>(k) * 0.785f;
                btVector3 n = side * std::cos(angle) + up * std::sin(angle);  // from the tube's axis out
                btVector3 centre = axisPoint + n * (tube + kBallRadius + gap);
                btVector3 dir = (k % 2 ? along : n.cross(along)).normalized();
                Check(o, centre - dir * 0.1f, centre + dir * 0.1f, gap, t);
            }
    }
};

TEST_F(SweepReach, OnlyPathsBulletCannotMeetAreLeftOut) {
    auto* torus = Static<TorusCollider>("Rim", Vector3(0, 3.05f, 4), Vector3(4, 20, 0));
    torus->SetRingRadius(0.2386f);
    torus->SetTubeRadius(0.01f);
    auto* capsule = Static<CapsuleCollider>("Rail", Vector3(3, 1, 0), Vector3(30, 0, 50));
    capsule->SetRadius(0.05f);
    capsule->SetHeight(0.6f);
    auto* sphere = Static<SphereCollider>("Knob", Vector3(-3, 1, 0), Vector3(0, 0, 0));
    sphere->SetRadius(0.08f);

    // Around the rim, at chord midpoints and joints alike (its tube is a polygon of capsules).
    Tally ring;
    const btCollisionObject* rimObject = ObjectOf(torus);
    ASSERT_NE(rimObject, nullptr);
    const btTransform& pose = rimObject->getWorldTransform();
    for (int i = 0; i < 48; ++i) {
        float a = static_cast<float>(i) * 2 * 3.14159265f / 48;
        btVector3 onRing(0.2386f * std::cos(a), 0, 0.2386f * std::sin(a)), tangent(-std::sin(a), 0, std::cos(a));
        Around(rimObject, pose * onRing, pose.getBasis() * tangent, 0.01f, ring);
    }
    // A lone capsule (along its middle and past its ends) and a sphere.
    Tally parts;
    const btCollisionObject* railObject = ObjectOf(capsule);
    btVector3 axis = railObject->getWorldTransform().getBasis().getColumn(1);
    for (float along : {-0.4f, -0.25f, 0.0f, 0.1f, 0.25f})
        Around(railObject, railObject->getWorldTransform().getOrigin() + axis * along, axis, 0.05f, parts);
    const btCollisionObject* knobObject = ObjectOf(sphere);
    for (btVector3 axisHere : {btVector3(1, 0, 0), btVector3(0, 1, 1), btVector3(1, 2, 3)})
        Around(knobObject, knobObject->getWorldTransform().getOrigin(), axisHere, 0.08f, parts);

    // Both kinds of path occur, and Bullet meets paths that only come within a millimetre.
    EXPECT_GT(ring.left, 1000);
    EXPECT_GT(ring.swept, 1000);
    EXPECT_GT(ring.grazed, 500);
    EXPECT_GT(parts.left, 200);
    EXPECT_GT(parts.grazed, 50);
}

}  // namespace
}  // namespace physics_test

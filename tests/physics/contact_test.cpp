// Collisions, layers, compound bodies, static colliders that move, joints, queries, assets.
#include "physics_fixture.h"

#include "engine/scene/layers.h"
#include "engine/scene/resources.h"

#include <functional>

namespace physics_test {
namespace {

// Adds nothing to PhysicsTest beyond the suite name. Tests that compare several runs call
// MakeWorld before each one, so that bodies of the previous run cannot disturb the next.
class Contacts : public PhysicsTest {};

TEST_F(Contacts, CollisionCallbacksCarryTheOtherSideAndTheImpact) {
    Record(Floor(0));
    // The centre starts at 1.12 and the radius is 0.12, so the ball falls exactly 1 m before it
    // touches. With Maximum the ball's 0.5 bounciness counts whatever the floor has, and the ball
    // leaves the floor again, which the exit event needs.
    Rigidbody* ball = Ball("Ball", Vector3(0, 1.12f, 0), 0.12f, 0.6f, Material(0.5f, PhysicMaterialCombine::Maximum));
    Recorder* rec = Record(ball->gameObject());
    // The result is not checked here; if 200 frames pass without an exit, the counts below fail
    // instead.
    world->RunUntil([&] { return Count("Ball:CollisionExit:Floor") > 0; }, 200);
    ASSERT_EQ(Count("Ball:CollisionEnter:Floor"), 1);
    ASSERT_EQ(Count("Floor:CollisionEnter:Ball"), 1);
    EXPECT_EQ(Count("Ball:CollisionExit:Floor"), 1);
    // The recorder keeps collisions in the order they came, so front is the enter and back, used
    // at the end, is the exit.
    const Collision& hit = rec->collisions.front();
    EXPECT_EQ(hit.gameObject->name(), "Floor");
    // The floor is a collider without a body, so there is no rigidbody to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_GT(hit.contactCount(), 0);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the floor towards the ball";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.03f);
    // Speed after a 1 m fall: sqrt(2 * 9.81 * 1) is about 4.43 m/s. The tolerance of 0.25 leaves
    // room for the fall being cut into steps of about 0.2 m/s each.
    float impact = std::sqrt(2 * 9.81f * 1.0f);
    EXPECT_NEAR(hit.relativeVelocity.magnitude(), impact, 0.25f);
    // Stopping the 0.6 kg ball alone takes 0.6 * 4.43 = 2.66, and the bounce adds to that, so the
    // impulse must lie above it.
    EXPECT_GT(hit.impulse.y, 0.6f * impact) << "the floor pushed up with at least m v";
    EXPECT_TRUE(rec->collisions.back().contacts.empty()) << "exit carries no contacts";
}

TEST_F(Contacts, IgnoredLayersPassThroughAndCollideWhenSwitchedBack) {
    const int a = LayerMask::NameToLayer("ball"), b = LayerMask::NameToLayer("ghost");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Fires two balls at each other in a new world and returns where the left one ends up. Gravity
    // is off, so they stay on the x axis and meet head on.
    auto shoot = [&](bool ignore) {
        MakeWorld();
        Rigidbody* left = Ball("Left", Vector3(-1, 0, 0));
        Rigidbody* right = Ball("Right", Vector3(1, 0, 0));
        left->gameObject()->SetLayer(a);
        right->gameObject()->SetLayer(b);
        for (Rigidbody* r : {left, right}) r->useGravity = false;
        left->SetVelocity(Vector3(2, 0, 0));
        right->SetVelocity(Vector3(-2, 0, 0));
        Physics::IgnoreLayerCollision(a, b, ignore);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(a, b), ignore);
        // 50 frames are 1 s at 0.02 s each. Unhindered, the left ball goes from -1 to about 1; if
        // they collide, both stop with their centres one radius, 0.12, from the middle.
        world->Frames(50);
        return left->transform()->position().x;
    };
    EXPECT_GT(shoot(true), 0.5f) << "ignored: they pass through";
    EXPECT_NEAR(shoot(false), -0.12f, 0.01f) << "colliding (no bounce): they stop where they meet";

    // Switched at run time, while they keep meeting.
    MakeWorld();
    Rigidbody* left = Ball("Left", Vector3(-0.3f, 0, 0));
    Rigidbody* right = Ball("Right", Vector3(0.3f, 0, 0));
    left->gameObject()->SetLayer(a);
    right->gameObject()->SetLayer(b);
    Physics::IgnoreLayerCollision(a, b, true);
    for (Rigidbody* r : {left, right}) r->useGravity = false;
    left->SetVelocity(Vector3(1, 0, 0));
    // The left ball is now near x = 0.1 and the right one still at 0.3. Their centres are 0.2
    // apart, less than the two radii together (0.24).
    world->Frames(20);  // 0.4 m: overlapping now
    EXPECT_NEAR(left->velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(right->velocity().x, 0.0f, 1e-5f);
    // The balls already overlap when the layers are switched back, so no new approach announces
    // the pair. The change has to reach pairs that are touching at that moment.
    Physics::IgnoreLayerCollision(a, b, false);
    world->Frames(5);
    EXPECT_GT(right->velocity().x, 0.1f) << "contact is back at once";
}

TEST_F(Contacts, LayerMatrixStartsFromTheSettings) {
    int ghost = LayerMask::NameToLayer("ghost"), zone = LayerMask::NameToLayer("zone");
    // This pair is already ignored before the test has called IgnoreLayerCollision, so the value
    // can only come from the loaded settings.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ghost, zone));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, ghost));
    GameObject* z = Zone("Zone", Vector3(0, 0, 0), Vector3(1, 1, 1));
    z->SetLayer(zone);
    Record(z);
    Rigidbody* ball = Ball("Ghost", Vector3(0, 0, 0));
    ball->gameObject()->SetLayer(ghost);
    ball->useGravity = false;
    // The ghost sits in the middle of the zone, so without the ignored pair it would raise a
    // trigger event. The matrix therefore holds for triggers as well as for solid contacts.
    world->Frames(3);
    EXPECT_TRUE(events.empty());
}

TEST_F(Contacts, ChildCollidersFormTheBodysShape) {
    // A dumbbell: the body sits on the parent, spheres on two children.
    GameObject* root = GameObject::Create("Dumbbell");
    root->transform()->SetPosition(Vector3(0, 2, 0));
    for (float x : {-0.5f, 0.5f}) {
        GameObject* end = GameObject::Create("End", root->transform());
        end->transform()->SetLocalPosition(Vector3(x, 0, 0));
        end->AddComponent<SphereCollider>()->SetRadius(0.1f);
    }
    // The colliders are made before the body on purpose: adding the Rigidbody later must collect
    // colliders that already exist on the children.
    EXPECT_EQ(root->GetComponentInChildren<SphereCollider>()->attachedRigidbody(), nullptr) << "static until a body comes";
    auto* rb = root->AddComponent<Rigidbody>();
    for (auto* s : root->GetComponentsInChildren<SphereCollider>()) EXPECT_EQ(s->attachedRigidbody(), rb);
    // The two equal spheres sit at -0.5 and 0.5, so their centre of mass falls on the parent's x.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-5f);
    Floor(0);
    world->Frames(150);
    // The children have local height 0, so the parent comes to rest at the height of their radius,
    // 0.1.
    EXPECT_NEAR(root->transform()->position().y, 0.1f, 0.01f) << "rests on both ends";
    // Removing the body leaves the colliders static where they are.
    DestroyImmediate(rb);
    for (auto* s : root->GetComponentsInChildren<SphereCollider>()) EXPECT_EQ(s->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // The ray goes down over the right-hand sphere and must meet it before the floor. This shows
    // that the collider outlived the body and stayed in the world.
    EXPECT_TRUE(Physics::Raycast(Vector3(0.5f, 3, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "End");
}

TEST_F(Contacts, StaticColliderFollowsItsTransform) {
    GameObject* floor = Floor(0);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0.12f, 0));
    // Lets the ball settle first, so that the rising floor has to move a body that is at rest.
    world->Frames(30);
    for (int i = 1; i <= 10; ++i) {  // raised by 1 m in 2 cm steps, as an animation would
        // The position is the centre of the floor, half a metre below its top. After ten steps it
        // is -0.5 + 0.2 = -0.3, which puts the top at 0.2.
        floor->transform()->SetPosition(Vector3(0, -0.5f + 0.02f * i, 0));
        world->Frame();
    }
    RaycastHit hit;
    // Cast at x = 5 and z = 5, well away from the ball, so that the floor itself is hit.
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 5, 5), Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
    world->Frames(60);
    EXPECT_NEAR(ball->transform()->position().y, 0.32f, 0.01f) << "the rising floor lifted the ball";
    // Moved away, it no longer holds anything up.
    floor->transform()->SetPosition(Vector3(100, -0.5f, 0));
    // 0.6 s of free fall is about 1.8 m, far more than the ball's height of 0.32. A ball that
    // stayed asleep after its support went would fail the check.
    world->Frames(30);
    EXPECT_LT(ball->transform()->position().y, 0.0f);
}

TEST_F(Contacts, HingeSpringReturnsAndUseSpringOffStays) {
    // Builds a ring on a hinge about the x axis. Gravity and angular drag are off, so the joint's
    // spring alone decides whether the ring turns back.
    auto makeRing = [&]() {
        GameObject* ring = GameObject::Create("Ring");
        ring->transform()->SetPosition(Vector3(0, 3, 0));
        auto* torus = ring->AddComponent<TorusCollider>();
        torus->SetRingRadius(0.23f);
        torus->SetTubeRadius(0.01f);
        auto* rb = ring->AddComponent<Rigidbody>();
        rb->mass = 1;
        rb->useGravity = false;
        rb->angularDrag = 0;
        auto* hinge = ring->AddComponent<HingeJoint>();
        hinge->axis = Vector3::right();
        hinge->spring = JointSpring{5.0f, 0.5f, 0.0f};
        hinge->useSpring = true;
        return hinge;
    };
    HingeJoint* hinge = makeRing();
    Transform* t = hinge->transform();
    // Runs before the ring is turned, so that the joint exists with the unturned pose as its zero
    // angle.
    world->Frames(2);
    EXPECT_NEAR(hinge->angle(), 0, 0.01f);
    t->SetRotation(Quaternion::AngleAxis(30, Vector3::right()));
    world->Frame();
    // One step of the spring has already acted, so the angle is a little under 30 and the check
    // asks only for more than 25.
    EXPECT_GT(hinge->angle(), 25.0f) << "displaced (the spring has begun to pull)";
    world->Frames(200);
    EXPECT_NEAR(hinge->angle(), 0, 1.0f) << "the spring pulls the ring back";
    EXPECT_NEAR(t->position().y, 3.0f, 1e-3f) << "the anchor holds";

    hinge->useSpring = false;
    // Lets the switched-off spring take effect before the ring is turned again.
    world->Frame();
    t->SetRotation(Quaternion::AngleAxis(30, Vector3::right()));
    // Clears what speed the spring left behind. With no drag and no spring, even a slow turn would
    // go on for all 200 frames and carry the ring away from 30 degrees.
    hinge->GetComponent<Rigidbody>()->SetAngularVelocity(Vector3::zero());
    world->Frames(200);
    EXPECT_NEAR(std::fabs(hinge->angle()), 30, 1.0f) << "without the spring it stays where code put it";
    // Compares the transform's own rotation too, so the result does not rest on the joint's angle
    // reading alone.
    float a = Quaternion::Angle(t->rotation(), Quaternion::AngleAxis(30, Vector3::right()));
    EXPECT_LT(a, 1.0f);

    hinge->useSpring = true;  // switched back on at run time
    world->Frames(200);
    EXPECT_NEAR(hinge->angle(), 0, 1.0f);
}

TEST_F(Contacts, RaycastAndOverlapSphereRespectLayersAndTriggers) {
    Floor(0);
    // A thin trigger at height 1 lies between the start of the rays and the floor, so the first
    // hit tells whether triggers were counted.
    GameObject* zone = Zone("Zone", Vector3(0, 1, 0), Vector3(1, 0.1f, 1));
    Rigidbody* ball = Ball("Ball", Vector3(3, 0.12f, 0));
    ball->gameObject()->SetLayer(LayerMask::NameToLayer("ball"));
    world->Frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Zone") << "queries see triggers by default";
    // This is a global switch and stays off for the remaining queries of this test.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Floor");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // From height 5 a ray of 4 m ends at height 1, above the floor.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3::down(), 4.0f)) << "beyond maxDistance";

    ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.rigidbody, ball);
    // Every layer bit is set except the ball's. The same ray that just hit the ball now goes
    // through it to the floor.
    int notBall = ~(1 << LayerMask::NameToLayer("ball"));
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 5, 0), Vector3::down(), hit, 100, notBall));
    EXPECT_EQ(hit.collider->name(), "Floor");

    // The query sphere spans heights 0 to 0.6, so it holds the ball and just touches the top of
    // the floor.
    auto near = Physics::OverlapSphere(Vector3(3, 0.3f, 0), 0.3f);
    std::vector<std::string> names;
    for (Collider* c : near) names.push_back(c->name());
    // Sorted so that the check does not depend on the order in which the query returns its hits.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Floor"}));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(3, 0.3f, 0), 0.3f, 1 << LayerMask::NameToLayer("ball")).size(), 1u);
    (void)zone;
}

TEST_F(Contacts, SceneFileSetsFieldsAndMaterialAsset) {
    ASSERT_TRUE(world->LoadScene("drop"));
    GameObject* ball = GameObject::Find("Ball");
    ASSERT_NE(ball, nullptr);
    auto* rb = ball->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 0.6f);
    auto* s = ball->GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(s->radius(), 0.12f);
    ASSERT_NE(s->material(), nullptr);
    EXPECT_FLOAT_EQ(s->material()->bounciness, 0.8f);
    EXPECT_EQ(s->material()->bounceCombine, PhysicMaterialCombine::Maximum);
    auto* zone = GameObject::Find("Zone")->GetComponent<BoxCollider>();
    EXPECT_TRUE(zone->isTrigger());
    auto* cloth = GameObject::Find("Net")->GetComponent<Cloth>();
    ASSERT_EQ(cloth->sphereColliders.size(), 1u);
    // The cloth must refer to the very collider found on the ball, not to an equal copy, or it
    // would not follow the ball's movement.
    EXPECT_EQ(cloth->sphereColliders[0].first.get(), s);
    // Bounciness 0.8 (Maximum over the floor's 0): about 0.64 of the 2 m drop.
    float peak = 0;
    bool up = false;
    for (int i = 0; i < 150; ++i) {
        world->Frame();
        if (rb->velocity().y > 0) up = true;
        // Height is counted only once the ball has moved upwards; otherwise the starting height of
        // the drop would be taken as the peak. Subtracting the radius of 0.12 gives the clearance
        // above the floor.
        if (up) peak = std::max(peak, ball->transform()->position().y - 0.12f);
    }
    EXPECT_GE(peak, 1.27f);
    // A 2 m drop lands at sqrt(2 * 9.81 * 2) = 6.26 m/s, about 12.5 cm in one step, so the upper
    // limit grows with the step length.
    EXPECT_LE(peak, 1.28f + 1.44f * 6.26f * kDt + 0.01f);  // see Motion.BounceHeightFollowsBounciness
    EXPECT_EQ(world->log().CountLevel(LogLevel::Error), 0);
}

TEST_F(Contacts, ReloadedSceneGetsAFreshWorldAndKeptBodiesMoveOn) {
    ASSERT_TRUE(world->LoadScene("drop"));
    world->Frames(10);
    GameObject* kept = GameObject::Find("Ball");
    KeepAcrossLoads(kept);
    // The Ref tells after the second load whether the object is still alive, which the raw pointer
    // cannot. It is checked before kept is used again.
    Ref<GameObject> keptRef(kept);
    ASSERT_TRUE(world->LoadScene("drop"));
    ASSERT_TRUE(keptRef);
    float y0 = kept->transform()->position().y;
    float vy0 = kept->GetComponent<Rigidbody>()->velocity().y;
    // Ten frames are 0.2 s, so the ball had reached about -1.96 m/s. A body put into the new world
    // from rest would be at or near zero.
    EXPECT_LT(vy0, -1.0f) << "it keeps its speed";
    world->Frames(5);
    EXPECT_LT(kept->transform()->position().y, y0 - 0.1f) << "and keeps falling in the kept scene's world";
    // The new scene's ball is simulated in the new world, from rest.
    std::vector<GameObject*> balls;
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) balls.push_back(rb->gameObject());
    // One is the kept ball and the other the one the scene has just loaded, so the load neither
    // replaced the first nor skipped the second.
    EXPECT_EQ(balls.size(), 2u);
    world->Frames(100);
    EXPECT_EQ(world->log().CountLevel(LogLevel::Error), 0);
}

// Goes through the class registry by name, using Value arguments, instead of calling the C++
// members. No frame runs in this test, so gravity cannot change the velocities between a call and
// its check.
TEST_F(Contacts, RegistryReachesStaticsAndFields) {
    Floor(0);
    const ClassInfo* physics = Registry::Get().FindClass("Physics");
    ASSERT_NE(physics, nullptr);
    const MethodInfo* ray = physics->FindStaticMethod("Raycast");
    ASSERT_NE(ray, nullptr);
    Value result;
    std::string err;
    Value args[] = {Value(Vector3(0, 5, 0)), Value(Vector3(0, -1, 0))};  // no distance, no mask
    // Statics are invoked on an empty Instance. The arguments left out must be filled in with
    // defaults, and failure is reported through the return value and err.
    ASSERT_TRUE(ray->invoke(Instance(), args, result, err)) << err;
    EXPECT_TRUE(result.asBool());
    Value g[] = {Value(Vector3(0, -3, 0))};
    ASSERT_TRUE(physics->FindStaticMethod("SetGravity")->invoke(Instance(), g, result, err)) << err;
    EXPECT_EQ(Physics::gravity(), Vector3(0, -3, 0));

    Rigidbody* ball = Ball("Ball", Vector3(0, 2, 0));
    const ClassInfo* rb = Registry::Get().FindClass("Rigidbody");
    // Enum values are given by name as strings, here for a field and below for a method argument.
    ASSERT_TRUE(rb->FindField("constraints")->set(Instance(ball), Value("FreezeRotation"), err)) << err;
    EXPECT_EQ(ball->constraints, RigidbodyConstraints::FreezeRotation);
    ASSERT_TRUE(rb->FindField("velocity")->set(Instance(ball), Value(Vector3(1, 0, 0)), err)) << err;
    EXPECT_EQ(ball->velocity(), Vector3(1, 0, 0));
    // VelocityChange adds the vector straight to the velocity whatever the mass, so y becomes 6 at
    // once, without a step.
    Value force[] = {Value(Vector3(0, 6, 0)), Value("VelocityChange")};
    ASSERT_TRUE(CallMethod(ball, "AddForce", force, nullptr, err)) << err;
    EXPECT_NEAR(ball->velocity().y, 6, 1e-6f);
}

TEST_F(Contacts, BrokenMaterialFileIsReportedWithItsName) {
    auto m = Resources::Load<PhysicMaterial>("materials/broken");
    // A broken file yields null instead of a half-filled material. The log must name the file with
    // its extension, although the load path has none.
    EXPECT_EQ(m, nullptr);
    EXPECT_TRUE(world->log().Contains("broken.physicmat"));
}

TEST_F(Contacts, CombineModesTable) {
    using C = PhysicMaterialCombine;
    // Holds the value and mode of each side and the expected result. When the modes differ the
    // stronger one decides for both: Average is weakest, then Minimum, Multiply and Maximum. For
    // example, Multiply against Minimum gives 0.5 * 0.6 = 0.3, not 0.5.
    struct Case { float a; C ma; float b; C mb; float want; };
    const Case cases[] = {
        {0.2f, C::Average, 0.6f, C::Average, 0.4f},
        {0.2f, C::Minimum, 0.6f, C::Average, 0.2f},
        {0.2f, C::Average, 0.6f, C::Maximum, 0.6f},
        {0.5f, C::Multiply, 0.6f, C::Minimum, 0.3f},  // Multiply outranks Minimum
        {0.5f, C::Multiply, 0.6f, C::Maximum, 0.6f},  // Maximum outranks everything
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PhysicMaterial::Combine(c.a, c.ma, c.b, c.mb), c.want);
        // Swaps the sides, since the result must not depend on which collider of a pair comes
        // first.
        EXPECT_FLOAT_EQ(PhysicMaterial::Combine(c.b, c.mb, c.a, c.ma), c.want) << "symmetric";
    }
}

TEST_F(Contacts, EachShapeRestsOnTheFloorAtItsHalfHeight) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> add;
        float restY;
    };
    // The eight corners of a cube with 0.4 m edges. The hull case below captures this by
    // reference, so it has to be declared before the table and outlive it.
    const std::vector<Vector3> cube = {{-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {-0.2f, 0.2f, -0.2f}, {0.2f, 0.2f, -0.2f},
                                       {-0.2f, -0.2f, 0.2f},  {0.2f, -0.2f, 0.2f},  {-0.2f, 0.2f, 0.2f},  {0.2f, 0.2f, 0.2f}};
    const Case cases[] = {
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.12f); }, 0.12f},
        {"box", [](GameObject* g) { g->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.3f, 0.5f)); }, 0.15f},
        {"lying capsule",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             // Direction 0 lays the capsule along x, so it rests on its radius of 0.2 and not on
             // half its height, 0.5.
             c->SetDirection(0);
             c->SetRadius(0.2f);
             c->SetHeight(1.0f);
         },
         0.2f},
        {"convex hull",
         [&](GameObject* g) {
             auto* m = g->AddComponent<MeshCollider>();
             m->SetConvex(true);
             // No indices are passed: the hull is formed from the corner points alone.
             m->SetMesh(cube, {});
         },
         0.2f},
        {"scaled sphere",
         [](GameObject* g) {
             // The scale multiplies the collider's radius: 2 * 0.1 = 0.2.
             g->transform()->SetLocalScale(Vector3(2, 2, 2));
             g->AddComponent<SphereCollider>()->SetRadius(0.1f);
         },
         0.2f},
    };
    for (const Case& c : cases) {
        MakeWorld();
        Floor(0);
        GameObject* go = GameObject::Create(c.name);
        go->transform()->SetPosition(Vector3(0, 1, 0));
        c.add(go);
        auto* rb = go->AddComponent<Rigidbody>();
        // Waits for sleep, not for a fixed number of frames, because the shapes take different
        // times to settle. After 1000 frames the test gives up and names the shape.
        ASSERT_TRUE(world->RunUntil([&] { return rb->IsSleeping(); }, 1000)) << c.name;
        EXPECT_NEAR(go->transform()->position().y, c.restY, 0.01f) << c.name;
    }
}

TEST_F(Contacts, StaticTriangleMeshHoldsABall) {
    GameObject* ground = GameObject::Create("Ground");
    // The corner order makes both triangles face up: for 0, 2, 1 the cross product of the edges
    // (4, 0, 4) and (4, 0, 0) is (0, 16, 0), towards the ball.
    auto* mesh = ground->AddComponent<MeshCollider>();
    // Two triangles making a 4 m square at y = 0.5.
    mesh->SetMesh({{-2, 0.5f, -2}, {2, 0.5f, -2}, {2, 0.5f, 2}, {-2, 0.5f, 2}}, {0, 2, 1, 0, 3, 2});
    Rigidbody* ball = Ball("Ball", Vector3(0.3f, 1.5f, -0.2f));
    Record(ball->gameObject());
    ASSERT_TRUE(world->RunUntil([&] { return ball->IsSleeping(); }, 1000));
    // The mesh height of 0.5 plus the radius of 0.12.
    EXPECT_NEAR(ball->transform()->position().y, 0.62f, 0.01f);
    EXPECT_EQ(Count("Ball:CollisionEnter:Ground"), 1);
    RaycastHit hit;
    // At x = 1, z = 1 the ray meets the diagonal edge shared by the two triangles, so it also
    // shows that there is no gap between them.
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 3, 1), Vector3::down(), hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

TEST_F(Contacts, DeactivatedBodyLeavesAndReturnsAtRest) {
    Floor(0);
    Rigidbody* ball = Ball("Ball", Vector3(0, 3, 0));
    // Gives the ball some falling speed, so that the zero velocity expected after its return means
    // something.
    world->Frames(10);
    ball->gameObject()->SetActive(false);
    Vector3 p = ball->transform()->position();
    world->Frames(20);
    EXPECT_EQ(ball->transform()->position(), p) << "an inactive body does not move";
    RaycastHit hit;
    // The ray starts 1 m above the ball and is 1.5 m long. It would hit the ball if that were
    // still in the world, but ends well above the floor.
    EXPECT_FALSE(Physics::Raycast(p + Vector3(0, 1, 0), Vector3::down(), hit, 1.5f));
    ball->transform()->SetPosition(Vector3(0, 1, 0));
    ball->gameObject()->SetActive(true);
    // Checked before a frame runs, as gravity would add speed in the very first step.
    EXPECT_EQ(ball->velocity(), Vector3::zero());
    world->Frame();
    EXPECT_LT(ball->transform()->position().y, 1.0f);
}

}  // namespace
}  // namespace physics_test

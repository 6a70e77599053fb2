/*
 * Gives each test a fresh world and turns physics callbacks into text that can be counted and put
 * in order. SetUp calls MakeWorld, which a test may call again to start over; the builders then
 * create their objects without naming a world, so one must exist first. Record attaches a Recorder
 * that appends to the fixture's one events list, so callbacks from several objects form a single
 * sequence for Count, IndexOf and LastIndexOf to search.
 */
#pragma once
// Shared set-up of the physics tests: a headless world stepping exactly one fixed step per
// frame, and small builders for floors, balls and zones.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/cloth.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

constexpr float kDt = 0.02f;  // the default fixed step

// The friction argument sets dynamicFriction alone; fields not assigned here keep the defaults of
// PhysicMaterial.
inline std::shared_ptr<PhysicMaterial> Material(float bounciness, PhysicMaterialCombine bounce = PhysicMaterialCombine::Average,
                                                float friction = 0.6f) {
    auto m = std::make_shared<PhysicMaterial>();
    m->bounciness = bounciness;
    m->bounceCombine = bounce;
    m->dynamicFriction = friction;
    return m;
}

// Writes every physics callback it receives as "object:Hook:other".
class Recorder : public Component {
public:
    std::vector<std::string>* out = nullptr;
    // Filled on enter and exit, in order of arrival; a stay leaves only its text.
    std::vector<Collision> collisions;
    // A ball entering the ground gives "Ball:CollisionEnter:Ground". The out pointer must be set
    // before the first callback, which Record does.
    void Note(const char* hook, const std::string& other) { out->push_back(name() + ":" + hook + ":" + other); }
    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o.name()); }
    void OnTriggerStay(Collider& o) override { Note("TriggerStay", o.name()); }
    void OnTriggerExit(Collider& o) override { Note("TriggerExit", o.name()); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", c.collider->name()); collisions.push_back(c); }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c.collider->name()); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.collider->name()); collisions.push_back(c); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(); }
    void MakeWorld(engine::testing::WorldOptions options = {}) {
        // Destroys the old world before the new one is constructed; assignment alone would let
        // both exist at once. The events list is not cleared here.
        world.reset();
        options.frameDelta = 0.02;  // one fixed step per frame (exactly the double fixedDeltaTime)
        // A content path given by the caller is kept, whereas frameDelta is always overwritten.
        if (options.content.empty()) options.content = std::string(SWISH_FIXTURES_DIR) + "/physics/content";
        world = std::make_unique<engine::testing::World>(options);
        InstallPhysicsModule();
    }

    GameObject* Floor(float topY = 0, std::shared_ptr<PhysicMaterial> m = nullptr) {
        GameObject* go = GameObject::Create("Floor");
        // The box is 1 thick, so its centre lies half a unit below the surface: topY 0 spans y
        // from -1 to 0.
        go->transform()->SetPosition(Vector3(0, topY - 0.5f, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vector3(40, 1, 40));
        box->SetMaterial(std::move(m));
        return go;
    }

    // The position is the centre of the sphere, so a ball of radius 0.12 touches a floor at 0 when
    // y is 0.12.
    Rigidbody* Ball(const std::string& name, Vector3 pos, float radius = 0.12f, float mass = 0.6f,
                    std::shared_ptr<PhysicMaterial> m = nullptr) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        auto* s = go->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetMaterial(std::move(m));
        return rb;
    }

    GameObject* Zone(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }

    Recorder* Record(GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->out = &events;
        return r;
    }

    int Count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e ? 1 : 0;
        return n;
    }
    // Gives -1 when the event is absent, so a bare "a before b" comparison also holds if a never
    // happened.
    int IndexOf(const std::string& e) const {
        for (std::size_t i = 0; i < events.size(); ++i)
            if (events[i] == e) return static_cast<int>(i);
        return -1;
    }
    int LastIndexOf(const std::string& e) const {
        // The signed index lets the loop end below zero, also for an empty list, where an unsigned
        // one would wrap.
        for (int i = static_cast<int>(events.size()) - 1; i >= 0; --i)
            if (events[static_cast<std::size_t>(i)] == e) return i;
        return -1;
    }

    std::unique_ptr<engine::testing::World> world;
    std::vector<std::string> events;
};

}  // namespace physics_test

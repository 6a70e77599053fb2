// The court's looks that run headless: the net swings out of a ball dropping through it and
// settles, the shadow stays flat under its ball and fades with height, and the hold meter's mark
// spans the part of the gauge that only a perfect aim fills.
#include "tests/game/game_fixture.h"

#include "src/game/court_visuals.h"

#include "engine/physics/cloth.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/line_renderer.h"
#include "engine/view/material.h"
#include "engine/view/renderer.h"

namespace game_test {

class CourtLooks : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt();
        net = ring->transform()->Find("NetLines")->gameObject()->GetComponent<BasketNet>();
        ASSERT_NE(net, nullptr);
    }
    // The biggest distance of any knot from its place at rest.
    float Displacement() const {
        float most = 0;
        for (int r = 0; r < net->rows; ++r)
            for (int c = 0; c < net->columns(); ++c) most = std::max(most, (net->KnotPosition(r, c) - rest[r * net->columns() + c]).magnitude());
        return most;
    }
    // Every strand's points lie exactly on its knots: strand j of the first family runs one
    // column over per row from column 2j, of the second one column back.
    void ExpectStrandsOnTheKnots(int frame) const {
        const int n = net->columns();
        for (int family = 0; family < 2; ++family)
            for (int j = 0; j < net->strands; ++j) {
                const std::string name = std::string(family == 0 ? "StrandA_" : "StrandB_") + std::to_string(j);
                auto* line = net->transform()->Find(name)->gameObject()->GetComponent<engine::LineRenderer>();
                ASSERT_EQ(line->positionCount(), net->rows);
                for (int r = 0; r < net->rows; ++r) {
                    const int c = ((2 * j + (family == 0 ? r : -r)) % n + n) % n;
                    ASSERT_EQ(line->GetPosition(r), net->KnotPosition(r, c)) << name << " row " << r << ", frame " << frame;
                }
            }
    }
    BasketNet* net = nullptr;
    std::vector<Vector3> rest;
};

TEST_F(CourtLooks, TheNetSwingsOutOfABallDroppingThroughItAndSettles) {
    for (int r = 0; r < net->rows; ++r)
        for (int c = 0; c < net->columns(); ++c) rest.push_back(net->KnotPosition(r, c));
    // Strands hang from the rim, two diagonal families of a diamond mesh.
    auto* strand = net->transform()->Find("StrandA_0")->gameObject()->GetComponent<engine::LineRenderer>();
    ASSERT_NE(strand, nullptr);
    EXPECT_EQ(strand->positionCount(), net->rows);
    EXPECT_NEAR(strand->GetPosition(0).y, 0, 1e-5);
    EXPECT_NEAR(strand->GetPosition(net->rows - 1).y, -net->length, 1e-5);

    // A ball the net does not know of (not in its cloth's list) passes without a swing.
    Ball* stranger = Launch(ringPos() + Vector3(0, 0.5f, 0), {0, -2, 0});
    world->Frames(40);
    EXPECT_EQ(Displacement(), 0);
    EXPECT_FALSE(net->swinging());
    stranger->gameObject()->SetActive(false);

    // A ball in the cloth's list, as the thrower gives it: the knots clear it on its way down.
    Ball* ball = Launch(ringPos() + Vector3(0, 0.4f, 0), {0, -2, 0});
    auto* collider = ball->GetComponent<engine::SphereCollider>();
    net->cloth->sphereColliders = {{collider, nullptr}};
    const float ballRadius = 0.12f;
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        world->Frame();
        widest = std::max(widest, Displacement());
        const Vector3 b = net->transform()->InverseTransformPoint(ball->transform()->position());
        for (int r = 1; r < net->rows; ++r)
            for (int c = 0; c < net->columns(); ++c) {
                EXPECT_GE((net->KnotPosition(r, c) - b).magnitude(), ballRadius - 1e-3f) << "knot inside the ball, frame " << i;
                // Pushed across only: a row keeps its height to the bit.
                EXPECT_EQ(net->KnotPosition(r, c).y, rest[r * net->columns() + c].y) << "row " << r << ", frame " << i;
            }
        ExpectStrandsOnTheKnots(i);
    }
    EXPECT_TRUE(net->swinging() || widest > 0);
    EXPECT_GT(widest, 0.01f) << "the net moved";
    // Gone through: the knots spring back and the net hangs still again.
    ball->gameObject()->SetActive(false);
    int frame = 40;
    ASSERT_TRUE(world->RunUntil([&] {
        ExpectStrandsOnTheKnots(frame++);
        return !net->swinging();
    }, 300));
    EXPECT_EQ(Displacement(), 0) << "settled exactly at rest";
    ExpectStrandsOnTheKnots(frame);
}

// The net goes by the ball's sphere, wherever that sits on its object and however its parents
// scale it: a sphere off its object's centre, grown by a scaled parent, or passing near the
// rim, moved down through the ring, pushes the knots out of the sphere.
TEST_F(CourtLooks, TheNetClearsTheBallsSphereWhereverItSitsOnItsObject) {
    struct Case {
        const char* name;
        Vector3 centre;  // the collider's centre on the ball, metres
        float parentScale;
        float across;  // metres off the ring's axis
    };
    for (Case c : {Case{"off its centre", Vector3(0.9f, 0.5f, 0), 1, 0}, Case{"scaled parent", Vector3::zero(), 1.6f, 0},
                   Case{"near the rim", Vector3::zero(), 1, 0.13f}}) {
        engine::GameObject* holder = engine::GameObject::Create("Holder");
        holder->transform()->SetLocalScale(Vector3(c.parentScale, c.parentScale, c.parentScale));
        Ball* ball = Launch(ringPos() + Vector3(0, 0.5f, 0), {0, 0, 0});
        ball->thisRigidbody->isKinematic = true;
        ball->transform()->SetParent(holder->transform(), true);
        auto* collider = ball->GetComponent<engine::SphereCollider>();
        const float scale = ball->transform()->lossyScale().x;  // uniform
        collider->SetCenter(c.centre / scale);
        net->cloth->sphereColliders = {{collider, nullptr}};
        const float radius = collider->radius() * scale;
        float widest = 0;
        for (int i = 0; i < 30; ++i) {
            const Vector3 sphere = ringPos() + Vector3(c.across, 0.3f - 0.025f * i, 0);
            ball->transform()->SetPosition(sphere - c.centre);
            world->Frame();
            const Vector3 b = net->transform()->InverseTransformPoint(sphere);
            for (int r = 1; r < net->rows; ++r)
                for (int k = 0; k < net->columns(); ++k) {
                    const Vector3 knot = net->KnotPosition(r, k);
                    widest = std::max(widest, (knot - net->KnotPosition(0, k)).magnitude());
                    if (std::abs(knot.y - b.y) < radius - 1e-3f) {
                        EXPECT_GE(Vector3(knot.x - b.x, 0, knot.z - b.z).magnitude(), std::sqrt(radius * radius - (knot.y - b.y) * (knot.y - b.y)))
                            << c.name << ": knot inside the sphere, frame " << i;
                    }
                }
        }
        EXPECT_TRUE(net->swinging()) << c.name;
        ball->gameObject()->SetActive(false);
        world->RunUntil([&] { return !net->swinging(); }, 400);
        engine::Destroy(holder);
        world->Frame();
    }
}

TEST_F(CourtLooks, TheShadowLiesFlatUnderItsBallGrowsAndFadesWithHeight) {
    float lastAcross = 0, lastAlpha = 1;
    for (float h : {0.12f, 1.0f, 3.0f}) {
        Ball* ball = Launch(Vector3(3, h, 1.5f), {0, 0, 0});
        ball->thisRigidbody->isKinematic = true;  // held where it is
        ball->transform()->SetRotation(engine::Quaternion::Euler(30, 40, 50));
        world->Frame();
        engine::Transform* shadow = ball->transform()->Find("Shadow");
        ASSERT_NE(shadow, nullptr);
        Vector3 p = shadow->position();
        EXPECT_NEAR(p.x, 3, 1e-4) << h;
        EXPECT_NEAR(p.z, 1.5f, 1e-4) << h;
        EXPECT_NEAR(p.y, 0.006f, 1e-4) << h;
        EXPECT_NEAR((shadow->rotation() * Vector3::up()).y, 1, 1e-4) << h << ": flat whatever the ball's spin";
        float across = shadow->lossyScale().x * 10;  // a 10 m plane scaled to the disc
        float alpha = shadow->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial()->color.a;
        EXPECT_GT(across, lastAcross) << h;
        EXPECT_LT(alpha, lastAlpha) << h;
        lastAcross = across, lastAlpha = alpha;
        ball->gameObject()->SetActive(false);
    }
    EXPECT_NEAR(lastAcross, 0.32f * (1 + 0.35f * 3), 1e-3);

    // Still frames keep the shadow where it is; a move of the ball, of the shadow or a setting
    // changed in between places it again.
    Ball* ball = Launch(Vector3(2, 1, 1), {0, 0, 0});
    ball->thisRigidbody->isKinematic = true;
    world->Frames(3);
    engine::Transform* shadow = ball->transform()->Find("Shadow");
    auto* disc = shadow->gameObject()->GetComponent<BlobShadow>();
    auto alpha = [&] { return shadow->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial()->color.a; };
    const float still = alpha();
    ball->transform()->SetPosition(Vector3(-1, 2, 0.5f));
    world->Frame();
    EXPECT_NEAR(shadow->position().x, -1, 1e-4);
    EXPECT_NEAR(shadow->position().z, 0.5f, 1e-4);
    EXPECT_LT(alpha(), still) << "higher, fainter";
    shadow->SetPosition(Vector3(5, 5, 5));
    world->Frame();
    EXPECT_NEAR(shadow->position().y, 0.006f, 1e-4);
    disc->opacity = disc->minOpacity;
    world->Frame();
    EXPECT_NEAR(alpha(), disc->minOpacity, 1e-6);
    // A target other than its parent is followed too.
    engine::GameObject* other = engine::GameObject::Create("Other");
    disc->target = other;
    world->Frame();
    other->transform()->SetPosition(Vector3(4, 0, -2));
    world->Frame();
    EXPECT_NEAR(shadow->position().x, 4, 1e-4);
    EXPECT_NEAR(shadow->position().z, -2, 1e-4);
    // A material given to the disc's renderer is shared: the fade goes to a copy of its own.
    auto* renderer = shadow->gameObject()->GetComponent<engine::Renderer>();
    std::shared_ptr<engine::Material> shared = engine::Material::Create("Shared");
    shared->color.a = 1;
    renderer->SetSharedMaterial(shared);
    other->transform()->SetPosition(Vector3(4, 2, -2));
    world->Frame();
    EXPECT_EQ(shared->color.a, 1) << "the shared material keeps its alpha";
    EXPECT_NE(renderer->sharedMaterial(), shared);
    EXPECT_EQ(renderer->sharedMaterial()->name, "Shared (Instance)");
    EXPECT_NEAR(alpha(), std::max(disc->minOpacity, disc->opacity - disc->fadePerMetre * 2), 1e-6);
}

// Unread, a shadow holds its placement back; whenever it is read, even after its ball moved on,
// it reads to the bit as a shadow written in every late update (one whose transform someone else
// watches cannot hold back).
TEST_F(CourtLooks, AShadowNobodyLooksAtReadsAsOneWrittenEveryFrame) {
    Ball* held = Launch(Vector3(2, 1, 1), {0, 0, 0});
    Ball* written = Launch(Vector3(2, 1, 1), {0, 0, 0});
    engine::Transform* heldShadow = held->transform()->Find("Shadow");
    engine::Transform* writtenShadow = written->transform()->Find("Shadow");
    struct Busy : engine::TransformWatcher {
        void OnLocalWritten(engine::Transform&) override {}
    } busy;
    ASSERT_TRUE(writtenShadow->Watch(&busy));
    auto pose = [&](int i) {
        for (Ball* b : {held, written}) {
            b->thisRigidbody->isKinematic = true;
            b->transform()->SetPosition(Vector3(2 + 0.03f * i, 1 + 0.5f * std::sin(0.2f * i), 1 - 0.02f * i));
            b->transform()->SetRotation(engine::Quaternion::Euler(7.f * i, 11.f * i, 3.f * i));
            if (i == 20) b->transform()->SetLocalScale(Vector3(1.1f, 0.9f, 1.2f));
        }
    };
    auto alpha = [](engine::Transform* t) { return t->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial()->color.a; };
    int heldBack = 0;
    for (int i = 0; i < 40; ++i) {
        pose(i);
        world->Frame();
        EXPECT_EQ(alpha(heldShadow), alpha(writtenShadow)) << i;
        if (i % 4 != 3) continue;
        heldBack += heldShadow->deferred();
        if (i % 8 == 7) pose(i + 100);  // moved on before anyone looked
        const engine::Quaternion a = heldShadow->localRotation(), b = writtenShadow->localRotation();
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << i;
        EXPECT_EQ(heldShadow->localPosition(), writtenShadow->localPosition()) << i;
        EXPECT_EQ(heldShadow->localScale(), writtenShadow->localScale()) << i;
        EXPECT_FALSE(heldShadow->deferred()) << "written once read";
    }
    EXPECT_EQ(heldBack, 10) << "held back in every frame nobody read it";
    world->Frame();
    EXPECT_NEAR(heldShadow->position().y, 0.006f, 1e-4) << "on the floor again after a late update";
    writtenShadow->Unwatch(&busy);
}

TEST_F(CourtLooks, TheMeterMarkSpansThePerfectPartOfTheGaugeForTheDistance) {
    Shooter* s = shooter();
    auto* hold = s->aimMeter->GetComponent<AimMeterHold>();
    engine::RectTransform* mark = hold->mark->rectTransform();
    struct Case {
        float distance, window;
    };
    for (Case c : {Case{5, 0.05f}, Case{10, 0.038f}, Case{25, 0.01f}}) {
        hold->OnStartAim(Vector3(c.distance, 1, 0));
        EXPECT_NEAR(mark->anchorMin().y, 1 - c.window, 1e-5) << c.distance;
        EXPECT_NEAR(mark->anchorMax().y, 1, 1e-5) << c.distance;
        EXPECT_EQ(mark->offsetMin(), engine::Vector2(0, 0));
        EXPECT_EQ(mark->offsetMax(), engine::Vector2(0, 0));
        // A fill inside the mark is a perfect aim, one just below it is not.
        hold->error = c.window * 0.99f;
        EXPECT_TRUE(s->aimMeter->isPerfect(hold->error));
        EXPECT_GE(1 - std::abs(hold->error), mark->anchorMin().y);
        hold->error = c.window * 1.01f;
        EXPECT_FALSE(s->aimMeter->isPerfect(hold->error));
        EXPECT_LT(1 - std::abs(hold->error), mark->anchorMin().y);
    }
}

}  // namespace game_test

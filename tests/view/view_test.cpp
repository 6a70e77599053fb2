/*
 * Checks cameras, render settings, materials, meshes, sprites, particles, trails and gradients by
 * the numbers they give. The fixture builds a World over the view fixtures, installs the view
 * module and sets a 1080 x 1920 screen, on which the pixel values rest. Tests create components in
 * code or load them from scenes and resources, and those that depend on time step the world before
 * reading state. Particle bookkeeping is compared with a plainer twin: a system read every frame,
 * and a list in which each particle counts down alone.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"
#include "engine/view/particle_system.h"
#include "engine/view/register.h"
#include "engine/view/render_settings.h"
#include "engine/view/screen.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <tuple>

namespace engine {
namespace {

class ViewTest : public ::testing::Test {
protected:
    // A member, so it is built before SetUp runs; gtest makes a new fixture object, and with it a
    // new world, for each test.
    testing::World world{{.content = SWISH_FIXTURES_DIR "/view"}};
    void SetUp() override {
        InstallViewModule();
        Screen::SetResolution(1080, 1920);
    }
    // The camera stands off the origin and is turned about two axes, so swapped axes or a wrong
    // sign can't cancel out. Both the field of view and the orthographic size are set; the flag
    // decides which projection applies.
    Camera* MakeCamera(bool ortho) {
        GameObject* go = GameObject::Create("Cam");
        go->transform()->SetPosition({1, 3, -8});
        go->transform()->SetRotation(Quaternion::Euler(12, 20, 0));
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = ortho;
        cam->fieldOfView = 50;
        cam->orthographicSize = 6;
        return cam;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ViewTest, CameraProjectsCentreAndDepthForBothProjections) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera(ortho);
        Vector3 ahead = cam->transform()->position() + cam->transform()->forward() * 7;
        // z is the distance along the view direction in world units, not a 0..1 depth: a point 7
        // ahead gives 7 in both projections, at half of 1080 x 1920.
        ExpectNear(cam->WorldToScreenPoint(ahead), {540, 960, 7}, 1e-2f);
        ExpectNear(cam->WorldToViewportPoint(ahead), {0.5f, 0.5f, 7}, 1e-4f);
        // Up in the camera's frame lands above the centre on the screen.
        EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->up()).y, 960);
        EXPECT_GT(cam->WorldToScreenPoint(ahead + cam->transform()->right()).x, 540);
    }
}

TEST_F(ViewTest, WorldToScreenAndScreenPointToRayRoundTrip) {
    const Vector3 points[] = {{0, 0, 0}, {2.5f, 1, 3}, {-3, 4, 10}, {1, 3.2f, -5}};
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho);
        for (const Vector3& p : points) {
            SCOPED_TRACE(::testing::Message() << (ortho ? "ortho " : "persp ") << p.x << "," << p.y << "," << p.z);
            Vector3 s = cam->WorldToScreenPoint(p);
            // The point must lie in front of the camera, as s.z goes back into ScreenToWorldPoint
            // as the depth.
            ASSERT_GT(s.z, 0);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
            Ray ray = cam->ScreenPointToRay(s);
            // The ray starts on the near plane and passes through the point.
            EXPECT_NEAR(cam->WorldToViewportPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
            Vector3 toPoint = p - ray.origin;
            // The length of toPoint along the ray, given a unit direction. GetPoint(along) is then
            // the ray's nearest point to p, and equals p only if the ray passes through it.
            float along = Vector3::Dot(toPoint, ray.direction);
            ExpectNear(ray.GetPoint(along), p, 2e-3f);
            Vector3 vp = cam->ScreenToViewportPoint(s);
            EXPECT_NEAR(vp.x, s.x / 1080, 1e-6f);
            EXPECT_NEAR(vp.y, s.y / 1920, 1e-6f);
        }
        // Orthographic rays are parallel, so even a pixel near the corner looks straight along the
        // camera's forward axis.
        if (ortho) ExpectNear(cam->ScreenPointToRay({10, 20, 0}).direction, cam->transform()->forward(), 1e-5f);
    }
}

TEST_F(ViewTest, AspectFollowsTheScreen) {
    Camera* cam = MakeCamera(false);
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.f / 1920.f);
    Screen::SetResolution(1920, 1080);
    // The same camera gives the new ratio at once, with no frame run in between.
    EXPECT_FLOAT_EQ(cam->aspect(), 1920.f / 1080.f);
    Screen::SetResolution(1080, 1920);
}

TEST_F(ViewTest, SceneFileSetsRenderSettingsAndMainCameraByTag) {
    ASSERT_TRUE(world.LoadScene("court"));
    EXPECT_EQ(world.log().Count("Error"), 0) << ::testing::PrintToString(world.log().Lines());
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::Current().fogEndDistance, 60);
    EXPECT_NEAR(RenderSettings::fogColor().b, 0.6f, 1e-3f);
    ASSERT_TRUE(RenderSettings::skybox());
    EXPECT_EQ(RenderSettings::skybox()->shader, "Skybox/Procedural");
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
    // With the camera that was found switched off, main() must return null and not a disabled
    // camera.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(ViewTest, MaterialInstanceLeavesTheSharedAssetAlone) {
    ASSERT_TRUE(world.LoadScene("court"));
    auto* a = GameObject::Find("Floor")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->primitive, PrimitiveType::Plane);
    auto shared = a->sharedMaterial();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->mainTexture, "textures/wood");
    // Loading the path again gives the same object the renderer holds, so a change to it would
    // reach every user of the asset.
    EXPECT_EQ(shared, Resources::Load<Material>("materials/court"));

    GameObject* other = GameObject::Create("Wall");
    auto* b = other->AddComponent<MeshRenderer>();
    b->SetSharedMaterial(shared);

    // The first call copies the shared material and puts the copy in the renderer's slot. From
    // then on sharedMaterial() returns the copy too, while b keeps the asset it was given earlier.
    auto own = a->material();
    own->color = Color::red();
    EXPECT_EQ(a->material(), own);  // made once
    EXPECT_TRUE(own->isInstance);
    EXPECT_EQ(own->name, "court (Instance)");
    EXPECT_NE(shared->color, Color::red());
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_EQ(a->sharedMaterial(), own);  // the copy replaced the slot

    // Swapping the shared asset back and asking for a copy each time (what a per-frame recolour
    // does) leaves the renderer tracking only the copies still alive.
    for (int i = 0; i < 1000; ++i) {
        a->SetSharedMaterial(shared);
        a->material()->color = Color::blue();
    }
    // Two copies can still be alive: the first, held by own, and the one made in the last pass.
    // The 999 between them lost their last holder when the slot was set back.
    EXPECT_LE(a->ownCopyCount(), 2u);
}

// A mesh of two parts, one a material slot and a bone each: the second part was bound 2 m up.
// Its vertices follow their bone: bone matrix times bind pose; without that bone, the anchor.
TEST_F(ViewTest, ASkinnedMeshsPartsFollowTheirBones) {
    auto arm = Resources::Load<Mesh>("meshes/skinned_arm");
    ASSERT_TRUE(arm) << world.log().Text();
    EXPECT_EQ(arm->subMeshCount(), 2);
    // Indices count through the whole mesh's vertices and don't restart for each submesh. A slot
    // past the last one gives an empty list.
    EXPECT_EQ(arm->SubMeshTriangles(1), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(arm->triangles.size(), 6u) << "every submesh's triangles, in slot order";
    EXPECT_TRUE(arm->SubMeshTriangles(2).empty());

    GameObject* root = GameObject::Create("Figure");
    root->transform()->SetPosition({10, 0, 0});
    GameObject* elbow = GameObject::Create("Elbow", root->transform());
    elbow->transform()->SetLocalPosition({0, 2, 0});
    elbow->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    auto* skin = root->AddComponent<SkinnedMeshRenderer>();
    skin->mesh = arm;
    // The position in this list is the bone index that the mesh's vertices and bind poses use, so
    // the order matters.
    skin->bones = {Ref<Transform>(root->transform()), Ref<Transform>(elbow->transform())};
    // Vertex 4, (1, 2, 0) in mesh space, is (1, 0, 0) from the elbow; the elbow turned 90 degrees
    // about z puts it straight up.
    ExpectNear(skin->BoneMatrix(1).MultiplyPoint3x4({1, 2, 0}), {10, 3, 0}, 1e-5f);
    ExpectNear(skin->BoneMatrix(0).MultiplyPoint3x4({1, 0, 0}), {11, 0, 0}, 1e-5f);
    engine::DestroyImmediate(elbow);  // a gone bone: its vertices stay with the anchor
    // With no rootBone set, the anchor is the renderer's own transform. No bind pose applies, so
    // (1, 2, 0) is simply moved by (10, 0, 0).
    ExpectNear(skin->BoneMatrix(1).MultiplyPoint3x4({1, 2, 0}), {11, 2, 0}, 1e-5f);
    GameObject* anchor = GameObject::Create("Anchor");
    anchor->transform()->SetPosition({0, 5, 0});
    skin->rootBone = anchor->transform();
    // Index 7 is beyond the two bones and is treated like a missing bone; the anchor is now
    // rootBone, so the mesh origin lands at (0, 5, 0).
    ExpectNear(skin->BoneMatrix(7).MultiplyPoint3x4({0, 0, 0}), {0, 5, 0}, 1e-5f);

    // A mesh that breaks a rule loads as null, and the log names the field, the entry and the
    // value at fault.
    EXPECT_FALSE(Resources::Load<Mesh>("meshes/bad_bone"));
    EXPECT_TRUE(world.log().Contains("boneIndices[2] = 1 has no bind pose (there are 1)"));
    EXPECT_FALSE(Resources::Load<Mesh>("meshes/bad_both"));
    EXPECT_TRUE(world.log().Contains("give \"triangles\" or \"submeshes\", not both"));
}

TEST_F(ViewTest, MeshAndSpriteResources) {
    auto quad = Resources::Load<Mesh>("meshes/quad");
    ASSERT_TRUE(quad);
    EXPECT_EQ(quad->vertexCount(), 4);
    EXPECT_EQ(quad->triangles.size(), 6u);
    EXPECT_EQ(quad->bounds().size(), Vector3(1, 0, 1));
    EXPECT_FALSE(Resources::Load<Mesh>("meshes/bad_index"));
    EXPECT_TRUE(world.log().Contains("triangles[2] = 3 is outside the 3 vertices"));

    auto dot = Resources::Load<Sprite>("ui/dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size, Vector2(3, 2));
    auto panel = Resources::Load<Sprite>("ui/panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->size, Vector2(64, 32));
    EXPECT_EQ(panel->pivot, Vector2(0, 1));
    EXPECT_EQ(panel->texture.filename(), "dot.png");
}

TEST_F(ViewTest, ParticleCountFollowsRateLifetimeAndMax) {
    GameObject* go = GameObject::Create("Sparks");
    // The object stays inactive while the settings are made, so the play on awake starts with them
    // and the burst at time 0 is not missed.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emissionRate = 30;
    ps->startLifetime = 0.5f;
    ps->duration = 1;
    ps->loop = false;
    ps->bursts = {{0, 5}};
    go->SetActive(true);  // plays on awake
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);  // the burst at 0
    world.Seconds(0.25);
    // 5 + 7.5 = 12.5; the tolerance of 1 lets the half particle fall either way.
    EXPECT_NEAR(ps->particleCount(), 5 + 30 * 0.25, 1);
    world.Seconds(0.5);
    // At 0.75 s the burst is gone, as its particles lived 0.5 s.
    EXPECT_NEAR(ps->particleCount(), 30 * 0.5, 1);  // steady state: rate x lifetime
    world.Seconds(0.8);  // the 1 s cycle ended and the last particles died
    // Now at 1.55 s: emission ended at 1 s, so the last particles died by 1.5 s.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->emissionRateMultiplier = 10;
    ps->maxParticles = 20;
    ps->Play();
    world.Seconds(0.3);
    // 30 x 10 = 300 a second would give 90 in 0.3 s, with none old enough to die, so the cap of 20
    // decides.
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Stop();
    EXPECT_TRUE(ps->isPlaying());  // old particles still alive
    EXPECT_FALSE(ps->isEmitting());
    ps->Clear();
    EXPECT_TRUE(ps->isStopped());
}

// A system nobody reads for a while reads, whenever it is read, exactly as one read every frame:
// through changed settings, bursts, uneven and slowed frames, calls and a switch off and on.
TEST_F(ViewTest, ParticlesReadAlikeWhenReadEveryFrameOrNowAndThen) {
    GameObject* a = GameObject::Create("EveryFrame");
    GameObject* b = GameObject::Create("NowAndThen");
    std::vector<ParticleSystem*> both;
    for (GameObject* go : {a, b}) {
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startLifetime = 0.6f;
        ps->emissionRate = 8;
        ps->emissionRateMultiplier = 10;
        ps->maxParticles = 200;
        ps->duration = 0.7f;
        both.push_back(ps);
        go->SetActive(true);
    }
    // Reading a system is what this test varies, so the second one may go through this lambda only
    // at the chosen frames.
    auto state = [](ParticleSystem* ps) {
        return std::tuple(ps->particleCount(), ps->isPlaying(), ps->isPaused(), ps->isStopped(), ps->isEmitting(), ps->time());
    };
    // What happens to both systems at a frame.
    const std::vector<std::pair<int, std::function<void(ParticleSystem*)>>> events = {
        {40, [](ParticleSystem* p) { p->emissionRateMultiplier = 30; }},
        {45, [](ParticleSystem* p) { p->Play(); }},  // plays on in its loop
        {55, [](ParticleSystem* p) { p->maxParticles = 12; }},
        {70, [](ParticleSystem* p) { p->maxParticles = 200; p->startLifetime = 0.25f; }},
        {90, [](ParticleSystem* p) { p->bursts = {{0.31f, 7}}; }},  // due two frames on, after unread frames
        {130, [](ParticleSystem* p) { p->bursts.clear(); p->simulationSpeed = 0.5f; }},
        {150, [](ParticleSystem* p) { p->Emit(9); p->startLifetime = 0.05f; }},
        {170, [](ParticleSystem* p) { p->loop = false; }},
        {185, [](ParticleSystem* p) { p->Play(); }},  // its cycle ended and its particles died unread
        {260, [](ParticleSystem* p) { p->loop = true; p->Play(); }},
        {280, [](ParticleSystem* p) { p->Pause(); }},
        {290, [](ParticleSystem* p) { p->Play(); }},
        {300, [](ParticleSystem* p) { p->gameObject()->SetActive(false); }},
        {310, [](ParticleSystem* p) { p->emissionEnabled = false; p->gameObject()->SetActive(true); }},
        {330, [](ParticleSystem* p) { p->emissionEnabled = true; p->Stop(); }},
        {340, [](ParticleSystem* p) { p->Play(); p->useUnscaledTime = true; }},
        {380, [](ParticleSystem* p) { p->Clear(); }},
    };
    // Moves forward only, so the events must stay sorted by frame: an entry earlier than the one
    // before it would never match and would hold back all that follow.
    std::size_t next = 0;
    for (int frame = 0; frame < 420; ++frame) {
        // A cycle of 97 frames: 60 of 1/60 s, then 20 longer ones of changing length, then 17 of
        // 1/60 s. Frame 65, for example, lasts 1/45 + 0.002 s.
        world.SetFrameDelta(frame % 97 < 60 ? 1 / 60.0 : frame % 97 < 80 ? 1 / 45.0 + 0.001 * (frame % 7) : 1 / 60.0);
        // Quarter speed for frames 200 to 229 and a full stop for 350 to 359. The systems have
        // used unscaled time since frame 340, so the stop falls in that stretch.
        Time::SetTimeScale(frame >= 200 && frame < 230 ? 0.25f : frame >= 350 && frame < 360 ? 0 : 1);
        // Both systems get an event before the frame runs, so it takes effect in the same step for
        // each.
        for (; next < events.size() && events[next].first == frame; ++next)
            for (ParticleSystem* ps : both) events[next].second(ps);
        world.Frame();
        const auto every = state(both[0]);
        // Reads the second system at frames 5, 28, 51 and so on, and also right before it is
        // switched off at 300 and cleared at 380, when a late catch-up would otherwise go unseen.
        if (frame % 23 == 5 || frame == 299 || frame == 379) {
            EXPECT_EQ(every, state(both[1])) << "frame " << frame;
        }
    }
    Time::SetTimeScale(1);
    EXPECT_EQ(state(both[0]), state(both[1]));
}

// Each particle counted down on its own, as a reference for the runs the system keeps.
struct CountdownEachParticle {
    std::vector<float> lives;
    // A count below zero adds nothing; without the max, the cast would turn -1 into a huge size.
    void Add(float life, int n) { lives.insert(lives.end(), static_cast<std::size_t>(std::max(n, 0)), life); }
    void Step(float dt) {
        // Subtracting step by step keeps the float rounding of a real countdown, which can decide
        // the step a particle dies in. A life of 3e9 never shrinks by 1/60, as floats that large
        // lie 256 apart.
        for (float& l : lives) l -= dt;
        // NaN is not <= 0, so such a particle stays. An infinite step turns an endless life into
        // NaN, which also stays, while finite lives end.
        std::erase_if(lives, [](float l) { return l <= 0; });
    }
};

TEST(ParticleLives, EachParticleDiesInTheStepItsOwnCountdownWouldEnd) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<float(std::mt19937&, int)> life;  // lifetime of the particles born in a step
        std::function<float(std::mt19937&, int)> dt;    // length of a step
    };
    // The inner lambda must copy lo and hi, since it is called after this function has returned.
    auto uniform = [](float lo, float hi) { return [=](std::mt19937& r, int) { return std::uniform_real_distribution<float>(lo, hi)(r); }; };
    auto constant = [](float v) { return [=](std::mt19937&, int) { return v; }; };
    const Case cases[] = {
        {"steady frames", constant(0.6f), constant(1 / 60.f)},
        {"uneven frames", constant(0.6f), uniform(0.001f, 0.05f)},
        {"lifetime changed while others live", uniform(-0.05f, 1.2f), constant(1 / 60.f)},
        {"both changing", uniform(0, 0.4f), uniform(0.001f, 0.05f)},
        {"steady stretches broken by slow motion", [](std::mt19937& r, int) { return r() % 5 ? 0.6f : 0.25f; },
         [](std::mt19937&, int step) { return step % 90 < 60 ? 1 / 60.f : step % 90 < 75 ? 1 / 240.f : 1 / 30.f; }},
        {"one step of another length now and then", constant(0.4f),
         [](std::mt19937& r, int) { return r() % 10 ? 1 / 60.f : 1 / 50.f; }},
        {"lifetimes in steps of a frame",
         [](std::mt19937& r, int) { return static_cast<float>(r() % 40) / 60.f; }, constant(1 / 60.f)},
        {"endless, not a number, too long to shorten",
         [=](std::mt19937& r, int) { const float v[] = {inf, nan, 3e9f, -inf, 0.f, -0.f, 0.5f}; return v[r() % 7]; },
         [=](std::mt19937&, int step) { return step == 250 ? inf : 1 / 60.f; }},
    };
    for (const Case& c : cases) {
        // Each case restarts from the same seed, so its sequence repeats on every run and doesn't
        // depend on the cases before it.
        std::mt19937 rng(7);
        ParticleLives lives;
        CountdownEachParticle reference;
        for (int step = 0; step < 400; ++step) {
            const float dt = c.dt(rng, step);
            // The step comes before the births, so new particles don't age in the step they are
            // born in. Even one with a life of 0 is counted once and goes in the next step.
            lives.Step(dt);
            reference.Step(dt);
            for (int k = static_cast<int>(rng() % 3); k > 0; --k) {
                const float life = c.life(rng, step);
                // From -1 to 2, so empty and negative counts are tried as well.
                const int n = static_cast<int>(rng() % 4) - 1;
                lives.Add(life, n);
                reference.Add(life, n);
            }
            // Stops the whole test at the first difference, since later counts would only carry
            // that difference on.
            ASSERT_EQ(lives.count(), static_cast<int>(reference.lives.size())) << c.name << ", step " << step;
            // Both are emptied partway; the 99 steps left show whether anything from before the
            // clear still affects new particles.
            if (step == 300) {
                lives.Clear();
                reference.lives.clear();
            }
        }
    }
}

TEST_F(ViewTest, TrailDropsPointsOlderThanItsTime) {
    GameObject* go = GameObject::Create("Ball");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.05f;
    for (int i = 0; i < 30; ++i) {
        go->transform()->SetPosition({i * 0.1f, 0, 0});
        world.Frame();
    }
    // Each frame moves 0.1, more than the minimum distance of 0.05, so each adds a point. Six
    // frames fit in 0.1 s, which with the newest point makes 7.
    EXPECT_NEAR(trail->positionCount(), 7, 1);  // 0.1 s at 60 fps
    // The newest point is last: 29 x 0.1 = 2.9.
    EXPECT_FLOAT_EQ(trail->GetPosition(trail->positionCount() - 1).x, 2.9f);
}

TEST(Gradient, EvaluatesPiecewiseLinear) {
    Gradient g;
    g.SetKeys({{Color::black(), 0}, {Color::white(), 0.5f}}, {{1, 0}, {0, 1}});
    Color mid = g.Evaluate(0.25f);
    // Colour and alpha have separate keys. At 0.25 the colour is halfway to its key at 0.5, while
    // alpha has gone a quarter of the way from 1 to 0.
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.75f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.9f).r, 1);
    // The arguments are start time, start value, end time and end value: a quarter of the way from
    // 0 to 4 is 1. Past the last key the end value holds.
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(9), 4);
}

}  // namespace
}  // namespace engine

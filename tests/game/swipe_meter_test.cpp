// The swipe aim meter: stroke length to error, stroke duration to apex factor, stroke bend to side
// error, the landing offset, the drawn stroke, and which events end a stroke.
#include "game_fixture.h"

#include "src/game/aim_meter_swipe.h"
#include "src/game/dunker.h"
#include "src/main/draw_panel.h"
#include "src/main/register.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/testing/input_injector.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"
#include "engine/view/screen.h"

#include <numbers>

namespace game_test {
namespace {

class SwipeMeter : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterMainTypes();
        engine::Screen::SetResolution(1080, 1920);
        input = std::make_unique<engine::testing::InputInjector>();
    }
    void TearDown() override {
        input.reset();
        Dunker::_OnStartAim.Clear();
        Dunker::_OnTouching.Clear();
        Dunker::_OnEndAim.Clear();
        Dunker::_OnFailAim.Clear();
        GameTest::TearDown();
    }

    // A meter with the hold meter's thresholds, a five-colour draw panel and the side comments,
    // its gauge turned by gaugeZ degrees on screen.
    AimMeterSwipe* MakeMeter(float gaugeZ = 0, Shooter* owner = nullptr) {
        GameObject* root = GameObject::Create("AimMeter_Swipe");
        auto* facade = root->AddComponent<AimMeter>();
        facade->commentsErr = {-0.5f, -0.25f, -0.05f, 0.05f, 0.25f, 0.5f, 1};
        GameObject* gauge = GameObject::Create("Gauge", root->transform());
        gauge->transform()->SetEulerAngles(Vector3(0, 0, gaugeZ));
        auto* m = root->AddComponent<AimMeterSwipe>();
        m->meter = gauge;
        m->shooter = owner;
        auto controller = engine::Resources::Load<engine::AnimatorController>("Anim/comment");
        for (auto* side : {&m->commentLeft, &m->commentRight}) {
            GameObject* c = GameObject::Create("Comment", root->transform());
            c->AddComponent<engine::Animator>()->SetController(controller);
            *side = c;
        }
        GameObject* panelObj = GameObject::Create("AimDraw");
        auto* panel = panelObj->AddComponent<DrawPanel>();
        panel->colors = {engine::Color(1, 0, 0, 1), engine::Color(1, 1, 0, 1), engine::Color(0, 1, 0, 1),
                         engine::Color(0, 1, 1, 1), engine::Color(0, 0, 1, 1)};
        GameObject* line = GameObject::Create("Line", panelObj->transform());
        line->AddComponent<engine::LineRenderer>();
        panel->line = line;
        GameObject* camObj = GameObject::Create("UICamera", panelObj->transform());
        camObj->transform()->SetPosition(Vector3(0, 0, -10));
        auto* cam = camObj->AddComponent<engine::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
        panel->uiCamera = cam;
        m->drawCanvas = panel;
        world->Frame();  // Start
        return m;
    }

    // Puts the pointer at p for the next frame and runs it.
    void PointerAt(engine::Vector2 p, bool down = false) {
        if (down) input->TouchDown(0, p);
        else input->TouchMove(0, p);
        world->Frame();
    }

    // A stroke from start through the points, measured each frame, ended; dire is the aim's
    // ball-to-ring vector.
    void Stroke(AimMeterSwipe* m, engine::Vector2 start, const std::vector<engine::Vector2>& points,
                Vector3 dire = Vector3(6, 0, 0), bool end = true) {
        PointerAt(start, true);
        Dunker::_OnStartAim.Raise(dire);
        for (auto p : points) {
            PointerAt(p);
            Dunker::_OnTouching.Raise();
        }
        if (end) Dunker::_OnEndAim.Raise();
        input->TouchUp(0, points.empty() ? start : points.back());
        world->Frame();
    }

    static engine::Vector2 Along(engine::Vector2 start, float deg, float len) {
        float a = deg * engine::Mathf::Deg2Rad;
        return {start.x + len * std::cos(a), start.y + len * std::sin(a)};
    }

    // The trigger waits, or its transition has taken it.
    bool Shown(GameObject* comment) const {
        auto* a = comment->GetComponent<engine::Animator>();
        return a->GetBool("show") || a->GetCurrentAnimatorStateInfo(0).IsName("show");
    }

    std::unique_ptr<engine::testing::InputInjector> input;
};

TEST_F(SwipeMeter, TheLongestProjectionOnTheSwipeDirectionGivesTheError) {
    AimMeterSwipe* m = MakeMeter();
    struct Case {
        float reach;     // pixels up the screen
        float expected;  // error
    };
    for (Case c : {Case{288, -0.5f}, Case{576, 0}, Case{1152, 1}, Case{1500, 1}, Case{0, (1 - 576.f) / 576}}) {
        m->ResetStatus();
        Stroke(m, {540, 300}, {{540, 300 + c.reach / 2}, {540, 300 + c.reach}});
        EXPECT_NEAR(m->Error(), c.expected, 1e-4) << c.reach << " px";
    }
    // Pulling back after a long stroke keeps its error.
    m->ResetStatus();
    Stroke(m, {540, 300}, {{540, 876}, {540, 500}, {540, 320}});
    EXPECT_NEAR(m->Error(), 0, 1e-4);
    // A stroke turned by the gauge: a gauge rotated 90 degrees swipes to the left.
    AimMeterSwipe* turned = MakeMeter(90);
    Stroke(turned, {800, 900}, {{800 - 576, 900}});
    EXPECT_NEAR(turned->swipeAngle, std::numbers::pi_v<float>, 1e-4);
    EXPECT_NEAR(turned->Error(), 0, 1e-3);
}

TEST_F(SwipeMeter, TheStrokeDurationSetsTheApexFactor) {
    AimMeterSwipe* m = MakeMeter();
    AimMeter* f = m->facade();
    for (auto [frames, factor] : {std::pair{6, 1.2f}, std::pair{12, 1.2f}, std::pair{42, 1.f}, std::pair{72, 0.8f},
                                  std::pair{120, 0.8f}}) {
        m->ResetStatus();
        PointerAt({540, 300}, true);
        Dunker::_OnStartAim.Raise(Vector3(6, 0, 0));
        world->Frames(frames);
        Dunker::_OnEndAim.Raise();
        EXPECT_NEAR(m->SwipeTime(), frames / 60.f, 1e-3);
        EXPECT_NEAR(f->heightFactor(), factor, 1e-3) << frames << " frames";
        input->TouchUp(0, {540, 300});
        world->Frame();
    }
}

TEST_F(SwipeMeter, TheMeanBendGivesTheSideErrorDampedBeyondFiveDegrees) {
    EXPECT_FLOAT_EQ(AimMeterSwipe::DampAngle(5), 5);
    EXPECT_FLOAT_EQ(AimMeterSwipe::DampAngle(-3), -3);
    EXPECT_NEAR(AimMeterSwipe::DampAngle(20), 5 * std::pow(4.f, 0.7f), 1e-4);
    EXPECT_NEAR(AimMeterSwipe::DampAngle(20), 13.195f, 1e-3);
    EXPECT_NEAR(AimMeterSwipe::DampAngle(-20), -13.195f, 1e-3);

    // A straight stroke bent 20 degrees counter-clockwise at 6 m: left by 13.195 x 6 x 0.006.
    AimMeterSwipe* m = MakeMeter();
    Stroke(m, {540, 300}, {Along({540, 300}, 110, 300), Along({540, 300}, 110, 600)});
    EXPECT_NEAR(m->sideError, 13.195f * 6 * 0.006f, 1e-3);
    EXPECT_TRUE(Shown(m->commentLeft.get()));
    EXPECT_FALSE(Shown(m->commentRight.get()));

    // A stroke along a gauge tilted 5 degrees (z 355) deviates by nothing, not by -360 degrees.
    AimMeterSwipe* tilted = MakeMeter(-5);
    Stroke(tilted, {540, 300}, {Along({540, 300}, 85, 300), Along({540, 300}, 85, 600)});
    EXPECT_NEAR(tilted->sideError, 0, 1e-3);
    EXPECT_NEAR(tilted->Error(), 600 / 576.f - 1, 1e-3);
}

TEST_F(SwipeMeter, SideCommentsOnlyBeyondFifteenCentimetresAndNoneWhenTheSideIsIgnored) {
    AimMeterSwipe* m = MakeMeter();
    // The bend that gives exactly +-0.15 m at 6 m: a = 0.15 / (6 x 0.006) degrees (below 5).
    for (float side : {0.15f, -0.15f}) {
        m->ResetStatus();
        m->totalSwipeDist = 1;
        m->totalSwipeDistAngle = side / (6 * 0.006f) * engine::Mathf::Deg2Rad;
        m->direVec = Vector3(6, 0, 0);
        m->diffDist = 6;
        m->aiming = true;
        m->OnEndAim();
        EXPECT_NEAR(m->sideError, side, 1e-5);
    }
    world->Frame();
    EXPECT_FALSE(Shown(m->commentLeft.get()));
    EXPECT_FALSE(Shown(m->commentRight.get()));

    m->SetIgnoreSide(true);
    m->ResetStatus();
    Stroke(m, {540, 300}, {Along({540, 300}, 130, 600)});
    EXPECT_EQ(m->sideError, 0);
    EXPECT_EQ(m->ErrorOffset().z, 0);
    EXPECT_FALSE(Shown(m->commentLeft.get()));
}

TEST_F(SwipeMeter, AWrittenSideErrorStandsWhileSkipIsSetAndANullStrokeHasNoSide) {
    AimMeterSwipe* m = MakeMeter();
    Stroke(m, {540, 300}, {Along({540, 300}, 120, 576)});
    ASSERT_GT(m->sideError, 0.15f);
    m->SetSkipCalSideError(true);
    m->SetSideError(-0.4f);
    m->aiming = true;
    m->OnEndAim();
    EXPECT_FLOAT_EQ(m->sideError, -0.4f);
    // The versus agent's side error also reaches the offset: -0.4 m to the left of +x is -z.
    Vector3 off = m->ErrorOffset();
    EXPECT_NEAR(off.z, -0.4f, 1e-5);
    m->SetSkipCalSideError(false);
    m->ErrorOffset();
    EXPECT_GT(m->sideError, 0.15f);
    // Strokes forwards and back that cancel out: no division by zero, no side.
    m->totalSwipeDist = 0;
    m->totalSwipeDistAngle = 3;
    m->calSideError();
    EXPECT_EQ(m->sideError, 0);
}

TEST_F(SwipeMeter, TheOffsetRunsAlongTheAimWithTheForwardFactorJumpingAtEightMetres) {
    EXPECT_FLOAT_EQ(AimMeterSwipe::ForwardFactor(7.999f), 7.999f);
    EXPECT_NEAR(AimMeterSwipe::ForwardFactor(8), 22.627f, 1e-3);

    struct Case {
        Vector3 dire;
        Vector3 fwdAxis, sideAxis;
    };
    for (Case c : {Case{{6, 0, 0}, {1, 0, 0}, {0, 0, 1}}, Case{{0, 2, -4}, {0, 0, -1}, {1, 0, 0}},
                   Case{{3, 0, 3}, {0.70711f, 0, 0.70711f}, {-0.70711f, 0, 0.70711f}},
                   Case{{0, 5, 0}, {1, 0, 0}, {0, 0, 1}}}) {
        Vector3 v = AimMeterSwipe::RotateOffset(2, 0.5f, c.dire);
        Vector3 want = c.fwdAxis * 2 + c.sideAxis * 0.5f;
        EXPECT_NEAR(v.x, want.x, 1e-4) << c.dire.x << "," << c.dire.z;
        EXPECT_EQ(v.y, 0);
        EXPECT_NEAR(v.z, want.z, 1e-4) << c.dire.x << "," << c.dire.z;
    }

    AimMeterSwipe* m = MakeMeter();
    for (auto [dist, forward] : {std::pair{7.999f, 0.2f * 7.999f}, std::pair{8.f, 0.2f * 22.627f}}) {
        m->ResetStatus();
        PointerAt({540, 300}, true);
        Dunker::_OnStartAim.Raise(Vector3(0, 1, dist));
        m->updateError(1);
        Vector3 off = m->ErrorOffset();
        EXPECT_NEAR(off.z, forward, 1e-3) << dist;
        EXPECT_NEAR(off.x, 0, 1e-5);
        input->TouchUp(0, {540, 300});
        world->Frame();
    }
}

TEST_F(SwipeMeter, TotalsAndTheDrawnStrokeLastUntilTheNextBall) {
    AimMeterSwipe* m = MakeMeter();
    auto* line = m->drawCanvas->line->GetComponent<engine::LineRenderer>();
    // Near 0 the stroke gets every colour, near 1 only the first.
    EXPECT_EQ(AimMeterSwipe::ColourCount(0, 5), 5);
    EXPECT_EQ(AimMeterSwipe::ColourCount(0.1f, 5), 5);
    EXPECT_EQ(AimMeterSwipe::ColourCount(-0.5f, 5), 3);
    EXPECT_EQ(AimMeterSwipe::ColourCount(0.99f, 5), 1);
    EXPECT_EQ(AimMeterSwipe::ColourCount(1, 5), 1);

    Stroke(m, {540, 300}, {{540, 600}, {540, 876}});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->colorGradient.colorKeys.size(), 5u);
    float total = m->totalSwipeDist, max = m->maxSwipeDist;
    EXPECT_NEAR(total, 1 + 300 + 576, 1e-3);
    // A second start of aim on the same ball keeps the totals and the path.
    Stroke(m, {540, 300}, {{540, 1500}});
    EXPECT_NEAR(m->totalSwipeDist, total + 1200, 1e-3);
    EXPECT_GT(m->maxSwipeDist, max);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->colorGradient.colorKeys.size(), 1u);  // error 1: the first colour alone
    // A new ball clears them.
    m->OnAddBall(0, nullptr);
    EXPECT_EQ(m->totalSwipeDist, 1);
    EXPECT_EQ(m->maxSwipeDist, 1);
    EXPECT_EQ(m->totalSwipeDistAngle, 0);
    EXPECT_EQ(m->SwipeTime(), 0);
    EXPECT_TRUE(m->drawPath.empty());
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(SwipeMeter, OnlyItsOwnThrowersRejectedThrowEndsTheStroke) {
    GameObject* mine = GameObject::Create("Mine");
    auto* myShooter = mine->AddComponent<Shooter>();
    GameObject* theirs = GameObject::Create("Theirs");
    auto* otherShooter = theirs->AddComponent<Shooter>();
    otherShooter->uid = 7;
    AimMeterSwipe* owned = MakeMeter(0, myShooter);
    AimMeterSwipe* loose = MakeMeter();
    for (auto* m : {owned, loose}) m->aiming = true;
    // The opponent's rejected throw: the loose meter (any thrower's) stops, the owned one aims on.
    otherShooter->InvalidShoot();
    EXPECT_TRUE(owned->Aiming());
    EXPECT_FALSE(loose->Aiming());
    myShooter->InvalidShoot();
    EXPECT_FALSE(owned->Aiming());
    EXPECT_EQ(owned->Uid(), 0);
}

TEST_F(SwipeMeter, AFailedDunkAimStopsTheStrokeAndTheTitleShowsASecondAfterAReset) {
    AimMeterSwipe* m = MakeMeter();
    m->title = nullptr;
    PointerAt({540, 300}, true);
    Dunker::_OnStartAim.Raise(Vector3(5, 0, 0));
    EXPECT_TRUE(m->Aiming());
    EXPECT_EQ(m->showTitleCd, -1);
    Dunker::_OnFailAim.Raise();
    EXPECT_FALSE(m->Aiming());
    EXPECT_FLOAT_EQ(m->facade()->PerfectErr(), 0.05f);
    m->ResetStatus();
    world->Frames(61);
    EXPECT_LE(m->showTitleCd, 0);
}

}  // namespace
}  // namespace game_test

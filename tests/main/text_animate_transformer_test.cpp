// TextAnimate (where a floating text appears, how it rises and fades), Transformer (pulses on
// physics steps, moves, rotations, zero durations), DrawPanel and the controller's ring.
#include "tests/main/main_fixture.h"

#include "src/common/ui_controller.h"
#include "src/game/shooter.h"
#include "src/main/draw_panel.h"
#include "src/main/text_animate.h"
#include "src/main/transformer.h"
#include "src/modes/game_controller.h"

#include "engine/scene/scene_loader.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"

namespace main_test {

using swish::GameController;
using swish::Shooter;
using swish::TextAnimate;
using swish::Transformer;

// Checks the moving parts of the screen against a hand-made scene. The fixture gives a tagged
// camera, a canvas and a ring; a floating text is built inactive, given its anchor, and placed
// when it is activated, over its pivot, the controller's ring or the thrower's ring. Later frames
// lift it and fade it. The Transformer tests start pulses, moves and rotations and let the world's
// frames advance them, watching the need flags to learn when they end. The last tests clear the
// aim line, check the panel's template and read the controller's ring.
class TextAnimateTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<engine::Camera>();
        canvas = MakeCanvas();
        ring = GameObject::Create("ring");
        ring->transform()->SetPosition(Vector3(1, 2, 10));
        world->Frame();
    }
    // A thrower that is never woken: only its ring matters here.
    Shooter* MakeShooter(GameObject* withRing) {
        GameObject* go = GameObject::Create("Shooter");
        // Switched off before the component is added, so the thrower never wakes.
        go->SetActive(false);
        auto* s = go->AddComponent<Shooter>();
        s->SetRing(withRing);
        return s;
    }
    TextAnimate* MakeFloat(const std::function<void(TextAnimate&)>& setUp = {}) {
        engine::Text* t = MakeText("Float", canvas, "+3");
        t->color = engine::Color(1, 0.8f, 0.2f, 1);
        // Inactive before TextAnimate is added: setUp can then set the anchor, and the test
        // decides when enabling places the text.
        t->gameObject()->SetActive(false);
        auto* a = t->gameObject()->AddComponent<TextAnimate>();
        // Added to the anchor in world space before projection, so a ring at (3, -1, 8) puts the
        // text over (3, -0.5, 8).
        a->pivotOffset = Vector3(0, 0.5f, 0);
        if (setUp) setUp(*a);
        return a;
    }
    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // On this canvas a position is in screen pixels, so x and y compare directly with ScreenOf.
    static Vector2 At(TextAnimate* a) {
        Vector3 p = a->transform()->position();
        return {p.x, p.y};
    }
    engine::Camera* camera = nullptr;
    engine::RectTransform* canvas = nullptr;
    GameObject* ring = nullptr;
};

TEST_F(TextAnimateTest, TheTextAppearsOverItsAnchor) {
    GameObject* pivot = GameObject::Create("Pivot");
    pivot->transform()->SetPosition(Vector3(-2, 0, 12));
    GameObject* otherRing = GameObject::Create("other ring");
    otherRing->transform()->SetPosition(Vector3(3, -1, 8));

    TextAnimate* withPivot = MakeFloat([&](TextAnimate& a) { a.pivot = pivot->transform(); });
    withPivot->gameObject()->SetActive(true);
    EXPECT_NEAR(Vector2::Distance(At(withPivot), ScreenOf(Vector3(-2, 0.5f, 12))), 0, 0.01f);

    // No GameController exists yet, which leaves the thrower's ring as the anchor.
    TextAnimate* versus = MakeFloat([&](TextAnimate& a) { a.SetShooter(MakeShooter(otherRing)); });
    versus->gameObject()->SetActive(true);
    EXPECT_NEAR(Vector2::Distance(At(versus), ScreenOf(Vector3(3, -0.5f, 8))), 0, 0.01f)
        << "without a single-player controller the thrower's ring";

    // Created only now, because its presence changes which ring is chosen. The text below still
    // gets a thrower with the other ring, yet has to appear over the controller's.
    auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->shooter = MakeShooter(ring);
    TextAnimate* single = MakeFloat([&](TextAnimate& a) { a.SetShooter(MakeShooter(otherRing)); });
    single->gameObject()->SetActive(true);
    EXPECT_NEAR(Vector2::Distance(At(single), ScreenOf(Vector3(1, 2.5f, 10))), 0, 0.01f)
        << "the controller's ring comes first";
}

TEST_F(TextAnimateTest, WithNoRingAtAllTheTextStaysWhereItIs) {
    // The fixture's ring is in the scene, but neither a thrower nor a controller refers to it, so
    // it does not count as an anchor.
    TextAnimate* lost = MakeFloat();
    lost->transform()->SetPosition(Vector3(300, 400, 0));
    lost->gameObject()->SetActive(true);
    EXPECT_EQ(At(lost), Vector2(300, 400));
    EXPECT_TRUE(LogHas("TextAnimate.OnEnable Float: no pivot and no ring"));
}

// fadeSpeed 5 takes 0.05 of alpha a frame after fadeDelay: 20 frames, at 30 and at 60 fps.
TEST_F(TextAnimateTest, ItFadesByAStepPerFrameAndSwitchesItselfOff) {
    for (double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        world->SetFrameDelta(1 / fps);
        TextAnimate* a = MakeFloat([&](TextAnimate& t) { t.pivot = ring->transform(); });
        a->gameObject()->SetActive(true);
        // Read after activation, since enabling moves the text to its anchor.
        const float startY = a->transform()->position().y;
        int frames = 0, firstFade = -1;
        engine::Text* text = a->GetComponent<engine::Text>();
        // The limit of 200 frames ends the loop if the text never fades.
        while (text->color.a > 0.01f && frames < 200) {
            world->Frame();
            ++frames;
            if (firstFade < 0 && text->color.a < 1) firstFade = frames;
        }
        // 0.4 s is about 12 frames at 30 fps and 24 at 60, so the delay follows time while the
        // fade that comes after it follows frames.
        EXPECT_NEAR(firstFade / fps, 0.4, 1.5 / fps) << "the fade waits fadeDelay of game time";
        EXPECT_NEAR(frames - firstFade + 1, 20, 1) << "then takes a step a frame";
        EXPECT_TRUE(a->gameObject()->activeSelf());
        // Switching off takes one more frame after the alpha has run out.
        world->Frame();
        EXPECT_FALSE(a->gameObject()->activeSelf());
        // The text rises 100 units a second, so it climbs higher at 30 fps, where the 20 fading
        // frames last longer. The tolerance is one frame's rise.
        EXPECT_NEAR(a->transform()->position().y - startY, 100 * (frames / fps), 100 / fps + 0.01);
        EXPECT_FLOAT_EQ(text->color.a, 1) << "disabling shows the colour fresh";
        // The timer and alpha are reset on disabling, so the same object can be activated again
        // for another text.
        EXPECT_FLOAT_EQ(a->timer, 0);
        engine::DestroyImmediate(a->gameObject());
    }
}

class TransformerTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        t = GameObject::Create("Pulse")->AddComponent<Transformer>();
        world->Frame();
    }
    Vector3 scale() const { return t->transform()->localScale(); }
    Transformer* t = nullptr;
};

// One pulse is 0.4 s up and 0.4 s down, so two take 4 * 0.4 = 1.6 s.
TEST_F(TransformerTest, ADoublePulseEndsAtScaleOneAfter16sOfGameTime) {
    t->ScaleImpulse(Vector3(1.3f, 1.3f, 1), 0.4f, 2);
    const double start = engine::Time::timeAsDouble();
    float top = 0;
    // The limit of 3 s keeps a pulse that never ends from hanging the test.
    while (t->needScale && engine::Time::timeAsDouble() - start < 3) {
        world->Frame();
        top = std::max(top, scale().x);
    }
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, 1.6, 0.05);
    // Compared exactly: the end must be set to the starting scale, not merely come near it.
    EXPECT_EQ(scale(), Vector3(1, 1, 1));
    EXPECT_NEAR(top, 1.3f, 1e-4f);
    EXPECT_EQ(t->s_currentCount, 2);
}

TEST_F(TransformerTest, NothingMovesWhileThePhysicsStepsArePaused) {
    t->ScaleImpulse(Vector3(1.3f, 1.3f, 1), 0.4f, 1);
    // Frames still run at time scale 0, but no physics step does, so the pulse waits and then goes
    // on from where it was.
    engine::Time::SetTimeScale(0);
    world->Frames(60);
    EXPECT_EQ(scale(), Vector3(1, 1, 1));
    engine::Time::SetTimeScale(1);
    world->Frames(10);
    EXPECT_GT(scale().x, 1.05f);
}

TEST_F(TransformerTest, APulseStartedMidPulseReturnsToThatMomentsScale) {
    t->ScaleImpulse(Vector3(1.3f, 1.3f, 1), 0.4f, 1);
    world->Frames(12);  // 0.2 s: half way up
    const Vector3 mid = scale();
    ASSERT_GT(mid.x, 1.1f);
    t->ScaleImpulse(Vector3(1.3f, 1.3f, 1), 0.4f, 1);
    world->RunUntil([&] { return !t->needScale; }, 200);
    // The second pulse takes the scale it finds as its base, about half way up, and not the scale
    // of one from before the first. Code that needs the original size has to let a pulse finish
    // first.
    EXPECT_EQ(scale(), mid);
}

TEST_F(TransformerTest, RotationsAddUpAndMovesEaseToTheirEnd) {
    t->Rotate(Vector3(0, 0, 90), 0.5f);
    // Started while the first rotation is still running; it has to add its 90 degrees to the end
    // angle, not replace it.
    t->Rotate(Vector3(0, 0, 90), 0.5f);
    t->Move(Vector3(4, 0, 0), 0.5f);
    world->Frames(15);  // 0.25 s: the move is sin(pi/4) of the way
    // sin(pi/4) of 4 is about 2.83. A linear move would be at 2 and fall outside the tolerance.
    EXPECT_NEAR(t->transform()->position().x, 4 * std::sin(engine::Mathf::PI / 4), 0.25f);
    world->RunUntil([&] { return !t->needRotate && !t->needMove; }, 200);
    EXPECT_NEAR(t->transform()->rotation().eulerAngles().z, 180, 0.01f);
    EXPECT_EQ(t->transform()->position(), Vector3(4, 0, 0));
}

TEST_F(TransformerTest, DurationsOfZeroOrLessCompleteAtOnce) {
    t->Move(Vector3(1, 2, 3), 0);
    EXPECT_EQ(t->transform()->position(), Vector3(1, 2, 3));
    // A negative duration is treated like zero, and the target is set within the call.
    t->Scale(Vector3(2, 2, 2), -1, false);
    EXPECT_EQ(scale(), Vector3(2, 2, 2));
    t->ScaleImpulse(Vector3(3, 3, 3), 0, 2);
    // A pulse ends where it began, so without a duration it leaves the scale at 2 and never shows
    // 3.
    EXPECT_EQ(scale(), Vector3(2, 2, 2));
    t->Rotate(Vector3(0, 90, 0), 0);
    EXPECT_NEAR(t->transform()->rotation().eulerAngles().y, 90, 0.01f);
    EXPECT_FALSE(t->needMove || t->needScale || t->needRotate);
    // Further frames show that no leftover motion is applied later.
    world->Frames(5);
    EXPECT_EQ(scale(), Vector3(2, 2, 2));
}

TEST_F(TransformerTest, ScaleWithoutPingPongStopsAtItsTarget) {
    t->Scale(Vector3(2, 2, 2), 0.2f, false);
    world->Frames(30);
    EXPECT_EQ(scale(), Vector3(2, 2, 2));
    EXPECT_FALSE(t->needScale);
    t->Scale(Vector3(1, 1, 1), 0.2f, true);
    // One second is five times the duration, and the flag is still set: a ping-pong scale does not
    // end by itself.
    world->Frames(60);
    EXPECT_TRUE(t->needScale) << "ping-pong swings without end";
}

TEST_F(MainTest, DrawPanelClearsItsLine) {
    auto* panel = GameObject::Create("AimDrawPanel")->AddComponent<swish::DrawPanel>();
    GameObject* line = GameObject::Create("Line", panel->transform());
    auto* renderer = line->AddComponent<engine::LineRenderer>();
    renderer->SetPositionCount(5);
    panel->line = line;
    panel->ClearLine();
    EXPECT_EQ(renderer->positionCount(), 0);
    panel->line = nullptr;
    panel->ClearLine();  // no line: nothing to clear
}

TEST_F(MainTest, TheDialogFactoryMakesTheAimDrawPanel) {
    GameObject* factory = engine::Instantiate("Services/UIController");
    ASSERT_NE(factory, nullptr);
    auto* ui = factory->GetComponent<swish::UIController>();
    // Both pointers are checked before the template is used below.
    ASSERT_TRUE(ui && ui->aimDrawPanelTemplate);
    GameObject* go = engine::Instantiate(ui->aimDrawPanelTemplate);
    auto* panel = go ? go->GetComponent<swish::DrawPanel>() : nullptr;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->colors.size(), 5u);  // red to green: the stroke gets more of them near error 0
    ASSERT_TRUE(panel->line && panel->uiCamera);
    EXPECT_TRUE(panel->uiCamera->orthographic);
    auto* line = panel->line->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    // Gives the template's own line some points, so that clearing it has a visible effect.
    line->SetPositionCount(3);
    panel->ClearLine();
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(MainTest, GameControllerGetRingIsItsThrowersRing) {
    auto* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    // A controller without a thrower answers null and does not fail.
    EXPECT_EQ(gc->getRing(), nullptr);
    GameObject* ring = GameObject::Create("ring");
    GameObject* go = GameObject::Create("Shooter");
    go->SetActive(false);
    auto* shooter = go->AddComponent<Shooter>();
    shooter->SetRing(ring);
    gc->shooter = shooter;
    EXPECT_EQ(gc->getRing(), ring);
}

}  // namespace main_test

// The court scene as a player sees it, drawn in a hidden 540 x 960 window on the manual clock
// while one scripted throw plays: at the hold's start, mid-hold, the release, in flight and at the
// goal, the figure, the ball, the hold meter and the hoop are checked by colour where the camera
// on top (the game camera, or the near-basket view while it is open) projects them, and the
// hold's frames must not be alike. Skips when no GL context can be made.
#include "tests/game/game_fixture.h"

#include "src/game/court_visuals.h"

#include "engine/render/image.h"
#include "engine/render/register.h"
#include "engine/testing/input_injector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "tests/render/describe_color.h"
#include "tests/render/hidden_window.h"
#include "tests/render/view_probe.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace game_test {
namespace {

using engine::Color32;
using engine::render::Bitmap;

bool Orange(Color32 c) { return c.r > 150 && c.g > 50 && c.g < 150 && c.b < 90 && c.r > c.g + 60; }
bool JerseyRed(Color32 c) { return c.r > 120 && c.g < 70 && c.b < 70; }
bool RimRed(Color32 c) { return c.r > 110 && c.g < 110 && c.b < 90 && c.r > c.b + 50; }
bool Dark(Color32 c) { return c.r < 80 && c.g < 80 && c.b < 90; }

class CourtView : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ok = InstallHiddenWindow();
    }

    // The camera drawn last: the near-basket view over the game camera while it is open.
    engine::Camera* camera() const { return engine::Camera::allCameras().back(); }
    Vector3 Project(const Vector3& world) const { return camera()->WorldToScreenPoint(world); }
    static Bitmap Shot(const char* name) { return view_probe::Shot(name); }
    static bool Around(const Bitmap& shot, Vector3 p, const std::function<bool(Color32)>& test, int reach = 3) {
        return view_probe::Around(shot, p, test, reach);
    }

    // The hold meter's gauge: its rect on screen and the point at a fraction of its height.
    engine::Rect Gauge() const {
        engine::Canvas::ForceUpdateCanvases();
        return shooter()->aimMeter->GetComponent<AimMeterHold>()->progress->rectTransform()->WorldRect();
    }
    static Vector3 At(const engine::Rect& r, float fx, float fy) { return {r.x + r.width * fx, r.y + r.height * fy, 0}; }

    void ExpectFigureAndBallInHand(const Bitmap& shot, const char* when) {
        const Vector3 torso = Project(GameObject::Find("player_1")->transform()->Find("Model/Body")->position());
        EXPECT_TRUE(Around(shot, torso, JerseyRed))
            << when << ": the jersey at the torso " << Describe(shot.AtScreen(int(torso.x), int(torso.y)));
        GameObject* ball = figure()->ballInHand.get();
        ASSERT_NE(ball, nullptr) << when;
        EXPECT_TRUE(Around(shot, Project(ball->transform()->position()), Orange)) << when << ": the ball in hand";
    }

    void ExpectHoop(const Bitmap& shot, const char* when) {
        const Vector3 r = ringPos();
        // The rim's front edge (towards the camera) and the board above the ring.
        EXPECT_TRUE(Around(shot, Project(r + Vector3(0.2386f, 0, 0)), RimRed, 2)) << when << ": the rim's front";
        const Vector3 b = Project(r + Vector3(-0.37f, 0.55f, 0.5f));
        Color32 board = shot.AtScreen(int(b.x), int(b.y));
        // Light glass: bright and nearly grey.
        EXPECT_GT(std::min({board.r, board.g, board.b}), 150) << when << ": the board " << Describe(board);
        EXPECT_LT(std::max({board.r, board.g, board.b}) - std::min({board.r, board.g, board.b}), 50) << when << ": the board " << Describe(board);
    }

    bool ok = false;
};

TEST_F(CourtView, AScriptedThrowShowsFigureBallMeterAndHoopWhereTheViewPutsThem) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    LoadCourt(/*withMode=*/true);
    GameObject::Find("Canvas")->SetActive(false);  // the court alone: the mode's HUD off
    ASSERT_TRUE(world->RunUntil([&] {
        BasketballPlayer* f = figure();
        return f->ballInHand && !f->shooting && f->ballInHand->activeSelf();
    }, 300));
    world->Frames(2);
    engine::testing::InputInjector input;
    const int width = engine::Screen::width(), height = engine::Screen::height();
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);

    // The normal view (the game camera's shot pose, behind the thrower's right shoulder): the
    // figure from behind in the lower part, its head below the middle, the whole hoop and board
    // above it, the rim seen a little from below so its ring opens into an ellipse.
    const Vector3 torso = Project(GameObject::Find("player_1")->transform()->Find("Model/Body")->position());
    const Vector3 head = Project(GameObject::Find("player_1")->transform()->Find("Model/Head")->position());
    EXPECT_GT(torso.y, 0);
    EXPECT_LT(head.y, height / 2.f);
    EXPECT_GT(head.x, 0);
    EXPECT_LT(head.x, width);
    const Vector3 r = ringPos();
    for (Vector3 corner : {Vector3(-0.38f, -0.29f, -0.915f), Vector3(-0.38f, 0.78f, 0.915f), Vector3(0, 0, 0)}) {
        Vector3 p = Project(r + corner);
        EXPECT_GT(p.y, head.y) << "board corner " << corner.x << "," << corner.y << "," << corner.z;
        EXPECT_LT(p.y, height);
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, width);
    }
    const float ringOpening = Project(r + Vector3(-0.2386f, 0, 0)).y - Project(r + Vector3(0.2386f, 0, 0)).y;
    EXPECT_GT(std::abs(ringOpening), 3) << "the rim's far and near sides apart on screen";

    // Hold start.
    input.TouchDown(0, {270, 350});
    world->Frame();
    Bitmap start = Shot("1_hold_start");
    ExpectFigureAndBallInHand(start, "hold start");
    ExpectHoop(start, "hold start");
    const engine::Rect gauge = Gauge();
    ASSERT_GT(gauge.height, 200) << "the gauge reads at 540 x 960";
    EXPECT_GT(gauge.xMin(), width / 2.f);
    EXPECT_FALSE(Orange(start.AtScreen(int(At(gauge, 0.5f, 0.5f).x), int(At(gauge, 0.5f, 0.5f).y)))) << "empty at the start";

    // Mid-hold: the gauge filled to 1 - |error| from the bottom, the figure lifting the ball.
    world->Frames(10);
    Bitmap mid = Shot("2_mid_hold");
    ExpectFigureAndBallInHand(mid, "mid-hold");
    const float fill = 1 - std::abs(shooter()->aimMeter->Error());
    ASSERT_GT(fill, 0.2f);
    ASSERT_LT(fill, 0.8f);
    EXPECT_TRUE(Orange(mid.AtScreen(int(At(gauge, 0.5f, fill * 0.5f).x), int(At(gauge, 0.5f, fill * 0.5f).y)))) << "filled below";
    Color32 above = mid.AtScreen(int(At(gauge, 0.5f, (fill + 0.75f) / 2).x), int(At(gauge, 0.5f, (fill + 0.75f) / 2).y));
    EXPECT_FALSE(Orange(above)) << "unfilled above " << Describe(above);
    // The perfect band is marked at the top, as wide as this distance's window.
    Color32 band = mid.AtScreen(int(At(gauge, 0.5f, 0.99f).x), int(At(gauge, 0.5f, 0.99f).y));
    EXPECT_GT(band.g, 150) << "perfect band " << Describe(band);
    EXPECT_GT(band.g, band.r + 40);
    // The hold's frames differ: the ball rises and the gauge fills.
    int changed = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) changed += !(start.AtScreen(x, y) == mid.AtScreen(x, y));
    EXPECT_GT(changed, 500) << "pixels changed from the start of the hold";

    // Release: the perfect hold of 22 frames, then the figure's release event.
    world->Frames(11);
    input.TouchUp(0, {270, 350});
    Shooter* s = shooter();
    ASSERT_TRUE(world->RunUntil([&] { return s->isBallThrown; }, 60));
    Bitmap release = Shot("3_release");
    const float released = 1 - std::abs(s->aimMeter->Error());
    EXPECT_GT(released, 0.9f);
    EXPECT_TRUE(Orange(release.AtScreen(int(At(gauge, 0.5f, 0.7f).x), int(At(gauge, 0.5f, 0.7f).y)))) << "nearly full at the release";
    Ball* ball = s->currentBall->GetComponent<Ball>();
    EXPECT_TRUE(Around(release, Project(ball->transform()->position()), Orange)) << "the ball leaving the hands";
    const Vector3 leaving = Project(ball->transform()->position());
    EXPECT_GT(leaving.y, head.y) << "released above the head";

    // Flight: the ball on its way up towards the hoop, drawn where it is.
    world->Frames(20);
    Bitmap flight = Shot("4_flight");
    const Vector3 up = Project(ball->transform()->position());
    EXPECT_GT(up.y, leaving.y);
    EXPECT_TRUE(Around(flight, up, Orange)) << "the ball in flight";
    ExpectHoop(flight, "flight");

    // Goal: the ball drops through the ring and the net swings.
    bool goal = false;
    Ball::OnGoal.Add(this, "view", [&](BallResultData) { goal = true; });
    ASSERT_TRUE(world->RunUntil([&] { return goal; }, 240));
    BasketNet* net = GameObject::FindWithTag("ring")->transform()->Find("NetLines")->gameObject()->GetComponent<BasketNet>();
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(net->swinging());
    Bitmap scored = Shot("5_goal");
    ExpectHoop(scored, "goal");
    EXPECT_TRUE(Around(scored, Project(ball->transform()->position()), Orange, 2)) << "the ball in the net";
    Ball::OnGoal.Remove(this, "view");
}

}  // namespace
}  // namespace game_test

// What the game camera shows in the court scene, drawn in a hidden 540 x 960 window on the manual
// clock: the shot camera of each shooting position frames the figure and the hoop with the hold
// meter clear of the rim, the crowd fills the stands behind the basket, the near-basket view shows
// the ring as the ball drops, and the goal word pops up above the ring. Checked by colour where
// the cameras project them; SWISH_COURT_SHOTS=DIR keeps the pictures. Skips without GL 3.3.
#include "tests/game/game_fixture.h"

#include "src/common/notification_center.h"
#include "src/main/setting_controller.h"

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

bool RimRed(Color32 c) { return c.r > 110 && c.g < 110 && c.b < 90 && c.r > c.b + 50; }
bool JerseyRed(Color32 c) { return c.r > 120 && c.g < 70 && c.b < 70; }
// The sky gradient: blue over red and green, bright.
bool Sky(Color32 c) { return c.b > 180 && c.b > c.r + 30 && c.g > 120; }
// The goal words: gold or white letters with a dark outline.
bool Word(Color32 c) { return (c.r > 200 && c.g > 140 && c.b < 120) || (c.r > 200 && c.g > 200 && c.b > 200); }

class CameraViews : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ok = InstallHiddenWindow();
    }
    void TearDown() override {
        SettingController::shootCamType = ShootCamPosType::RIGHT;
        GameTest::TearDown();
    }

    static Bitmap Shot(const std::string& name) { return view_probe::Shot("camera_" + name); }
    static bool Around(const Bitmap& shot, Vector3 p, const std::function<bool(Color32)>& test, int reach = 3) {
        return view_probe::Around(shot, p, test, reach);
    }
    static bool OnScreen(const Vector3& p) {
        return p.z > 0 && p.x > 0 && p.y > 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
    }
    engine::Rect Gauge() const {
        engine::Canvas::ForceUpdateCanvases();
        return shooter()->aimMeter->GetComponent<AimMeterHold>()->progress->rectTransform()->WorldRect();
    }
    // Plays the court until the figure holds its first ball and the camera has settled.
    void WaitForBallInHand() {
        ASSERT_TRUE(world->RunUntil([&] {
            BasketballPlayer* f = figure();
            return f->ballInHand && !f->shooting && f->ballInHand->activeSelf();
        }, 300));
        world->Frames(30);
    }
    void Throw() {
        engine::testing::InputInjector input;
        input.TouchDown(0, {270, 350});
        world->Frames(22);
        input.TouchUp(0, {270, 350});
        ASSERT_TRUE(world->RunUntil([&] { return shooter()->isBallThrown; }, 60));
    }

    // Every spectator of the back stands that the camera sees is drawn over the sky and the stands.
    static void ExpectTheBackStandsFilled(const Bitmap& shot) {
        engine::Camera* cam = engine::Camera::main();
        int seen = 0, drawn = 0;
        for (AudienceSeat* seat : engine::FindObjectsOfType<AudienceSeat>()) {
            if (!seat->person || !seat->person->gameObject()->activeInHierarchy()) continue;
            // About the chest of a seated spectator.
            const Vector3 head = cam->WorldToScreenPoint(seat->person->transform()->position() + Vector3(0, 0.8f, 0));
            if (!OnScreen(head) || seat->transform()->position().x > -9) continue;
            ++seen;
            drawn += !Sky(shot.AtScreen(int(head.x), int(head.y)));
        }
        EXPECT_GT(seen, 40) << "spectators in view";
        EXPECT_GT(drawn, seen * 7 / 10) << "drawn where the camera puts them";
    }

    bool ok = false;
};

struct PoseCase {
    ShootCamPosType pos;
    const char* name;
};

TEST_F(CameraViews, EachShootingPositionFramesTheFigureAndTheHoopClearOfTheMeter) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    LoadCourt(/*standIn=*/true);
    WaitForBallInHand();
    using S = ShootCamPosType;
    for (PoseCase c : {PoseCase{S::RIGHT, "right"}, PoseCase{S::LEFT, "left"}, PoseCase{S::MIDDLE, "middle"},
                       PoseCase{S::LEFT_LOW, "left_low"}, PoseCase{S::RIGHT_HIGH, "right_high"},
                       PoseCase{S::MIDDLE_HIGH, "middle_high"}}) {
        SCOPED_TRACE(c.name);
        SettingController::shootCamType = c.pos;
        NotificationCenter::getInstance().Notify(NotificationCenter::SHOOT_CAM_CHANGE);
        world->Frames(8);  // a turn this large snaps; the small rest eases in
        Bitmap shot = Shot(std::string("pose_") + c.name);
        engine::Camera* cam = engine::Camera::main();
        const Vector3 rim = cam->WorldToScreenPoint(ringPos() + Vector3(0.2386f, 0, 0));
        ASSERT_TRUE(OnScreen(rim)) << "the rim at " << rim.x << "," << rim.y;
        EXPECT_TRUE(Around(shot, rim, RimRed, 2)) << "the rim " << Describe(shot.AtScreen(int(rim.x), int(rim.y)));
        EXPECT_GT(rim.y, engine::Screen::height() * 0.4f) << "the hoop stands in the upper part";
        const engine::Rect g = Gauge();
        EXPECT_FALSE(g.Contains({rim.x, rim.y})) << "the meter covers the rim";
        const Vector3 torso = cam->WorldToScreenPoint(GameObject::Find("player_1")->transform()->Find("Model/Body")->position());
        ASSERT_TRUE(OnScreen(torso));
        EXPECT_TRUE(Around(shot, torso, JerseyRed)) << "the figure " << Describe(shot.AtScreen(int(torso.x), int(torso.y)));
        EXPECT_LT(torso.y, rim.y) << "the figure below the hoop";
    }
}

TEST_F(CameraViews, TheCrowdFillsTheStandsBehindTheBasket) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    LoadCourt(/*standIn=*/true);
    WaitForBallInHand();
    ExpectTheBackStandsFilled(Shot("crowd"));
}

TEST_F(CameraViews, EveryCourtKeepsTheHoopInViewAndFillsItsStands) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    LoadCourt(/*standIn=*/true);
    WaitForBallInHand();
    for (const char* court : {"env_harbor", "env_bridge", "env_dunes", "env_neon", "env_coral"}) {
        SCOPED_TRACE(court);
        for (GameObject* old : GameObject::FindGameObjectsWithTag("env")) engine::DestroyImmediate(old);
        auto tmpl = engine::Resources::Load<engine::Template>(std::string("Templates/Envs/") + court);
        ASSERT_TRUE(tmpl);
        ASSERT_NE(engine::Instantiate(tmpl), nullptr);
        world->Frames(70);  // every seat has chosen its detail
        Bitmap shot = Shot(std::string("court_") + court);
        const Vector3 rim = engine::Camera::main()->WorldToScreenPoint(ringPos() + Vector3(0.2386f, 0, 0));
        ASSERT_TRUE(OnScreen(rim));
        EXPECT_TRUE(Around(shot, rim, RimRed, 2)) << "the rim " << Describe(shot.AtScreen(int(rim.x), int(rim.y)));
        ExpectTheBackStandsFilled(shot);
    }
}

TEST_F(CameraViews, ADroppingBallOpensTheNearBasketViewAndTheGoalWordPopsUp) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    LoadCourt(/*standIn=*/true);
    WaitForBallInHand();
    CameraBasket* rig = GameController::instance->cameraBasket.get();
    ASSERT_NE(rig, nullptr);
    Throw();
    ASSERT_TRUE(world->RunUntil([&] { return rig->gameObject()->activeSelf(); }, 120)) << "the view opened";
    world->Frames(6);
    Bitmap near = Shot("near_basket");
    engine::Camera* rigCam = rig->cameraRight->GetComponent<engine::Camera>();
    ASSERT_TRUE(rig->cameraRight->activeSelf()) << "the right position's camera";
    const Vector3 rim = rigCam->WorldToScreenPoint(ringPos() + Vector3(0, 0, 0.2386f));
    ASSERT_TRUE(OnScreen(rim));
    EXPECT_TRUE(Around(near, rim, RimRed, 3)) << "the rim in the near view " << Describe(near.AtScreen(int(rim.x), int(rim.y)));

    bool goal = false;
    Ball::OnGoal.Add(this, "view", [&](BallResultData) { goal = true; });
    ASSERT_TRUE(world->RunUntil([&] { return goal; }, 240));
    Ball::OnGoal.Remove(this, "view");
    world->Frames(12);  // the word pops up
    Shot("goal_near");
    ASSERT_TRUE(world->RunUntil([&] { return !rig->gameObject()->activeSelf(); }, 70)) << "closed a second after the goal";
    world->Frames(2);
    Bitmap word = Shot("goal_word");
    GoalEffect* fx = engine::FindObjectOfType<GoalEffect>();
    ASSERT_NE(fx, nullptr);
    const Vector3 at = engine::Camera::main()->WorldToScreenPoint(fx->spGoal->transform()->position());
    ASSERT_TRUE(OnScreen(at));
    int letters = 0;
    for (int dx = -60; dx <= 60; dx += 4)
        for (int dy = -20; dy <= 20; dy += 4) letters += Word(word.AtScreen(int(at.x) + dx, int(at.y) + dy));
    EXPECT_GT(letters, 20) << "the goal word above the ring";
}

}  // namespace
}  // namespace game_test

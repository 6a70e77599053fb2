// End to end in the court scene, headless, driven by the checked-in throw script: the shot camera
// takes the chosen position for each throw, a dropping ball opens that position's near-basket
// camera and its goal closes it a second later, a special ball is chased and the shot pose comes
// back, and a long combo stands the full-detail crowd up.
#include "tests/game/camera_fixture.h"

#include "src/config/orvo_game_config.h"
#include "src/main/setting_controller.h"

#include "engine/input/input_script.h"

namespace game_test {
namespace {

using S = ShootCamPosType;

class CamerasEndToEnd : public CameraTest {
protected:
    void TearDown() override {
        SettingController::shootCamType = S::RIGHT;
        CameraTest::TearDown();
    }
    void Choose(S pos) {
        SettingController::shootCamType = pos;
        NotificationCenter::getInstance().Notify(NotificationCenter::SHOOT_CAM_CHANGE);
    }
    // Runs until the figure holds a ball that waits for the touch, then lets the camera settle.
    bool UntilBallInHand() {
        bool ok = world->RunUntil([&] { return figure()->ballInHand && !shooter()->isBallThrown && !cam()->NeedResize(); }, 600);
        world->Frames(2);
        return ok;
    }
    CameraBasket* rig() const { return GameController::instance->cameraBasket.get(); }
};

TEST_F(CamerasEndToEnd, ThrowsUnderEachPositionUseItsPoseItsNearViewAndAChasedSpecialBall) {
    LoadCourt(/*standIn=*/true);
    engine::InstallInputScript(engine::LoadInputScript(std::string(SWISH_ROOT_DIR) + "/tests/game/gameFree_throws.input"));
    int goals = 0;
    Ball::OnGoal.Add(this, "count", [&](BallResultData) { ++goals; });
    struct Case {
        S pos;
        const char* rigCamera;
    };
    for (Case c : {Case{S::LEFT, "cameraLeft"}, Case{S::MIDDLE, "cameraMiddle"}, Case{S::RIGHT, "cameraRight"}}) {
        SCOPED_TRACE(static_cast<int>(c.pos));
        ASSERT_TRUE(UntilBallInHand());
        Choose(c.pos);
        world->Frames(10);  // still before the script's touch
        const Vector3 p = figure()->transform()->position();
        const AdaptiveCamera::Pose pose = cam()->ComputePose(AdaptiveCamera::CamType::SHOOT, p);
        EXPECT_NEAR((viewT()->position() - pose.camPos).magnitude(), 0, 0.02f) << "on the position's pose";
        const Vector3 look = (pose.lookAt - pose.camPos).normalized();
        EXPECT_GT(Vector3::Dot(viewT()->forward(), look), 0.9999f);
        // The throw: the near-basket view opens on the position's camera as the ball drops.
        const int before = goals;
        ASSERT_TRUE(world->RunUntil([&] { return rig()->gameObject()->activeSelf(); }, 400));
        GameObject* shown = nullptr;
        for (GameObject* o : {rig()->cameraLeft.get(), rig()->cameraMiddle.get(), rig()->cameraRight.get()})
            if (o->activeSelf()) shown = o;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->name(), c.rigCamera);
        ASSERT_TRUE(world->RunUntil([&] { return goals > before; }, 200)) << "the script's throw scores";
        const int64_t scored = engine::Time::frameCount();
        ASSERT_TRUE(world->RunUntil([&] { return !rig()->gameObject()->activeSelf(); }, 120));
        EXPECT_NEAR(static_cast<double>(engine::Time::frameCount() - scored), 60, 2) << "closed a second after the goal";
    }
    EXPECT_GE(world->log().Count("CameraBasket halfMaxLen"), 3);
    EXPECT_GE(world->log().Count("AdaptCam halfMaxLen"), 1) << "the mode framed the court at its start";

    // A special ball: chased from behind while high, then the shot pose returns with the next ball.
    ASSERT_TRUE(UntilBallInHand());
    Ball* special = shooter()->currentBall->GetComponent<Ball>();
    special->SetSpecial(true);
    const Vector3 normal = viewT()->position();
    ASSERT_TRUE(world->RunUntil([&] { return world->log().Contains("AdaptiveCamera.SetFollowBall Init"); }, 400));
    EXPECT_TRUE(cam()->extraMode);
    EXPECT_FALSE(rig()->gameObject()->activeSelf()) << "no near view for a special ball";
    world->Frames(40);  // past the 0.6 s blend
    EXPECT_GT((viewT()->position() - normal).magnitude(), 2) << "chasing";
    EXPECT_FLOAT_EQ(view()->fieldOfView, 55);
    ASSERT_TRUE(world->RunUntil([&] { return shooter()->currentBall.get() != special->gameObject() || !special->Special(); }, 600));
    ASSERT_TRUE(UntilBallInHand());
    world->Frames(5);
    EXPECT_FALSE(cam()->extraMode);
    EXPECT_NEAR((viewT()->position() - normal).magnitude(), 0, 0.02f) << "the shot pose is back";
    Ball::OnGoal.Remove(this, "count");
}

TEST_F(CamerasEndToEnd, AComboOfEightStandsTheFullDetailCrowdUp) {
    AudiencePerson::SeedRandom(11);
    LoadCourt(/*standIn=*/true);
    ASSERT_TRUE(UntilBallInHand());
    world->Seconds(2);  // every seat has measured the shot camera's distance since it was placed
    std::vector<AudiencePerson*> near;
    for (auto* s : engine::FindObjectsOfType<AudienceSeat>())
        if (s->person && s->person->gameObject()->activeInHierarchy() && s->person->lod == 3 && s->person->ModelCount() == 3)
            near.push_back(s->person.get());
    ASSERT_GT(near.size(), 5u);
    GameController::instance->comboGoals = 8;
    world->Seconds(60);
    int standing = 0;
    for (AudiencePerson* p : near) standing += AudiencePerson::isStateStand(p->state);
    EXPECT_EQ(standing, static_cast<int>(near.size()));
}

}  // namespace
}  // namespace game_test

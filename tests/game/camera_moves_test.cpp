// Camera moves: a timed blend of size, position and rotation in real time, reported once at its
// end through the camera's event and the bus.
#include "tests/game/camera_fixture.h"

namespace game_test {
namespace {

using engine::Quaternion;

// Runs camera moves on a camera without a court, with automatic placement off so that TransCam
// alone moves it. Each test starts a move, steps the world by frames and compares pose, size and
// the two finish counters. A one-second move takes about 60 frames, which is what the frame counts
// are built around.
class CameraMoves : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        MakeBareCamera();
        CountFinishes();
    }
    const Vector3 target{4, 5, -6};
    const Quaternion turn = Quaternion::Euler(10, 70, 0);
};

TEST_F(CameraMoves, OneSecondEndsExactlyOnTheTargetOnceWhateverTheTimeScale) {
    struct Case {
        bool orthographic;
        float timeScale;
    };
    // A move driven by scaled time would stand still at scale 0 and be only 30% done after a
    // second at 0.3.
    for (Case c : {Case{false, 1}, Case{false, 0}, Case{true, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << "orthographic " << c.orthographic << " time scale " << c.timeScale);
        view()->orthographic = c.orthographic;
        view()->fieldOfView = 40;
        view()->orthographicSize = 5;
        // The cases share one camera, so pose, sizes and counters go back to their start each
        // round.
        viewT()->SetPosition(Vector3::zero());
        viewT()->SetRotation(Quaternion::identity());
        finishedAction = posted = 0;
        engine::Time::SetTimeScale(c.timeScale);
        cam()->SetResizeTime(1);
        cam()->TransCam(20, target, turn);
        world->Frames(30);
        // Half-way: the size blends the property the projection uses, the other stays.
        const float size = c.orthographic ? view()->orthographicSize : view()->fieldOfView;
        const float from = c.orthographic ? 5.f : 40.f;
        // Half-way from 40 to 20 is 30 for the field of view; from 5 to 20 it is 12.5 for the
        // orthographic size.
        EXPECT_NEAR(size, from + (20 - from) * 0.5f, 0.1f);
        EXPECT_FLOAT_EQ(c.orthographic ? view()->fieldOfView : view()->orthographicSize, c.orthographic ? 40.f : 5.f);
        EXPECT_NEAR((viewT()->position() - target * 0.5f).magnitude(), 0, 0.05f);
        world->Frames(28);
        EXPECT_EQ(posted, 0) << "not over before a second of real time";
        // 30 + 28 + 3 = 61 frames, just past the full second.
        world->Frames(3);
        EXPECT_FLOAT_EQ(c.orthographic ? view()->orthographicSize : view()->fieldOfView, 20);
        EXPECT_NEAR((viewT()->position() - target).magnitude(), 0, 1e-5f);
        EXPECT_LT(Angle(viewT()->rotation(), turn), 0.01f);
        EXPECT_FALSE(cam()->NeedResize());
        // Another half second, to catch a move that reports its end again on later frames.
        world->Frames(30);
        EXPECT_EQ(finishedAction, 1);
        EXPECT_EQ(posted, 1);
    }
}

TEST_F(CameraMoves, ASecondMoveHalfWayStartsFromWhereTheCameraIsAndOnlyItReports) {
    cam()->TransCam(60, target, turn);
    world->Frames(30);
    const Vector3 halfWay = viewT()->position();
    cam()->TransCam(10, Vector3(-2, 1, 0), Quaternion::identity());
    EXPECT_EQ(cam()->fromPos, halfWay);
    // 30 + 40 = 70 frames since the first move began, so it would have ended by now, while the
    // second still has about 20 to go.
    world->Frames(40);
    EXPECT_EQ(posted, 0) << "the first move never reports";
    world->Frames(25);
    EXPECT_NEAR((viewT()->position() - Vector3(-2, 1, 0)).magnitude(), 0, 1e-5f);
    EXPECT_FLOAT_EQ(view()->fieldOfView, 10);
    EXPECT_EQ(finishedAction, 1);
    EXPECT_EQ(posted, 1);
}

TEST_F(CameraMoves, StoppedHalfWayTheCameraStaysAndNothingIsPosted) {
    cam()->TransCam(60, target, turn);
    world->Frames(30);
    cam()->SetNeedResize(false);
    const Vector3 halfWay = viewT()->position();
    // Longer than the half second that was left, so a move that was only paused would show.
    world->Frames(60);
    EXPECT_EQ(viewT()->position(), halfWay);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(finishedAction, 0);
}

TEST_F(CameraMoves, AMoveStartedFromTheFinishHandlerKeepsRunning) {
    bool chained = false;
    cam()->OnFinishAction.Add(this, "chain", [&] {
        // The handler also runs when its own move ends; without this guard it would start another
        // move each time.
        if (chained) return;
        chained = true;
        cam()->TransCam(30, Vector3(1, 1, 1), Quaternion::identity());
    });
    cam()->TransCam(60, target, turn);
    world->Frames(61);
    ASSERT_TRUE(chained);
    EXPECT_TRUE(cam()->NeedResize()) << "the completing step cleared the flag before the handler set it";
    world->Frames(61);
    EXPECT_NEAR((viewT()->position() - Vector3(1, 1, 1)).magnitude(), 0, 1e-5f);
    // One report for the first move and one for the chained move.
    EXPECT_EQ(posted, 2);
}

TEST_F(CameraMoves, WithoutACameraAMoveLogsAndDoesNothing) {
    CameraTrans::thisCamera = nullptr;
    cam()->TransCam(60, target, turn);
    EXPECT_FALSE(cam()->NeedResize());
    EXPECT_EQ(world->log().Count("CameraTrans.TransCam no camera to move"), 1);
    // Later frames must also cope with the missing camera, not just the call itself.
    world->Frames(5);
}

}  // namespace
}  // namespace game_test

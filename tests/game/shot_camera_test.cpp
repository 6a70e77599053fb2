// The game camera's placement in the court: the shot pose of every shooting position, the stable
// corrections, the extra views of a special ball and the dunk cameras.
#include "tests/game/camera_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace game_test {
namespace {

using engine::Quaternion;
using S = ShootCamPosType;
using CamType = AdaptiveCamera::CamType;

class ShotCamera : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadCourtCamera();
        cam()->ringPos = ringPos();
    }
    // The player's feet d metres from the ring along +x.
    static Vector3 Player(float d) { return {d, 0, 0}; }
    // Unsigned horizontal angle in degrees between two directions.
    static float FlatAngle(Vector3 a, Vector3 b) { return Vector3::Angle(Flat(a), Flat(b)); }
};

TEST_F(ShotCamera, MiddleStandsTenMetresOutOnTheLineLookingAtThePlayer) {
    shooter()->camType = S::MIDDLE;
    AdaptiveCamera::Pose pose = cam()->ComputePose(CamType::SHOOT, Player(7));
    ASSERT_TRUE(pose.apply);
    EXPECT_NEAR((pose.camPos - Vector3(10, 2.1f, 0)).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((pose.lookAt - Vector3(7, 2.4f, 0)).magnitude(), 0, 1e-4f);
    EXPECT_FLOAT_EQ(pose.fov, 57);
}

// Every position: where the camera orbits to (γ degrees about the ring, positive towards -z),
// its height, its extra distance e, and its field of view from the angle α it sees between
// player and ring. The camera looks along the bisector of the two when β = ±0.5.
TEST_F(ShotCamera, EachPositionOrbitsTheRingAndLooksBetweenPlayerAndRing) {
    struct Case {
        S pos;
        float d, gamma, e, height;
        float (*fov)(float alpha);
    };
    auto side = [](float a) { return std::clamp(2 * a + 12, 50.f, 60.f); };
    auto low = [](float a) { return std::clamp(2 * a + 9, 45.f, 55.f); };
    auto fixed57 = [](float) { return 57.f; };
    auto fixed70 = [](float) { return 70.f; };
    const Case cases[] = {
        {S::LEFT, 7, 80.f / 7, 3, 2.1f, side},   {S::LEFT, 40, 3, 3, 2.1f, side},
        {S::LEFT, 2, 20, 3, 2.1f, side},         {S::RIGHT, 7, -80.f / 7, 3, 2.1f, side},
        {S::RIGHT, 40, -3, 3, 2.1f, side},       {S::RIGHT, 2, -20, 3, 2.1f, side},
        {S::LEFT_LOW, 7, 85.f / 7, 4.5f, 1, low}, {S::RIGHT_LOW, 7, -85.f / 7, 4.5f, 1, low},
        {S::LEFT_HIGH, 7, 85.f / 7, 3, 2.7f, fixed57}, {S::RIGHT_HIGH, 7, -85.f / 7, 3, 2.7f, fixed57},
        {S::MIDDLE_HIGH, 7, 0, 2.5f, 2.7f, fixed70},   {S::BOARD, 7, 0, 3, 2.1f, fixed57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << static_cast<int>(c.pos) << " at " << c.d << " m");
        shooter()->camType = c.pos;
        const Vector3 p = Player(c.d);
        AdaptiveCamera::Pose pose = cam()->ComputePose(CamType::SHOOT, p);
        const float g = c.gamma * engine::Mathf::Deg2Rad;
        const Vector3 expected(std::cos(g) * (c.d + c.e), c.height, -std::sin(g) * (c.d + c.e));
        EXPECT_NEAR((pose.camPos - expected).magnitude(), 0, 1e-3f);
        const float alpha = FlatAngle(p - pose.camPos, ringPos() - pose.camPos);
        EXPECT_NEAR(pose.fov, c.fov(alpha), 1e-3f);
        EXPECT_FLOAT_EQ(pose.lookAt.y, 2.4f);
        const Vector3 look = pose.lookAt - pose.camPos;
        EXPECT_NEAR(FlatAngle(look, p - pose.camPos), alpha / 2, 0.01f) << "on the bisector";
        EXPECT_NEAR(FlatAngle(look, ringPos() - pose.camPos), alpha / 2, 0.01f);
    }
}

TEST_F(ShotCamera, APlayerRightBelowTheRingKeepsThePreviousPose) {
    shooter()->camType = S::RIGHT;
    EXPECT_FALSE(cam()->ComputePose(CamType::SHOOT, Vector3(0, 0, 0)).apply);
}

TEST_F(ShotCamera, AStillCameraEasesSmallTurnsAndSnapsAfterAJump) {
    cam()->autoAdapt = false;
    shooter()->camType = S::MIDDLE;
    GameController::instance->player->transform()->SetPosition(Player(7));
    for (int i = 0; i < 3; ++i) cam()->UpdateCam(-1);  // placed and still
    const Quaternion placed = viewT()->rotation();
    const Vector3 at = viewT()->position();
    struct Case {
        float offDegrees;
        float eased;  // share of the turn done in one placement
    };
    for (Case c : {Case{10, 0.4f}, Case{3, 0.06f}}) {
        SCOPED_TRACE(c.offDegrees);
        viewT()->SetRotation(Quaternion::AngleAxis(c.offDegrees, Vector3::up()) * placed);
        cam()->UpdateCam(-1);
        EXPECT_NEAR(Angle(viewT()->rotation(), placed), c.offDegrees * (1 - c.eased), 0.05f);
        EXPECT_EQ(viewT()->position(), at);
        for (int i = 0; i < 200; ++i) cam()->UpdateCam(-1);
    }
    // A jump of 0.2 m or more since the last placement snaps back at once.
    viewT()->SetPosition(at + Vector3(0, 0, 0.25f));
    viewT()->SetRotation(Quaternion::AngleAxis(3, Vector3::up()) * placed);
    cam()->UpdateCam(-1);
    EXPECT_EQ(viewT()->position(), at);
    EXPECT_LT(Angle(viewT()->rotation(), placed), 0.05f);
    EXPECT_TRUE(world->log().Contains("AdaptiveCamera.UpdateCam lookAt"));
    // With a positive time the placement is a move instead.
    viewT()->SetPosition(Vector3(0, 10, 0));
    cam()->UpdateCam(1);
    EXPECT_TRUE(cam()->NeedResize());
    EXPECT_EQ(viewT()->position(), Vector3(0, 10, 0));
    EXPECT_EQ(cam()->toPos, at);
}

// A camera that has come to rest places nothing new while nothing it reads moves, and answers
// at once to each thing it reads.
TEST_F(ShotCamera, ASettledCameraAnswersEachThingItReads) {
    cam()->autoAdapt = false;
    shooter()->camType = S::MIDDLE;
    engine::Transform* player = GameController::instance->player->transform();
    player->SetPosition(Player(7));
    auto settle = [&] {
        for (int i = 0; i < 50; ++i) cam()->UpdateCam(-1);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool snaps;  // placed at once (logged) instead of eased
    } cases[] = {
        {"player moved 1 mm", [&] { player->SetPosition(Player(7.001f)); }, false},
        {"ring moved 1 mm", [&] { cam()->ringPos += Vector3(0, 0, 0.001f); }, false},
        {"shooting position", [&] { shooter()->camType = S::LEFT; }, false},
        {"camera turned from outside", [&] { viewT()->SetRotation(Quaternion::AngleAxis(0.5f, Vector3::up()) * viewT()->rotation()); }, false},
        {"camera moved from outside", [&] { viewT()->SetPosition(viewT()->position() + Vector3(0, 0.05f, 0)); }, false},
        {"last placement far away", [&] { cam()->lastCamPos = Vector3(0, 50, 0); }, true},
        {"easing off", [&] { cam()->enableStable = false; }, true},
    };
    // The camera's pose, compared bit for bit.
    struct Placed {
        Vector3 pos;
        Quaternion rot;
        bool operator==(const Placed& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
    };
    auto placed = [&] { return Placed{viewT()->position(), viewT()->rotation()}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settle();
        const Placed rest = placed();
        cam()->UpdateCam(-1);
        ASSERT_TRUE(placed() == rest) << "at rest";
        const int snaps = world->log().Count("AdaptiveCamera.UpdateCam lookAt");
        c.change();
        const Placed changed = placed();
        cam()->UpdateCam(-1);
        EXPECT_TRUE(!(placed() == changed) || c.snaps) << "the camera answered";
        EXPECT_EQ(world->log().Count("AdaptiveCamera.UpdateCam lookAt"), snaps + (c.snaps ? 1 : 0));
        // Back to the court as it was for the next case.
        player->SetPosition(Player(7));
        cam()->ringPos = ringPos();
        shooter()->camType = S::MIDDLE;
        cam()->enableStable = true;
    }
}

// A special ball thrown high; the camera's extra view follows it.
class SpecialBall : public ShotCamera {
protected:
    Ball* ThrowSpecial(const Vector3& from, float beyond = 0) {
        Shooter* s = shooter();
        Ball* ball = Launch(from, SolvedVelocity(from, ringPos(), beyond));
        ball->SetSpecial(true);
        ball->dstPos = ringPos();
        s->currentBall = ball->gameObject();
        return ball;
    }
};

TEST_F(SpecialBall, UnderTheBoardTheCameraWatchesUntilTheBallDropsThenPoseProjectionAndSizeComeBack) {
    cam()->CamExtraMode = AdaptiveCamera::Mode::UnderBoard;
    world->Frames(5);
    // An orthographic court: the view made perspective must turn orthographic again.
    view()->orthographic = true;
    view()->orthographicSize = 7;
    world->Frames(2);
    const Vector3 normalPos = viewT()->position();
    const float normalFov = view()->fieldOfView;
    Ball* ball = ThrowSpecial({6, 2.2f, 0});
    ASSERT_TRUE(world->RunUntil([&] { return ball->transform()->position().y > ringPos().y; }, 120));
    world->Frames(1);
    EXPECT_TRUE(cam()->extraMode);
    EXPECT_FALSE(view()->orthographic);
    EXPECT_FLOAT_EQ(view()->fieldOfView, 95);
    EXPECT_EQ(viewT()->position(), Vector3(-6.5f, 1.4f, -2.3f));
    const Vector3 toBall = (ball->transform()->position() - viewT()->position()).normalized();
    EXPECT_GT(Vector3::Dot(viewT()->forward(), toBall), 0.999f) << "looking at the ball";
    ASSERT_TRUE(world->RunUntil([&] { return ball->transform()->position().y < ringPos().y - 0.6f && ball->Topped(); }, 200));
    world->Frames(1);
    EXPECT_TRUE(view()->orthographic);
    EXPECT_FLOAT_EQ(view()->orthographicSize, 7);
    EXPECT_NEAR((viewT()->position() - normalPos).magnitude(), 0, 0.05f);
    EXPECT_FLOAT_EQ(view()->fieldOfView, normalFov);
}

TEST_F(SpecialBall, TheChaseBlendsInBehindTheBallAndStopsWhenItDropsUntilTheNextBall) {
    cam()->CamExtraMode = AdaptiveCamera::Mode::FollowBall;
    shooter()->camType = S::MIDDLE;
    view()->orthographic = true;  // the chase is perspective; the court's projection comes back
    view()->orthographicSize = 6;
    world->Frames(5);
    const Vector3 normalPos = viewT()->position();
    // A high lob: it rises well above the ring + 1.28 m.
    Ball* ball = ThrowSpecial({8, 2.2f, 0});
    ASSERT_TRUE(world->RunUntil([&] { return ball->transform()->position().y > ringPos().y + 1.6f; }, 120));
    EXPECT_TRUE(world->log().Contains("AdaptiveCamera.SetFollowBall Init"));
    EXPECT_FLOAT_EQ(cam()->ResizeTime(), 0.6f);
    world->Frames(40);  // past the 0.6 s blend: the camera sits on the chase pose
    if (ball->transform()->position().y > ringPos().y + 1.4f) {
        const Vector3 b = ball->transform()->position();
        EXPECT_NEAR(Flat(b - viewT()->position()).magnitude(), 3, 0.5f) << "3 m behind the ball";
        EXPECT_NEAR(view()->fieldOfView, 55, 0.01f);
    }
    ASSERT_TRUE(world->RunUntil([&] { return ball->transform()->position().y < ringPos().y + 1; }, 200));
    world->Frames(2);
    const Vector3 stopped = viewT()->position();
    world->Frames(10);
    EXPECT_EQ(viewT()->position(), stopped) << "stopped where it was";
    EXPECT_TRUE(cam()->extraMode);
    // The next ball in the figure's hand ends the extra mode; the shot pose snaps back.
    ball->SetSpecial(false);
    figure()->_SetBallInHand(ball->gameObject(), false);
    world->Frames(2);
    EXPECT_FALSE(cam()->extraMode);
    EXPECT_NEAR((viewT()->position() - normalPos).magnitude(), 0, 0.05f);
    EXPECT_TRUE(view()->orthographic) << "cleared from outside, the projection still comes back";
    EXPECT_FLOAT_EQ(view()->orthographicSize, 6);
}

// The dunk's feature camera sets the extra mode without a special ball: with the under-board
// view and no ball to watch, the camera goes back to normal instead of reading a missing ball.
TEST_F(SpecialBall, TheUnderBoardViewWithoutABallGoesBackToNormal) {
    cam()->CamExtraMode = AdaptiveCamera::Mode::UnderBoard;
    world->Frames(3);
    shooter()->currentBall = nullptr;
    const Vector3 normalPos = viewT()->position();
    AdaptiveCamera::AdaptDunk(Vector3(5, 1, 0), 0);
    cam()->extraMode = true;
    world->Frames(1);
    EXPECT_FALSE(cam()->extraMode);
    EXPECT_TRUE(world->log().Contains("AdaptiveCamera.GotoNormal"));
    world->Frames(2);
    EXPECT_NEAR((viewT()->position() - normalPos).magnitude(), 0, 0.05f);
}

TEST_F(SpecialBall, WithTheBoardCameraTheExtraModeHoldsTheCameraStillUntilClearedFromOutside) {
    cam()->CamExtraMode = AdaptiveCamera::Mode::UnderBoard;
    shooter()->camType = S::BOARD;
    world->Frames(3);
    Ball* ball = ThrowSpecial({6, 2.2f, 0});
    world->Frames(2);
    EXPECT_TRUE(cam()->extraMode);
    EXPECT_FLOAT_EQ(view()->fieldOfView, 95);
    const Vector3 held = viewT()->position();
    world->Frames(30);
    EXPECT_EQ(viewT()->position(), held);
    ball->SetSpecial(false);
    cam()->extraMode = false;
    world->Frames(2);
    EXPECT_NE(view()->fieldOfView, 95);
}

// Without a special ball nothing may stop a timed framing: the move completes and reports once
// while an ordinary ball flies under the chase mode.
TEST_F(SpecialBall, ATimedFramingCompletesWhileAnOrdinaryBallFlies) {
    cam()->CamExtraMode = AdaptiveCamera::Mode::FollowBall;
    CountFinishes();
    Ball* ball = Launch({6, 2.2f, 0}, SolvedVelocity({6, 2.2f, 0}, ringPos()));
    shooter()->currentBall = ball->gameObject();
    AdaptiveCamera::AdaptCamTime(2, 40, Vector3(12, 6, 3), Quaternion::Euler(15, -90, 0));
    world->Frames(60);
    EXPECT_TRUE(cam()->NeedResize()) << "still moving a second in";
    world->Frames(62);
    EXPECT_EQ(finishedAction, 1);
    EXPECT_EQ(posted, 1);
}

TEST_F(ShotCamera, DunkCamerasByDistanceAndTheSideTheDunkStartedOn) {
    GameObject* d = GameObject::Create("Dunker");
    auto* dunker = d->AddComponent<Dunker>();
    cam()->dunker = dunker;
    EXPECT_EQ(cam()->GetCamType(), CamType::DUNK_BEHIND);
    dunker->state = Dunker::DunkState::RECAP;
    dunker->_recapCam = CamType::DUNK_UNDER_BOARD;
    EXPECT_EQ(cam()->GetCamType(), CamType::DUNK_UNDER_BOARD);
    d->SetActive(false);
    EXPECT_EQ(cam()->GetCamType(), CamType::SHOOT);

    struct Case {
        CamType type;
        Vector3 p, initPos;
        bool apply;
        Vector3 camPos;
        float fov;
    };
    const Vector3 p(0, 1, 5);  // d = 5 along +z
    const Case cases[] = {
        {CamType::DUNK_UNDER_BOARD, p, {0, 0, -7}, true, {-1.5f, 1, -2}, 66},
        {CamType::DUNK_UNDER_BOARD, p, {0, 0, 7}, true, {-1.5f, 1, 2}, 66},
        {CamType::DUNK_UNDER_BOARD, {0.3f, 1, 0.3f}, {0, 0, 7}, false, {}, 66},
        {CamType::DUNK_BEHIND, p, {}, true, {0, 2, 8.6f}, 60},
        {CamType::DUNK_BEHIND, {0.5f, 1, 0.5f}, {}, false, {}, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        cam()->playerInitPos = c.initPos;
        AdaptiveCamera::Pose pose = cam()->ComputePose(c.type, c.p);
        EXPECT_EQ(pose.apply, c.apply);
        EXPECT_FLOAT_EQ(pose.fov, c.fov);
        if (!c.apply) continue;
        EXPECT_NEAR((pose.camPos - c.camPos).magnitude(), 0, 1e-4f);
        EXPECT_EQ(pose.lookAt, c.p);
    }
    // The side replay watches the middle of the line from the ring to the figure, from that line's
    // direction n = +z turned by 70 degrees: (sin 70, 0, cos 70); it is placed however near the ring.
    for (const Vector3 at : {p, Vector3(0.3f, 1, 0.3f)}) {
        const AdaptiveCamera::Pose side = cam()->ComputePose(CamType::DUNK_SIDE, at);
        EXPECT_TRUE(side.apply);
        EXPECT_FLOAT_EQ(side.fov, 60);
        const Vector3 r = cam()->ringPos;
        EXPECT_NEAR(side.lookAt.x, (r.x + at.x) / 2, 1e-4f);
        EXPECT_NEAR(side.lookAt.z, (r.z + at.z) / 2, 1e-4f);
        Vector3 back = side.camPos - side.lookAt;
        back.y = 0;
        const Vector3 n = Vector3(at.x - r.x, 0, at.z - r.z).normalized();
        EXPECT_NEAR(Vector3::Dot(back.normalized(), engine::Quaternion::AngleAxis(70, Vector3::up()) * n), 1, 1e-4f);
        EXPECT_GE(back.magnitude(), 6);
        EXPECT_FLOAT_EQ(side.camPos.y, 2);
    }
}

}  // namespace
}  // namespace game_test

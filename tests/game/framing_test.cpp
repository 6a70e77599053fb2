// The framing of ball and ring: the court camera (field of view 30 at creation, a 1080 x 1920
// portrait screen) turned across the shot and sized so the ball, the ring and listed objects fit.
#include "tests/game/camera_fixture.h"

#include "engine/core/math/mathf.h"

#include <cmath>

namespace game_test {
namespace {

using engine::Quaternion;
constexpr float kDeg = engine::Mathf::Deg2Rad;

class Framing : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadCourtCamera();
        cam()->autoAdapt = false;  // the framing stays where it is put
        world->Frames(1);
    }
    // The camera's horizontal distance from a point on the court.
    float FlatDistance(Vector3 p) const { return Flat(viewT()->position() - p).magnitude(); }
};

TEST_F(Framing, APerspectiveCameraStandsBackFromTheSegmentAndWidensOnlyAtItsFarthest) {
    // Ball and ring at the same height, so the framed length is the distance + 5 m.
    struct Case {
        float ballX;      // the ring is at x = 0
        float dist;       // camera distance behind the centre
        float fov;
        float centreX;    // 0.55 of the way from 3 m beyond the ring to 2 m beyond the ball
    };
    const float maxDist = 33 / std::cos(14 * kDeg);
    for (Case c : {Case{15, 22, 33.75f, 8}, Case{35, maxDist, 33.75f * 44 / maxDist, 19}}) {
        SCOPED_TRACE(c.ballX);
        AdaptiveCamera::AdaptCam(Vector3(c.ballX, 3.05f, 0), {}, 0);
        EXPECT_NEAR(view()->fieldOfView, c.fov, 1e-3f);
        EXPECT_NEAR(FlatDistance({c.centreX, 0, 0}), c.dist, 1e-3f);
        // Seen across the shot: 76 degrees off the line from ball to ring, 5 degrees down.
        EXPECT_NEAR(cam()->_eulerAngleY, -14, 1e-3f);
        const Vector3 e = viewT()->eulerAngles();
        EXPECT_NEAR(e.y, 346, 1e-2f);
        EXPECT_NEAR(e.x, 5, 1e-2f);
    }
}

TEST_F(Framing, AnOrthographicCameraFitsTheScreenAndShiftsItsCentreWhenAtItsLeast) {
    view()->orthographic = true;
    const float size = 7 * 1920 * 0.46f / 1080;  // ball and ring 2 m apart
    struct Case {
        float orthMinSize, size, centreX;
    };
    // The segment runs from x = -3 to x = 4; below the least size the centre moves to the ball.
    for (Case c : {Case{4, size, 0.5f}, Case{8, 8, -3 + 7 * (0.5f * 8 / size)}}) {
        SCOPED_TRACE(c.orthMinSize);
        cam()->orthMinSize = c.orthMinSize;
        AdaptiveCamera::AdaptCam(Vector3(2, 3.05f, 0), {}, 0);
        EXPECT_NEAR(view()->orthographicSize, c.size, 1e-3f);
        EXPECT_NEAR(FlatDistance({c.centreX, 0, 0}), 69.28f, 1e-2f);
        EXPECT_NEAR(viewT()->eulerAngles().x, 6, 1e-2f);
        EXPECT_NEAR(viewT()->position().y, 2.05f + 1.8f, 1e-3f);
    }
}

TEST_F(Framing, ListedObjectsPushOutTheEndTheyLieBeyond) {
    struct Case {
        std::vector<Vector3> objects;
        float halfMaxLen;
        float dist;     // 1.1 x the framed length
        float centreX;
    };
    // The ball at x = 10: the segment from x = -3 to 12, 15 m framed.
    const Case cases[] = {
        {{}, 5, 16.5f, 5.25f},
        {{{14, 0, 0}}, 9, 20.9f, 7.45f},        // beyond the ball: the far end and halfMaxLen
        {{{-3, 0, 0}}, 5, 19.8f, 3.9f},         // beyond the ring: the near end only
        {{{5, 9, 2}}, 5, 16.5f, 5.25f},         // between the ends: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects.size() ? c.objects[0].x : 0);
        std::vector<engine::Ref<GameObject>> objs;
        for (Vector3 p : c.objects) {
            GameObject* o = GameObject::Create("extent");
            o->transform()->SetPosition(p);
            objs.emplace_back(o);
        }
        world->log().Clear();
        AdaptiveCamera::AdaptCam(Vector3(10, 3.05f, 0), objs, 0);
        EXPECT_TRUE(world->log().Contains(fmt::format("AdaptCam halfMaxLen {0}", c.halfMaxLen)));
        EXPECT_NEAR(FlatDistance({c.centreX, 0, 0}), c.dist, 1e-3f);
    }
}

TEST_F(Framing, AtOnceOrOverTimeAndTheSizeLimitsOfEach) {
    // A landscape screen: the orthographic fit falls below 4, the perspective size above 70.
    engine::Screen::SetResolution(1920, 1080);
    struct Case {
        bool orthographic;
        int ms;
        float size;
    };
    for (Case c : {Case{true, 0, 2}, Case{true, 1000, 4}, Case{false, 0, 70}, Case{false, 1000, 70}}) {
        SCOPED_TRACE(testing::Message() << "orthographic " << c.orthographic << " ms " << c.ms);
        view()->orthographic = c.orthographic;
        cam()->orthMinSize = 2;
        viewT()->SetPosition(Vector3::zero());
        AdaptiveCamera::AdaptCam(Vector3(0.5f, 3.05f, 0), {}, c.ms);
        if (c.ms > 0) {
            EXPECT_TRUE(cam()->NeedResize());
            EXPECT_EQ(viewT()->position(), Vector3::zero());
            EXPECT_FLOAT_EQ(cam()->ResizeTime(), 1);
            world->Frames(62);
        }
        EXPECT_FLOAT_EQ(c.orthographic ? view()->orthographicSize : view()->fieldOfView, c.size);
        EXPECT_NE(viewT()->position(), Vector3::zero());
    }
}

TEST_F(Framing, TheProbeCameraWidensAndRaisesAViewTheFlightDoesNotFit) {
    GameObject* p = GameObject::Create("Probe");
    auto* probe = p->AddComponent<engine::Camera>();
    probe->SetEnabled(false);
    GameController::instance->camera = probe;
    // A ball far below the ring: its flight, as high above the ring, is taller than the view.
    const Vector3 ball(2, -3, 0);
    const Vector3 before = viewT()->position();
    AdaptiveCamera::AdaptCam(ball, {}, 0);
    const Vector3 probed = probe->transform()->position();
    EXPECT_NE(probed, Vector3::zero()) << "the probe takes the framing at once";
    EXPECT_NEAR(probe->fieldOfView, 33.75f, 1e-3f);
    EXPECT_EQ(viewT()->position(), before) << "the game camera only once the frame has been drawn";
    world->Frames(1);
    const float halfMaxLen = Vector3::Distance(ball, ringPos()) / 2;
    const float y1 = probe->WorldToScreenPoint({ball.x, ball.y, ball.z}).y;
    const float y2 = probe->WorldToScreenPoint({ball.x, 3.05f + 6.05f + halfMaxLen, ball.z}).y;
    const float x = (y2 - y1) / 1920 - 1;
    ASSERT_GT(x, 0);
    EXPECT_NEAR(view()->fieldOfView, 33.75f * (1 + 0.8f * x), 1e-2f);
    // Over the same ground point, higher.
    EXPECT_NEAR(Flat(viewT()->position() - probed).magnitude(), 0, 1e-3f);
    EXPECT_GT(viewT()->position().y, probed.y);
}

TEST_F(Framing, ADunkerLiftsTheViewAndALowNearBallLowersIt) {
    GameObject* d = GameObject::Create("Dunker");
    auto* dunker = d->AddComponent<Dunker>();
    struct Case {
        Vector3 ball;
        float dunkerLift;  // height with the dunker minus height without
    };
    for (Case c : {Case{{4, 0.2f, 0}, 0.5f + 2 * (1.2f - 0.2f)}, Case{{4, 1.5f, 0}, 0.5f}}) {
        SCOPED_TRACE(c.ball.y);
        GameController::instance->dunker = nullptr;
        AdaptiveCamera::AdaptCam(c.ball, {}, 0);
        const float without = viewT()->position().y;
        GameController::instance->dunker = dunker;
        AdaptiveCamera::AdaptCam(c.ball, {}, 0);
        EXPECT_NEAR(viewT()->position().y - without, c.dunkerLift, 1e-3f);
    }
}

TEST_F(Framing, TheDunkViewLooksBackAtTheRingWithinItsYawLimits) {
    struct Case {
        Vector3 dunkAt;
        float yaw;
    };
    // The ring straight along +z (angle 0): 80 degrees on, raised to 190; along -x (270): 350.
    for (Case c : {Case{{0, 1, -5}, 190}, Case{{5, 1, 0}, 350}}) {
        SCOPED_TRACE(c.yaw);
        AdaptiveCamera::AdaptDunk(c.dunkAt, 0);
        const Vector3 e = viewT()->eulerAngles();
        EXPECT_NEAR(e.y, c.yaw, 1e-2f);
        EXPECT_NEAR(e.x, 355, 1e-2f) << "5 degrees up";
        EXPECT_FLOAT_EQ(view()->fieldOfView, 70);
        EXPECT_FLOAT_EQ(viewT()->position().y, 1.8f);
    }
    AdaptiveCamera::AdaptDunk({0, 1, -5}, 500);
    EXPECT_TRUE(cam()->NeedResize());
    EXPECT_FLOAT_EQ(cam()->ResizeTime(), 0.5f);
}

TEST_F(Framing, WithoutTheGameCameraARingOrACameraTheFramingsLogAndDoNothing) {
    // No ring: the thrower has none, and neither has the scene.
    shooter()->SetRing(nullptr);
    const Vector3 at = viewT()->position();
    AdaptiveCamera::AdaptCam(Vector3(6, 0, 0), {}, 0);
    AdaptiveCamera::AdaptDunk(Vector3(6, 0, 0), 0);
    EXPECT_EQ(viewT()->position(), at);
    EXPECT_EQ(world->log().Count("AdaptiveCamera._AdaptCam no ring to frame"), 1);
    EXPECT_EQ(world->log().Count("AdaptiveCamera.AdaptDunk no ring to frame"), 1);
    // No game camera at all.
    engine::DestroyImmediate(cam());
    ASSERT_EQ(AdaptiveCamera::instance.get(), nullptr);
    AdaptiveCamera::AdaptCam(Vector3(6, 0, 0), {}, 0);
    AdaptiveCamera::AdaptCam(40, Vector3(1, 1, 1), Quaternion::identity(), false);
    AdaptiveCamera::AdaptDunk(Vector3(6, 0, 0), 0);
    AdaptiveCamera::AdaptCamTime(1, 40, Vector3(1, 1, 1), Quaternion::identity());
    EXPECT_EQ(viewT()->position(), at);
    EXPECT_EQ(world->log().Count("AdaptiveCamera.AdaptCam no game camera"), 2);
    EXPECT_EQ(world->log().Count("AdaptiveCamera.AdaptDunk no game camera"), 1);
    EXPECT_EQ(world->log().Count("AdaptiveCamera.AdaptCamTime no game camera"), 1);
    world->Frames(2);
}

}  // namespace
}  // namespace game_test

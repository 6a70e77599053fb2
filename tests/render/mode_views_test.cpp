// Mode scenes as a player sees them, drawn in a hidden 540 x 960 window on the manual clock: in
// the three-point contest the rack column and the court map stay clear of the thrower at every
// site, and in the arcade the direction chevron of the hold meter and the arrow of the swipe meter
// keep a dark edge that sets them off from whatever the court shows behind them. Checked by colour where the camera projects the
// figure and inside the laid-out rects; SWISH_COURT_SHOTS=DIR keeps the pictures. Skips without
// GL 3.3.
#include "tests/modes/modes_fixture.h"

#include "src/config/custom_config.h"
#include "src/game/aim_meter.h"
#include "src/modes/controller_3ptr.h"

#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/testing/input_injector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "tests/render/describe_color.h"
#include "tests/render/hidden_window.h"
#include "tests/render/view_probe.h"

#include <algorithm>
#include <functional>
#include <string>

namespace modes_test {
namespace {

using engine::Color32;
using engine::Rect;
using engine::render::Bitmap;

bool JerseyRed(Color32 c) { return c.r > 120 && c.g < 70 && c.b < 70; }
bool Dark(Color32 c) { return c.r < 70 && c.g < 70 && c.b < 80; }
bool White(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

class ModeViews : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        ok = InstallHiddenWindow();
    }
    void TearDown() override {
        swish::CustomConfig::aimMeterType = swish::OpType::Hold;  // the build's meter
        ModesTest::TearDown();
    }
    static Bitmap Shot(const std::string& name) { return view_probe::Shot("mode_" + name); }
    static Rect RectOf(engine::Transform* t) {
        engine::Canvas::ForceUpdateCanvases();
        return static_cast<engine::RectTransform*>(t)->WorldRect();
    }
    static Vector3 Project(const Vector3& world) { return engine::Camera::main()->WorldToScreenPoint(world); }
    bool ok = false;
};

// ---- the three-point contest -------------------------------------------------------------------

TEST_F(ModeViews, TheRackColumnAndTheCourtMapLeaveTheThrowerInViewAtEverySite) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    engine::PlayerPrefs::SetInt("3ptsHideHelp", 1);
    ASSERT_TRUE(world->LoadScene("game3Ptr")) << world->log().Text();
    gc = GameController::instance.get();
    auto* mode = gc->GetComponent<Controller3Ptr>();
    engine::Transform* site = mode->siteInfoNode->transform();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE("site " + std::to_string(k));
        if (k > 0) {
            // The ball in hand goes; the next one comes from site k's rack.
            Ball* ball = BallInHand();
            ASSERT_NE(ball, nullptr);
            shooter()->_OnThrowBall.Raise(0);
            ball->SetThrown();
            ball->thisRigidbody = nullptr;
            gc->player->ballInHand = nullptr;
            ball->SetFailed(nullptr);
            mode->_siteIdx = k - 1;
            mode->_idxInSite = 4;
        }
        ASSERT_NE(BallInHand(), nullptr);
        ASSERT_EQ(mode->_siteIdx, k);
        world->Seconds(1.5);  // the camera settles on the site
        Bitmap shot = Shot("3ptr_site" + std::to_string(k));
        // The upper body on screen: from the torso to the top of the head, shoulder to shoulder.
        engine::Transform* model = gc->player->transform()->Find("Model");
        const Vector3 torso = Project(model->Find("Body")->position());
        Rect body = Rect::MinMaxRect(torso.x, torso.y, torso.x, torso.y);
        for (const Vector3& p : {model->Find("Head")->position() + Vector3(0, 0.15f, 0), model->Find("ShoulderL")->position(),
                                 model->Find("ShoulderR")->position()}) {
            const Vector3 s = Project(p);
            body = Rect::MinMaxRect(std::min(body.xMin(), s.x), std::min(body.yMin(), s.y), std::max(body.xMax(), s.x),
                                    std::max(body.yMax(), s.y));
        }
        for (const char* part : {"Bg", "Diagram", "Progress"}) {
            const Rect r = RectOf(site->Find(part));
            EXPECT_FALSE(r.Overlaps(body)) << part << " (" << r.x << "," << r.y << " " << r.width << "x" << r.height
                                           << ") covers the thrower (" << body.x << "," << body.y << " " << body.width << "x"
                                           << body.height << ")";
        }
        EXPECT_TRUE(view_probe::Around(shot, torso, JerseyRed))
            << "the jersey at the torso " << Describe(shot.AtScreen(int(torso.x), int(torso.y)));
    }
}

// ---- the arcade --------------------------------------------------------------------------------

TEST_F(ModeViews, TheHoldMetersChevronHasADarkEdgeOverTheCourtBehindIt) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    LoadMode("gameArcade");
    ASSERT_NE(BallInHand(), nullptr);
    world->Frames(30);
    engine::testing::InputInjector input;
    input.TouchDown(0, {270, 350});
    world->Frames(12);  // the hold runs: the chevron pulses above the meter
    auto* meter = shooter()->aimMeter->GetComponent<AimMeterHold>();
    ASSERT_NE(meter, nullptr);
    engine::Transform* chevron = meter->transform()->Find("Gauge/DireUp");
    ASSERT_NE(chevron, nullptr);
    ASSERT_TRUE(chevron->gameObject()->activeInHierarchy());
    Bitmap shot = Shot("arcade_chevron");
    input.TouchUp(0, {270, 350});
    // Each bar of the chevron: white along its middle, dark just beyond its long edges.
    for (const char* bar : {"BarL", "BarR"}) {
        SCOPED_TRACE(bar);
        engine::Transform* t = chevron->Find(bar);
        ASSERT_NE(t, nullptr);
        Vector3 corners[4];
        static_cast<engine::RectTransform*>(t)->GetWorldCorners(corners);  // bottom left, top left, top right, bottom right
        const Vector3 mid = (corners[0] + corners[2]) * 0.5f;
        const Vector3 up = (corners[1] - corners[0]);  // across the bar, its thickness
        const float thick = up.magnitude();
        ASSERT_GT(thick, 2.f);
        const Vector3 across = up * (1.f / thick);
        EXPECT_TRUE(White(shot.AtScreen(int(mid.x), int(mid.y)))) << "the bar " << Describe(shot.AtScreen(int(mid.x), int(mid.y)));
        for (float side : {-1.f, 1.f}) {
            const Vector3 p = mid + across * (side * (thick * 0.5f + 2.f));
            const Color32 c = shot.AtScreen(int(p.x + 0.5f), int(p.y + 0.5f));
            EXPECT_TRUE(Dark(c)) << "beside the bar (" << side << ") " << Describe(c);
        }
    }
}

TEST_F(ModeViews, TheSwipeMetersArrowHasADarkEdgeOverTheCourtBehindIt) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    swish::CustomConfig::aimMeterType = swish::OpType::Swipe;
    LoadMode("gameArcade");
    ASSERT_NE(BallInHand(), nullptr);
    world->Frames(30);
    Bitmap shot = Shot("arcade_swipe_arrow");
    swish::AimMeter* meter = shooter()->aimMeter.get();
    ASSERT_NE(meter, nullptr);
    engine::Transform* arrow = meter->transform()->Find("Gauge/Arrow");
    ASSERT_NE(arrow, nullptr);
    // Every white pixel of the glyph has a dark one within a few pixels along a row or a column.
    const Rect r = RectOf(arrow);
    int white = 0, edged = 0;
    for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
        for (int x = int(r.xMin()); x < int(r.xMax()); ++x) {
            if (!White(shot.AtScreen(x, y))) continue;
            ++white;
            bool dark = false;
            for (int d = 1; d <= 5 && !dark; ++d)
                for (auto [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}}) dark = dark || Dark(shot.AtScreen(x + dx, y + dy));
            edged += dark;
        }
    ASSERT_GT(white, 10) << "the arrow is drawn";
    EXPECT_GT(edged, white * 9 / 10) << edged << " of " << white << " white pixels have a dark edge";
}

}  // namespace
}  // namespace modes_test

// What the arcade match shows, drawn in a hidden 540 x 960 window against the live servers: the
// item button's picture, each side's jersey colour, every score once, and both figures at their
// throwing spots in view from the nearest spot to the farthest. Checked by colour where the
// camera projects them or inside laid-out UI rectangles; SWISH_COURT_SHOTS=DIR keeps the
// pictures. Skips without GL 3.3.
#include "tests/gamevs/vs_live_fixture.h"

#include "src/game/aim_meter.h"
#include "src/game/basketball_pole.h"
#include "src/gamevs/vs_items.h"

#include "engine/core/math/geometry.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "tests/render/describe_color.h"
#include "tests/render/hidden_window.h"
#include "tests/render/view_probe.h"

#include <functional>
#include <string>

namespace gamevs_test {
namespace {

using engine::Color32;
using engine::Vector3;

// Lit or in shade.
bool JerseyRed(Color32 c) { return c.r > 80 && c.r > 3 * c.g && c.r > 3 * c.b; }
bool JerseyBlue(Color32 c) { return c.b > 80 && c.b > 2 * c.r && c.b > c.g + 30; }
// The obstacle badge: its orange disc and its white mark.
bool BadgeOrange(Color32 c) { return c.r > 190 && c.g > 60 && c.g < 130 && c.b < 90; }
bool White(Color32 c) { return c.r > 225 && c.g > 225 && c.b > 225; }

class ArcadeScreen : public VsLive {
protected:
    void SetUp() override {
        VsLive::SetUp();
        ok = InstallHiddenWindow();
    }

    static bool OnScreen(const Vector3& p) {
        return p.z > 0 && p.x > 0 && p.y > 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
    }
    // Where a figure's torso is drawn.
    static Vector3 Torso(ControllerVsArcadePlayer* p) {
        engine::Transform* body = p->player->transform()->Find("Model/Body");
        return engine::Camera::main()->WorldToScreenPoint(body ? body->position() : p->player->transform()->position());
    }
    // Both figures hold their balls of this round, the camera has settled.
    void WaitForBallsInHand() {
        ControllerVsArcadePlayer* op = arcade->getPlayerCtrl(900001);
        ASSERT_TRUE(Pump([&] {
            return Me()->player->ballInHand && op->player->ballInHand && !Me()->player->shooting && !op->player->shooting;
        }, 900)) << Seen();
        Frames(10);
    }
    // Pixels of a laid-out UI rectangle (screen points) that pass.
    static int CountIn(const engine::render::Bitmap& shot, const engine::Rect& r, const std::function<bool(Color32)>& test) {
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) n += test(shot.AtScreen(x, y));
        return n;
    }
    bool ok = false;
};

TEST_F(ArcadeScreen, TheItemButtonShowsTheObstaclePicture) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    Enter({Opponent(900001, -1)});
    auto* bar = arcade->itemsOpNode->GetComponent<VsItemsNode>();
    ASSERT_EQ(bar->itemNodes.size(), 1u);
    auto* node = bar->itemNodes[0]->GetComponent<VsItemNode>();
    Frames(2);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect r = node->icon->rectTransform()->WorldRect();
    const auto shot = view_probe::Shot("vs_item_button");
    const int area = static_cast<int>(r.width * r.height);
    EXPECT_GT(CountIn(shot, r, BadgeOrange), area / 4) << "the badge's disc";
    EXPECT_GT(CountIn(shot, r, White), area / 20) << "its white barrier";
}

TEST_F(ArcadeScreen, EachSideWearsItsOwnJersey) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    Enter({Opponent(900001, -1)});
    WaitForBallsInHand();
    const auto shot = view_probe::Shot("vs_jerseys");
    const Vector3 mine = Torso(Me()), theirs = Torso(arcade->getPlayerCtrl(900001));
    ASSERT_TRUE(OnScreen(mine) && OnScreen(theirs));
    // The profile's first clothes are red; the score bar shows the local side red, the rival blue.
    EXPECT_TRUE(view_probe::Around(shot, mine, JerseyRed)) << Describe(shot.AtScreen(int(mine.x), int(mine.y)));
    EXPECT_TRUE(view_probe::Around(shot, theirs, JerseyBlue)) << Describe(shot.AtScreen(int(theirs.x), int(theirs.y)));
}

TEST_F(ArcadeScreen, AScoreShowsOnceOnTheHud) {
    Enter({Opponent(900001, -1)});
    BallResultData goal;
    goal.goal = true;
    goal.distance = 26;  // a combo of 13
    Me()->Goal(goal);
    Frames(2);
    ASSERT_EQ(Me()->Score(), 13);
    engine::Transform* hud = GameObject::Find("HUD")->transform();
    int shown = 0;
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>())
        if (t->isActiveAndEnabled() && t->text == "13" && t->transform()->IsChildOf(hud)) ++shown;
    EXPECT_EQ(shown, 1) << "the local score on the HUD";
}

// The ball sequence runs from beside the ring (x 3) to 31 m out, towards the match camera.
TEST_F(ArcadeScreen, BothFiguresStayInViewAtEveryThrowingSpot) {
    if (!ok) GTEST_SKIP() << "no display or OpenGL 3.3 context";
    Enter({Opponent(900001, -1)});
    ControllerVsArcadePlayer* op = arcade->getPlayerCtrl(900001);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Rect gauge = LocalShooter()->aimMeter->GetComponent<AimMeterHold>()->progress->rectTransform()->WorldRect();
    const engine::Rect item =
        arcade->itemsOpNode->GetComponent<VsItemsNode>()->itemNodes[0]->GetComponent<engine::RectTransform>()->WorldRect();
    struct Spot { int round; float x; };
    arcade->roundTimeLimit = 1.5f;  // nobody throws: every round ends soon
    for (Spot s : {Spot{2, 31}, Spot{3, 3}, Spot{4, 17}}) {
        SCOPED_TRACE("spot x " + std::to_string(s.x));
        arcade->ballSeqPosArr[static_cast<std::size_t>(s.round - 1)] = Vector3(s.x, 4, 0);
        ASSERT_TRUE(Pump([&] { return arcade->roundIdx == s.round; }, 900)) << Seen();
        WaitForBallsInHand();
        const auto shot = view_probe::Shot("vs_spot_" + std::to_string(static_cast<int>(s.x)));
        struct Figure { const char* who; ControllerVsArcadePlayer* p; bool (*jersey)(Color32); };
        for (auto [who, p, jersey] : {Figure{"mine", Me(), JerseyRed}, Figure{"theirs", op, JerseyBlue}}) {
            const Vector3 t = Torso(p);
            ASSERT_TRUE(OnScreen(t)) << who << " at " << t.x << "," << t.y << "," << t.z;
            EXPECT_FALSE(gauge.Contains({t.x, t.y})) << who << " behind the meter";
            EXPECT_FALSE(item.Contains({t.x, t.y})) << who << " behind the item button";
            EXPECT_TRUE(view_probe::Around(shot, t, jersey)) << who << " " << Describe(shot.AtScreen(int(t.x), int(t.y)));
        }
        for (int64_t uid : {int64_t{0}, int64_t{900001}}) {
            engine::GameObject* ring = match->getPole(uid)->GetComponent<BasketballPole>()->getRing();
            EXPECT_TRUE(OnScreen(engine::Camera::main()->WorldToScreenPoint(ring->transform()->position()))) << uid;
        }
    }
}

}  // namespace
}  // namespace gamevs_test

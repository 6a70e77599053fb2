// How the home scene's screens sit on a portrait screen, as laid out at the window's 540 x 960
// and the headless 1080 x 1920: panels inside the band the top and bottom bars leave free, the
// mini-game locks beside (not on) the rows' play icons, and the all-star button on the screen,
// clear of the other buttons and of the hoop the home camera shows.
#include "tests/main/home_fixture.h"

#include "src/common/common_util.h"
#include "src/game/basketball_pole.h"

#include "engine/core/transform.h"
#include "engine/ui/selectable.h"
#include "engine/view/camera.h"

#include <algorithm>

#include <ostream>
#include <sstream>

namespace swish::testing {
namespace {

const std::string U = "/MenuUI/";

struct ScreenSize {
    int width, height;
};
// GoogleTest prints a failing case's parameter through this operator, as 540x960. It has to stay
// in the namespace of ScreenSize to be found.
std::ostream& operator<<(std::ostream& os, const ScreenSize& s) { return os << s.width << "x" << s.height; }
// Turns a rect into text for the failure messages: x from 0 to 540 and y from 120 to 860 gives
// [0..540 x 120..860].
std::string Show(const engine::Rect& r) {
    std::ostringstream os;
    os << "[" << r.xMin() << ".." << r.xMax() << " x " << r.yMin() << ".." << r.yMax() << "]";
    return os.str();
}

class HomeFraming : public HomeFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        // The base set-up fixes the screen at 1080 x 1920, so the parameter's size must be set
        // after it, and before a test calls LoadHome.
        engine::UIScreen::SetSize(GetParam().width, GetParam().height);
    }
    // A path that is not found fails the test but still returns a default rect, so the other
    // checks go on without touching a null object.
    engine::Rect RectAt(const std::string& path) {
        engine::GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? engine::RectOf(go)->WorldRect() : engine::Rect();
    }
    // The screen between the top bar's lower edge and the bottom bar's upper edge.
    engine::Rect FreeBand() {
        // Screen y grows upwards, so the top bar's lower edge is its yMin and the bottom bar's
        // upper edge its yMax. If the bars left 100 to 880 free on the 540 x 960 screen, the band
        // would be 0..540 x 100..880.
        const float top = RectAt(U + "TopBottomUI/TopBar").yMin(), bottom = RectAt(U + "TopBottomUI/BottomBar").yMax();
        return engine::Rect::MinMaxRect(0, bottom, static_cast<float>(GetParam().width), top);
    }
    // Edges that touch count as inside, so a panel may fill the band exactly.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() && inner.yMin() >= outer.yMin() &&
               inner.yMax() <= outer.yMax();
    }
    // The screen rect of the home pole's backboard, its ring and the net below it.
    engine::Rect HoopOnScreen() {
        engine::Camera* cam = engine::Camera::main();
        engine::GameObject* court = Find("/MainScene");
        BasketballPole* pole = court ? court->GetComponentInChildren<BasketballPole>() : nullptr;
        engine::GameObject* sheet = pole ? CommonUtil::getChildByName(pole->gameObject(), "Sheet", true) : nullptr;
        engine::GameObject* ring = pole ? CommonUtil::getChildByName(pole->gameObject(), "ring", true) : nullptr;
        EXPECT_TRUE(cam && sheet && ring);
        // The expectation above has already failed the test by now; returning early only keeps the
        // code below from using a null pointer.
        if (!cam || !sheet || !ring) return {};
        // The ring gives its centre and, for the net, the point half a unit below it in world
        // space. The loops add the board's four corners at plus and minus 0.5 in the sheet's own y
        // and z, which TransformPoint carries into the world, so six points are projected.
        std::vector<engine::Vector3> points = {ring->transform()->position(), ring->transform()->position() - engine::Vector3(0, 0.5f, 0)};
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) points.push_back(sheet->transform()->TransformPoint({0, y, z}));
        // The bounds start from a real projected point. Starting from zero would stretch the box
        // to the screen's corner.
        engine::Vector3 p = cam->WorldToScreenPoint(points[0]);
        float x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
        for (const engine::Vector3& w : points) {
            p = cam->WorldToScreenPoint(w);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return engine::Rect::MinMaxRect(x0, y0, x1, y1);
    }
};

TEST_P(HomeFraming, PanelsFitBetweenTheBarsWithTheirTitlesClosesAndTabs) {
    // Each part is a suffix joined to the panel's path, so the empty one measures the frame
    // itself.
    struct Case {
        const char* name;
        void (MenuController::*open)();
        std::string panel;
        std::vector<std::string> parts;
    } cases[] = {
        {"ranks", &MenuController::touchRankSingle, U + "RankPracticePanel/Frame",
         {"", "/Title", "/Close", "/NextCd", "/List", "/Tabs", "/Period1", "/Period7"}},
        {"stage ranks", &MenuController::touchRankStage, U + "RankStagePanel/Frame", {"", "/Title", "/Close", "/Head", "/List"}},
        {"settings", &MenuController::touchConfig, U + "PanelSettings/Frame",
         {"", "/Title", "/ButtonClose", "/ImageProfile", "/Voice"}},
        {"achievements", &MenuController::touchAchieve, U + "AchievePanel/Frame", {"", "/Title", "/ButtonClose", "/List"}},
        {"challenges", &MenuController::touchChallenge, U + "ChallengePanel/Frame", {"", "/Title", "/ButtonClose", "/Gift"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is loaded anew for each case, so no panel of the previous case is left open,
        // and menu points at the new controller before the member pointer is called on it.
        LoadHome();
        (menu->*c.open)();
        world.Seconds(0.7);
        // An assertion here leaves the whole test, so the cases after a panel that did not open
        // are not run.
        ASSERT_TRUE(Shown(c.panel));
        ASSERT_TRUE(Shown(U + "TopBottomUI/TopBar"));
        const engine::Rect band = FreeBand();
        for (const std::string& part : c.parts) {
            const engine::Rect r = RectAt(c.panel + part);
            EXPECT_TRUE(Inside(r, band)) << c.panel + part << " " << Show(r) << " outside " << Show(band);
        }
    }
}

TEST_P(HomeFraming, TheMiniGameLocksSitBesideThePlayIconsOfTheirRows) {
    LoadHome();
    menu->touchMiniGames();
    world.Seconds(1.5);  // the rows refresh once a second
    for (int code = 9801; code <= 9805; ++code) {
        const std::string row = U + "PanelMini/List/ButtonMiniGame_" + std::to_string(code);
        SCOPED_TRACE(row);
        ASSERT_TRUE(Shown(row + "/NodeLock")) << "no day level passed: every mini-game is locked";
        // The icon is measured and not the whole NodeLock, because TextLock is a child of that
        // node too and is compared with the icon separately below.
        const engine::Rect lock = RectAt(row + "/NodeLock/IconLock");
        EXPECT_TRUE(Inside(lock, RectAt(row)));
        EXPECT_FALSE(lock.Overlaps(RectAt(row + "/Icon"))) << "lock " << Show(lock) << " on the play icon " << Show(RectAt(row + "/Icon"));
        EXPECT_FALSE(lock.Overlaps(RectAt(row + "/Name")));
        EXPECT_FALSE(lock.Overlaps(RectAt(row + "/NodeLock/TextLock")));
    }
}

TEST_P(HomeFraming, TheAllStarButtonIsOnScreenClearOfTheHoopAndOfTheOtherButtons) {
    LoadHome();
    world.Frames(1);
    const engine::Rect button = RectAt(U + "NodeLeft/ButtonAllStar");
    EXPECT_TRUE(Inside(button, FreeBand())) << Show(button) << " outside " << Show(FreeBand());
    // The home camera swings to and fro (6 s a round), carrying the hoop across the screen.
    for (int i = 0; i < 32; ++i) {
        // Measured before each wait, the 32 samples run from 0 to 7.75 s, a quarter of a second
        // apart, and so cover more than one full swing.
        const engine::Rect hoop = HoopOnScreen();
        // Without a hoop of some width the overlap check below would prove nothing.
        ASSERT_GT(hoop.width, 0);
        ASSERT_FALSE(button.Overlaps(hoop)) << Show(button) << " over the hoop " << Show(hoop) << " at " << i * 0.25 << " s";
        world.Seconds(0.25);
    }
    for (const char* group : {"MainUI", "NodeLeft", "NodeRight", "NodeRightTop"})
        for (engine::Transform* t : Find(U + group)->transform()->children()) {
            engine::GameObject* other = t->gameObject();
            // ButtonAllStar is itself a child of NodeLeft and would overlap itself, so it is
            // skipped by name. Hidden objects and those without a Button are left out as well.
            if (!other->activeInHierarchy() || other->name() == "ButtonAllStar" || !other->GetComponent<engine::Button>()) continue;
            const engine::Rect r = engine::RectOf(other)->WorldRect();
            EXPECT_FALSE(button.Overlaps(r)) << "over " << other->name() << " " << Show(r);
        }
    // These two sit directly under MenuUI, outside the four groups walked above, so they are
    // checked by path. Find also returns inactive objects, so their place is checked even while
    // they are hidden.
    EXPECT_FALSE(button.Overlaps(RectAt(U + "ButtonMiniGameDunk")));
    EXPECT_FALSE(button.Overlaps(RectAt(U + "MainLogo")));
}

// Every test of the suite runs once per size. The lambda names the runs 540x960 and 1080x1920;
// GoogleTest accepts only letters, digits and underscores in such names, which is why the sizes
// are joined by an x.
INSTANTIATE_TEST_SUITE_P(Screens, HomeFraming, ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 1920}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

}  // namespace
}  // namespace swish::testing

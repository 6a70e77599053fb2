// The chapter globe: the turn and tilt for a city, the eased keyframe legs, bounced and replaced
// moves, the markers by name, and what the globe does when the level select opens (spin-in,
// landmark pops, city colours, lights).
#include "tests/levels/levels_fixture.h"

#include "src/common/common_util.h"

#include "engine/core/math/mathf.h"
#include "engine/view/light.h"
#include "engine/view/renderer.h"

#include <cmath>

namespace levels_test {
namespace {

using swish::Earth;

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    const std::string what = fmt::format("{} vs {}", a, b);
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}
// Same rotation (q and -q alike).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.05f) {
    EXPECT_LT(Quaternion::Angle(a, b), degrees) << fmt::format("{} vs {}", a, b);
}

// Where the city ends up: the turn on root, then the tilt of the globe's own object.
Vector3 Placed(const Earth::Pose& pose, const Vector3& p) { return pose.tilt * (pose.turn * p); }

// Every city that is not straight above or below the centre comes to 20 degrees above the centre,
// facing the viewer along -z, at its own distance.
TEST(EarthPose, TheCityComesToTheFrontTwentyDegreesUp) {
    const float s = std::sin(20 * engine::Mathf::Deg2Rad), c = std::cos(20 * engine::Mathf::Deg2Rad);
    const Vector3 cities[] = {{0, 0, -1}, {1, 0, 0}, {-0.6f, 0.5f, 0.62f}, {0.3f, -0.4f, -0.86f},
                              {0, 0.6f, 0.8f}, {0.7f, 0.1f, 0.7f}, {-2, 1, 0}};
    for (const Vector3& p : cities) {
        SCOPED_TRACE(fmt::format("city {}", p));
        const Earth::Pose pose = Earth::calRotate(p);
        ExpectNear(Placed(pose, p), Vector3(0, s, -c) * p.magnitude());
        // The turn is about the vertical axis only.
        ExpectNear(pose.turn * Vector3::up(), Vector3::up());
    }
}

TEST(EarthPose, SpecialCities) {
    // In front already: no turn, the full tilt.
    Earth::Pose front = Earth::calRotate({0, 0, -1});
    ExpectSameRotation(front.turn, Quaternion::identity());
    ExpectSameRotation(front.tilt, Quaternion::AngleAxis(20, Vector3::right()));
    // Straight above or below the centre: no turn, 20 degrees minus the latitude.
    Earth::Pose top = Earth::calRotate({0, 0.7f, 0});
    ExpectSameRotation(top.turn, Quaternion::identity());
    ExpectSameRotation(top.tilt, Quaternion::AngleAxis(-70, Vector3::right()));
    Earth::Pose bottom = Earth::calRotate({0, -2, 0});
    ExpectSameRotation(bottom.tilt, Quaternion::AngleAxis(110, Vector3::right()));
    // Straight behind: half a turn about the vertical axis (the from-to rotation has no unique axis).
    Earth::Pose behind = Earth::calRotate({0, 0.3f, 0.9f});
    ExpectSameRotation(behind.turn, Quaternion::AngleAxis(180, Vector3::up()));
}

// A globe built by hand: Earth (tilt) > Root (turn, scale) > the sphere and three city markers
// named like the fixture's chapters, each with a pin landmark and a light.
class EarthTest : public LevelsTest {
protected:
    Earth* MakeGlobe() {
        GameObject* go = GameObject::Create("Earth");
        go->SetActive(false);
        GameObject* root = GameObject::Create("Root", go->transform());
        GameObject* sphere = GameObject::Create("Sphere", root->transform());
        auto* e = go->AddComponent<Earth>();
        e->root = root;
        e->earthObj = sphere;
        const Vector3 at[kChapters] = {{-0.5f, 0.6f, 0.62f}, {0.8f, 0.55f, 0.2f}, {0.9f, 0.3f, -0.3f}};
        for (int i = 0; i < kChapters; ++i) {
            GameObject* place = GameObject::Create(kCities[i], root->transform());
            place->transform()->SetLocalPosition(at[i]);
            GameObject* pin = GameObject::Create("Pin", place->transform());
            GameObject::Create("Light", pin->transform())->AddComponent<engine::Light>()->intensity = 0;
            e->places.emplace_back(place);
            e->landMarks.emplace_back(pin);
        }
        go->SetActive(true);
        return e;
    }
    int finishes = 0;
    void Count(Earth* e) {
        e->OnFinishMove.Add(this, "count", [this] { ++finishes; });
    }
    engine::Transform* Root(Earth* e) { return e->root->transform(); }
};

TEST_F(EarthTest, MarkersAreFoundByNameWithoutRegardToCase) {
    Earth* e = MakeGlobe();
    EXPECT_EQ(e->getPlaceByName("harbor city"), e->places[0].get());
    EXPECT_EQ(e->getPlaceByName("OLD BRIDGE"), e->places[1].get());
    ExpectNear(e->getPosByName("sand DUNES"), e->places[2]->transform()->localPosition());
    EXPECT_EQ(e->getPlaceByName("Atlantis"), nullptr);
    ExpectNear(e->getPosByName("Atlantis"), {0, 0, -1});
    // Each marker faces outward from the centre.
    const Vector3 centre = e->earthObj->transform()->position();
    for (const auto& place : e->places)
        ExpectNear(place->transform()->forward(), (place->transform()->position() - centre).normalized());
}

TEST_F(EarthTest, ALegEasesOutWithThePowerPointSix) {
    Earth* e = MakeGlobe();
    Root(e)->SetLocalScale(Vector3::one());
    const std::vector<Quaternion> still = {Quaternion::identity()};
    e->RotateTo(still, still, {Vector3::one() * 2}, std::vector<float>{1.0f});
    world->Seconds(0.5);
    EXPECT_NEAR(Root(e)->localScale().x, 1 + std::pow(0.5f, 0.6f), 2e-3f);  // k = 0.66 at half the leg
    EXPECT_NEAR(std::pow(0.5f, 0.6f), 0.66f, 0.005f);
    world->Seconds(0.55);
    ExpectNear(Root(e)->localScale(), Vector3::one() * 2);
    EXPECT_FALSE(e->needResize);
}

TEST_F(EarthTest, ABouncedMoveOvershootsThenSettlesAndFinishesOnce) {
    Earth* e = MakeGlobe();
    Count(e);
    const Vector3 city = e->getPosByName("Old Bridge");
    e->ToPos(city, Vector3::one(), 0.5f, true);
    ASSERT_EQ(e->seqResizeTime, (std::vector<float>{0.5f, 0.1f}));
    // First leg: to 3 degrees past the city, no event at its end.
    const Earth::Pose past = Earth::calRotate(swish::CommonUtil::rotateByEuler(city, 0, 3, 0));
    ExpectSameRotation(e->seqRootRotate[1], past.turn);
    ASSERT_TRUE(world->RunUntil([&] { return e->resizeIdx == 1; }, 20));
    ExpectSameRotation(Root(e)->localRotation(), past.turn);
    EXPECT_EQ(finishes, 0);
    // Second leg: back onto the city in 0.1 s.
    ASSERT_TRUE(world->RunUntil([&] { return !e->needResize; }, 4));
    const Earth::Pose on = Earth::calRotate(city);
    ExpectSameRotation(Root(e)->localRotation(), on.turn);
    ExpectSameRotation(e->transform()->localRotation(), on.tilt);
    EXPECT_EQ(finishes, 1);
    world->Seconds(1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(EarthTest, AMoveStartedDuringAnotherStartsFromTheCurrentPoseAndReplacesIt) {
    Earth* e = MakeGlobe();
    e->ToPos(e->getPosByName("Harbor City"), Vector3::one(), -1, false);  // at once, no event
    Count(e);
    e->ToPlace("Sand Dunes", Vector3::one());
    world->Seconds(0.3);
    const Quaternion partTurn = Root(e)->localRotation(), partTilt = e->transform()->localRotation();
    EXPECT_GT(Quaternion::Angle(partTurn, Earth::calRotate(e->getPosByName("Harbor City")).turn), 1);
    e->ToPlace("Old Bridge", Vector3::one());
    ExpectSameRotation(e->seqRootRotate.front(), partTurn);
    ExpectSameRotation(e->seqRotate.front(), partTilt);
    world->Seconds(2);
    EXPECT_EQ(finishes, 1);  // the replaced move never ends
    ExpectSameRotation(Root(e)->localRotation(), Earth::calRotate(e->getPosByName("Old Bridge")).turn);
}

TEST_F(EarthTest, AMoveWithoutDurationsAppliesAtOnceAndLeavesARunningMoveGoing) {
    Earth* e = MakeGlobe();
    Count(e);
    e->ToPlace("Sand Dunes", Vector3::one());
    world->Seconds(0.2);
    e->ToPos(e->getPosByName("Harbor City"), Vector3::one() * 0.8f, -1, false);
    ExpectNear(Root(e)->localScale(), Vector3::one() * 0.8f);
    ExpectSameRotation(Root(e)->localRotation(), Earth::calRotate(e->getPosByName("Harbor City")).turn);
    EXPECT_TRUE(e->needResize);
    world->Seconds(1.5);
    EXPECT_EQ(finishes, 1);
    ExpectSameRotation(Root(e)->localRotation(), Earth::calRotate(e->getPosByName("Sand Dunes")).turn);
}

TEST_F(EarthTest, CityLightsComeOnAtNightAndGoOffByDay) {
    Earth* e = MakeGlobe();
    auto lights = [&] {
        std::vector<float> out;
        for (const auto& place : e->places) out.push_back(place->GetComponentInChildren<engine::Light>(true)->intensity);
        return out;
    };
    e->SetDayMode(StageDayMode::NIGHT);
    world->Seconds(0.5);
    for (float v : lights()) EXPECT_GT(v, 0.1f);
    world->Seconds(0.6);
    EXPECT_EQ(lights(), (std::vector<float>{1, 1, 1}));
    e->SetDayMode(StageDayMode::DAY);
    world->Seconds(1.1);
    EXPECT_EQ(lights(), (std::vector<float>{0, 0, 0}));
}

// ---- the globe inside the level select ----

using GlobeInScreen = LevelsTest;

TEST_F(GlobeInScreen, CitiesAreColouredByTheHighestOpenChapterOfTheShownHalf) {
    struct Case {
        const char* name;
        int stageMode;
        int dayPassed;  // day levels 1..n passed
        int nightPassed;
        std::vector<const char*> colours;  // per chapter: passed, open or locked
    };
    const Case cases[] = {
        {"day, chapter 2 open", 1, 5, 0, {"passed", "open", "locked"}},
        {"night, nothing passed at night", 2, 10, 0, {"open", "locked", "locked"}},
        {"night, chapter 3 open", 2, 10, 10, {"passed", "passed", "open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPref(swish::Const::PREF_STAGE_MODE, c.stageMode);
        DataLevels::getInstance().items.clear();
        PassDay(1, c.dayPassed);
        for (int i = 1; i <= c.nightPassed; ++i) Pass(1000 + i);
        Open();
        swish::Earth* e = earth();
        for (int ch = 0; ch < kChapters; ++ch) {
            auto* city = e->getPlaceByName(kCities[ch])->GetComponent<swish::EarthCity>();
            const std::string want = c.colours[ch];
            const auto& mat = want == "passed" ? e->passedMat : want == "open" ? e->openMat : e->lockedMat;
            EXPECT_EQ(city->colorRenderer->sharedMaterial(), mat) << kCities[ch] << " should be " << want;
        }
        engine::Destroy(panel);
        world->Frame();
    }
}

TEST_F(GlobeInScreen, OpeningSpinsTheGlobeInAndTheFirstChoiceReplacesThatMove) {
    PassDay(1, 5);  // chapter 2 in progress
    panel = engine::Instantiate("UI/Levels/PanelLevels");
    swish::Earth* e = earth();
    int finishes = 0;
    e->OnFinishMove.Add(this, "count", [&] { ++finishes; });
    // Enabled: at the city turned back 20 degrees, at 0.8 of the size, spinning in.
    const Vector3 city = e->getPosByName("Old Bridge");
    const Earth::Pose back = Earth::calRotate(swish::CommonUtil::rotateByEuler(city, 0, -20, 0));
    ExpectNear(e->root->transform()->localScale(), Vector3::one() * 0.8f);
    ExpectSameRotation(e->root->transform()->localRotation(), back.turn);
    ASSERT_EQ(e->seqResizeTime, (std::vector<float>{0.5f, 0.1f}));
    // The screen's first frame chooses the chapter: a one-second move to the city replaces it.
    world->Frame();
    EXPECT_EQ(e->seqResizeTime, (std::vector<float>{1.0f}));
    EXPECT_FALSE(Shown(screen()->indicator));
    world->Seconds(0.9);
    EXPECT_FALSE(Shown(screen()->indicator));
    world->Seconds(0.3);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(Shown(screen()->indicator));
    ExpectNear(e->root->transform()->localScale(), Vector3::one());
    ExpectSameRotation(e->root->transform()->localRotation(), Earth::calRotate(city).turn);
}

// Landmark i pops after 1 + 0.1 i s: from 0.2 of its size to 1.28 in 0.5 s, back in 0.2 s.
TEST_F(GlobeInScreen, LandmarksPopInOneAfterAnother) {
    Open();
    swish::Earth* e = earth();
    const std::size_t n = e->landMarks.size();
    ASSERT_GE(n, 3u);
    std::vector<float> peak(n, 0), peakAt(n, 0);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(e->landMarks[i]->transform()->localScale().x, 0.2f, 1e-4f);
    for (double t = kFrame; t < 3; t += kFrame) {
        world->Frame();
        for (std::size_t i = 0; i < n; ++i) {
            const float s = e->landMarks[i]->transform()->localScale().x;
            if (s > peak[i]) peak[i] = s, peakAt[i] = static_cast<float>(t);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "landmark " << i);
        EXPECT_NEAR(peak[i], 1.28f, 0.01f);
        EXPECT_NEAR(peakAt[i], 1.5f + 0.1f * i, 0.08f);
        EXPECT_NEAR(e->landMarks[i]->transform()->localScale().x, 1, 1e-4f);
    }
}

// Closing and opening again in the middle of a pop: every landmark still ends at its own size.
TEST_F(GlobeInScreen, ReopeningDuringThePopLeavesEveryLandmarkItsOwnSize) {
    Open();
    world->Seconds(1.25);  // the first landmarks are growing
    panel->SetActive(false);
    panel->SetActive(true);
    world->Seconds(3);
    for (const auto& mark : earth()->landMarks) ExpectNear(mark->transform()->localScale(), Vector3::one(), 1e-4f);
}

TEST_F(GlobeInScreen, TheCloudsDriftAboutTheVerticalEveryFrame) {
    Open();
    world->Seconds(2);  // the globe has stopped turning
    swish::Earth* e = earth();
    const Quaternion before = e->cloudNode->transform()->rotation();
    world->Frames(100);
    EXPECT_NEAR(Quaternion::Angle(before, e->cloudNode->transform()->rotation()), 1.0f, 0.01f);  // 0.01 a frame
}

}  // namespace
}  // namespace levels_test

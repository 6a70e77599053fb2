// UIUtil: the number and time formats, and the two reward flights (what they make, where the
// icons go, how long they take, and that a flight cut short by a scene change touches nothing).
#include "tests/main/main_fixture.h"

#include "src/main/ui_util.h"

#include "engine/core/math/mathf.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/view/sprite.h"

#include <climits>
#include <cmath>
#include <map>

namespace main_test {

using swish::MoneyType;
using swish::RandomUtil;
using swish::TimeSpan;
using swish::UIUtil;

// The pad counts digits and leaves the sign out: -5 padded to 2 is "-05", three characters. It is
// a minimum, so 123 keeps its three digits at pad 2, and a pad of 0 or below adds nothing. INT_MIN
// is among the cases because its magnitude does not fit an int, so plainly negating the number
// before printing its digits would overflow.
TEST(UIUtilFormats, PadNumber) {
    struct Case {
        int num, pad;
        const char* text;
    } cases[] = {{7, 2, "07"},          {123, 2, "123"}, {-5, 2, "-05"}, {0, 3, "000"},
                 {5, 0, "5"},           {5, -1, "5"},    {-123, 2, "-123"},
                 {INT_MIN, 2, "-2147483648"}, {INT_MAX, 12, "002147483647"}};
    for (const Case& c : cases) EXPECT_EQ(UIUtil::PadNumber(c.num, c.pad), c.text) << c.num << " " << c.pad;
}

TEST(UIUtilFormats, FormatTimeSpanDropsWholeDays) {
    EXPECT_EQ(UIUtil::FormatTimeSpan(TimeSpan::FromParts(1, 2, 3, 4)), "02:03:04");
    EXPECT_EQ(UIUtil::FormatTimeSpan(TimeSpan::FromParts(0, 23, 59, 59)), "23:59:59");
    EXPECT_EQ(UIUtil::FormatTimeSpan(TimeSpan{}), "00:00:00");
    // Three whole days drop out and 61.9 s remain, shown as 1 min 1 s: the fraction is cut, as
    // rounding would give 00:01:02.
    EXPECT_EQ(UIUtil::FormatTimeSpan(TimeSpan::FromSeconds(3 * 86400 + 61.9)), "00:01:01");
}

// Ties round away from zero: 2.5 gives "3", -2.5 gives "-3", and 0.125, which a float holds
// exactly, gives "0.13". 1.005f is stored slightly below 1.005, so it is no tie and gives "1.00".
// A negative digit count works as 0, and a value that rounds to zero keeps its minus sign.
TEST(UIUtilFormats, FormatDecimalKeepsExactlyItsDigits) {
    struct Case {
        float num;
        int digits;
        const char* text;
    } cases[] = {{3.14159f, 0, "3"},  {3.14159f, 1, "3.1"}, {3.14159f, 2, "3.14"}, {3.14159f, 3, "3.142"},
                 {2, 2, "2.00"},       {2.5f, 0, "3"},       {-2.5f, 0, "-3"},      {0.125f, 2, "0.13"},
                 {1.005f, 2, "1.00"},  {7.25f, -1, "7"},     {-0.04f, 1, "-0.0"}};
    for (const Case& c : cases) EXPECT_EQ(UIUtil::FormatDecimal(c.num, c.digits), c.text) << c.num << " " << c.digits;
}

// The three cases fit the square of the trip's length in thousands of pixels, after scaling the
// screen to 1080 wide: 500 px on a 540-wide screen count as 1000 and give 1, while 2000 px at full
// width give 2 x 2 = 4.
TEST(UIUtilFlights, TripMeasureIsInReferencePixelsOfA1080WideScreen) {
    EXPECT_FLOAT_EQ(UIUtil::TripMeasure({0, 0, 0}, {1000, 0, 0}, 1080), 1);
    EXPECT_FLOAT_EQ(UIUtil::TripMeasure({0, 0, 0}, {500, 0, 0}, 540), 1);
    EXPECT_FLOAT_EQ(UIUtil::TripMeasure({100, 100, 0}, {100, 2100, 0}, 1080), 4);
    EXPECT_EQ(UIUtil::IconSpritePath(MoneyType::GEM), "Sprites/ui/gem_icon");
    EXPECT_EQ(UIUtil::IconSpritePath(MoneyType::COIN), "Sprites/ui/coin_icon");
}

class FlightTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        canvas = MakeCanvas();
        world->Frame();
    }
    // Takes each child of the canvas for an icon, which holds because the fixture puts nothing
    // else on it. The raw pointers are good until frames run that may destroy the icons; Fly wraps
    // them in Refs for that reason.
    std::vector<GameObject*> Icons() const {
        std::vector<GameObject*> out;
        for (engine::Transform* t : canvas->children()) out.push_back(t->gameObject());
        return out;
    }
    // Per icon, every frame's position until it is destroyed, and the frame it went.
    struct Track {
        std::vector<Vector3> positions;
        // Stays -1 for an icon still alive when the recording stops, so the tests check it before
        // they use it as a time.
        int gone = -1;
    };
    // Records the icons present at the call; later ones are not followed. It runs all maxFrames
    // even when every icon is gone, 240 frames being 4 s at 60 a second. positions[0] is the place
    // after the first frame, so an icon gone in frame f has f - 1 positions.
    std::vector<Track> Fly(int maxFrames = 240) {
        std::vector<engine::Ref<GameObject>> refs;
        for (GameObject* g : Icons()) refs.emplace_back(g);
        std::vector<Track> tracks(refs.size());
        for (int f = 1; f <= maxFrames; ++f) {
            world->Frame();
            for (std::size_t i = 0; i < refs.size(); ++i) {
                // Keeps the first frame of absence; without the skip, gone would be overwritten up
                // to maxFrames.
                if (tracks[i].gone >= 0) continue;
                if (GameObject* g = refs[i].get()) tracks[i].positions.push_back(g->transform()->position());
                else tracks[i].gone = f;
            }
        }
        return tracks;
    }
    // An icon without an image, or with an image that shows no Sprite, yields an empty name, so a
    // name check fails instead of crashing.
    static std::string SpriteOf(GameObject* icon) {
        auto* img = icon->GetComponent<engine::Image>();
        auto* s = img ? dynamic_cast<engine::Sprite*>(img->sprite.get()) : nullptr;
        return s ? s->name : std::string();
    }
    engine::RectTransform* canvas = nullptr;
};

TEST_F(FlightTest, NoIconsForNoGems) {
    UIUtil::CollectPrizeAnim(0, {100, 100, 0}, {900, 1800, 0}, canvas->gameObject(), 1.6f);
    UIUtil::CollectPrizeAnim(-3, {100, 100, 0}, {900, 1800, 0}, canvas->gameObject(), 1.6f);
    UIUtil::MoneyMoveAnim(MoneyType::COIN, 0, {100, 100, 0}, {900, 1800, 0}, canvas->gameObject(), 2);
    EXPECT_TRUE(Icons().empty());
    // The log line is written even for an amount of 0 that makes no icons.
    EXPECT_EQ(LogCount("UIUtil.MoneyMoveAnim COIN 0"), 1);
}

// 20 gem icons (whatever the money type) at 0.3 x 1.6, scattering 10-69 px around the source
// after 0.1 s, then arriving 1.7-2.3 s after the start, each destroyed there.
TEST_F(FlightTest, CollectPrizeAnimScattersTwentyGemsAndRemovesEachOnArrival) {
    const Vector3 src(540, 400, 0), dst(972, 1824, 0);
    UIUtil::CollectPrizeAnim(20, src, dst, canvas->gameObject(), 1.6f, MoneyType::COIN);
    std::vector<GameObject*> icons = Icons();
    ASSERT_EQ(icons.size(), 20u);
    for (GameObject* icon : icons) {
        EXPECT_EQ(SpriteOf(icon), "gem_icon");
        // Base scale 0.3 times the 1.6 passed in is 0.48.
        EXPECT_NEAR(icon->transform()->localScale().x, 0.48f, 1e-5f);
        EXPECT_NEAR(Vector3::Distance(icon->transform()->position(), src), 0, 1e-3f);
    }
    std::vector<Track> tracks = Fly();
    std::vector<float> scatter;
    for (const Track& t : tracks) {
        ASSERT_GE(t.gone, 0) << "an icon outlived its flight";
        const float seconds = t.gone / 60.f;
        // Arrivals are seen in whole frames of 1/60 s, so the limits get about one frame of slack
        // below and three above.
        EXPECT_GE(seconds, 1.7f - 0.02f);
        EXPECT_LE(seconds, 2.3f + 0.05f);
        float far = 0;  // the scatter leg ends after 1 s: its widest point is the scatter point
        // Index 57 is the place after frame 58, about 0.97 s in. Going past 1 s would take in the
        // flight to the target, whose distance from the source far exceeds the scatter.
        for (int f = 0; f < 58 && f < static_cast<int>(t.positions.size()); ++f)
            far = std::max(far, Vector3::Distance(t.positions[f], src));
        scatter.push_back(far);
        EXPECT_LT(Vector3::Distance(t.positions.back(), dst), 40) << "the last frames close in on the target";
    }
    for (float d : scatter) {
        // The last sample lies just before the end of the leg and may fall a little short of the
        // scatter point, hence the 1 % allowance on 10 px.
        EXPECT_GE(d, 10 * 0.99f);
        EXPECT_LE(d, 69.5f);
    }
    EXPECT_GT(*std::max_element(scatter.begin(), scatter.end()) - *std::min_element(scatter.begin(), scatter.end()), 5)
        << "distances are drawn per icon";
    EXPECT_TRUE(Icons().empty());
}

TEST_F(FlightTest, MoneyMoveAnimFliesCoinsOrGemsAfterAShortWait) {
    const Vector3 src(40, 500, 0), dst(1040, 500, 0);  // D = 1 on the 1080-wide screen
    UIUtil::MoneyMoveAnim(MoneyType::COIN, 10, src, dst, canvas->gameObject(), 2);
    UIUtil::MoneyMoveAnim(MoneyType::GEM, 10, src, dst, canvas->gameObject(), 2);
    std::vector<GameObject*> icons = Icons();
    ASSERT_EQ(icons.size(), 20u);
    std::map<std::string, int> sprites;
    for (GameObject* icon : icons) {
        ++sprites[SpriteOf(icon)];
        EXPECT_NEAR(icon->transform()->localScale().x, 0.6f, 1e-5f);
    }
    EXPECT_EQ(sprites["coin_icon"], 10);
    EXPECT_EQ(sprites["gem_icon"], 10);
    EXPECT_EQ(LogCount("UIUtil.MoneyMoveAnim COIN 10"), 1);
    EXPECT_EQ(LogCount("UIUtil.MoneyMoveAnim GEM 10"), 1);

    int bowed = 0;
    // The tracks hold both flights together, 20 icons, as the limits on wait and duration are the
    // same for coins and gems.
    for (const Track& t : Fly(300)) {
        ASSERT_GE(t.gone, 0);
        int start = 0;  // the first frame the icon has moved
        while (start < static_cast<int>(t.positions.size()) && Vector3::Distance(t.positions[start], src) < 1e-3f) ++start;
        EXPECT_LT(start / 60.f, 0.5f + 0.02f) << "the wait is below 0.5 s";
        // Leaves the wait out: an icon still at the source for 12 frames and gone in frame 126
        // flew (126 - 12) / 60 = 1.9 s.
        const float flight = (t.gone - start) / 60.f;
        EXPECT_GE(flight, 1.7f - 0.04f);
        EXPECT_LE(flight, 2.3f + 0.04f);
        // Both control points lean to the same side of the straight line: the path bows one way.
        int above = 0, below = 0;
        // The trip is level, so the height against src.y tells the side of the straight line.
        // Positions within half a pixel count for neither side, which keeps rounding near the ends
        // out of the result.
        for (const Vector3& p : t.positions) above += p.y > src.y + 0.5f, below += p.y < src.y - 0.5f;
        EXPECT_TRUE(above == 0 || below == 0) << "above " << above << " below " << below;
        float dev = 0;
        for (const Vector3& p : t.positions) dev = std::max(dev, std::abs(p.y - src.y));
        bowed += dev > 5;
    }
    EXPECT_GT(bowed, 10) << "most paths bow visibly (a direction near the line bows little)";
}

// The path is the cubic Bezier from the source through the control points the flight draws
// (r1, theta1, r2, in that order): the icon passes its midpoint.
TEST_F(FlightTest, MoneyMoveAnimFollowsItsBezierPath) {
    const Vector3 src(100, 300, 0), dst(900, 1500, 0);
    // Drawing moves the generator on. Putting the copy back makes the flight below draw the same
    // three numbers, so nothing that uses RandomUtil may come between the restore and
    // MoneyMoveAnim.
    const std::mt19937 saved = RandomUtil::Generator();
    const float r1 = static_cast<float>(RandomUtil::RandInt(40, 80));
    const float theta1 = RandomUtil::RangeInclusive(-engine::Mathf::PI, engine::Mathf::PI);
    const float r2 = static_cast<float>(RandomUtil::RandInt(40, 80));
    RandomUtil::Generator() = saved;

    // The trip is 800 px across and 1200 px up, which gives d = 0.64 + 1.44 = 2.08.
    const float d = UIUtil::TripMeasure(src, dst, 1080);
    const float phi = std::atan2(dst.y - src.y, dst.x - src.x);
    // Mirrors theta1 across the perpendicular of the trip, which puts both control points on the
    // same side of the line. On a level trip (phi = 0) a theta1 of 60 degrees gives 180 - 60 = 120
    // degrees: both lean up.
    const float theta2 = 2 * (phi + engine::Mathf::PI / 2) - theta1;
    // Longer trips bow wider, but less than in proportion: 2.08 to the power 0.4 is about 1.34, so
    // a draw of 60 puts the control point about 80 px out.
    const float bow = std::pow(d, 0.4f);
    const Vector3 c1 = src + Vector3(std::cos(theta1), std::sin(theta1), 0) * (r1 * bow);
    const Vector3 c2 = dst + Vector3(std::cos(theta2), std::sin(theta2), 0) * (r2 * bow);
    // A cubic Bezier at t = 0.5 weighs its four points 1/8, 3/8, 3/8 and 1/8.
    const Vector3 mid = src * 0.125f + c1 * 0.375f + c2 * 0.375f + dst * 0.125f;

    UIUtil::MoneyMoveAnim(MoneyType::GEM, 1, src, dst, canvas->gameObject(), 1);
    std::vector<Track> tracks = Fly(300);
    ASSERT_EQ(tracks.size(), 1u);
    float nearest = 1e9f;
    for (const Vector3& p : tracks[0].positions) nearest = std::min(nearest, Vector3::Distance(p, mid));
    // Positions are known once a frame, so the nearest one can lie some pixels along the path from
    // the true midpoint.
    EXPECT_LT(nearest, 12) << "the path misses its Bezier midpoint " << mid.x << ", " << mid.y;
    // Guards the check above: with control points close to the line, a straight flight would pass
    // it too.
    EXPECT_GT(Vector3::Distance(mid, (src + dst) * 0.5f), 20) << "the path bows";
}

// Source and target coincide, so the trip measure is 0 and the flight time shrinks to nothing.
// What remains is the wait of up to 0.5 s, with two frames of slack. The icons must stay exactly
// on the point, which also catches a NaN from a direction or division by a zero length.
TEST_F(FlightTest, ATripOfNoLengthEndsAfterItsWait) {
    UIUtil::MoneyMoveAnim(MoneyType::GEM, 5, {300, 300, 0}, {300, 300, 0}, canvas->gameObject(), 1);
    for (const Track& t : Fly(60)) {
        ASSERT_GE(t.gone, 0);
        EXPECT_LE(t.gone / 60.f, 0.5f + 2.f / 60);
        for (const Vector3& p : t.positions) EXPECT_EQ(p, Vector3(300, 300, 0));
    }
}

TEST_F(FlightTest, LeavingTheSceneMidFlightTouchesNothing) {
    UIUtil::CollectPrizeAnim(5, {100, 100, 0}, {900, 1800, 0}, canvas->gameObject(), 1.6f);
    UIUtil::MoneyMoveAnim(MoneyType::COIN, 5, {100, 100, 0}, {900, 1800, 0}, canvas->gameObject(), 2);
    // 40 frames are about 0.67 s: the waits of below 0.5 s are over and the prize icons are still
    // scattering, so the scene change cuts both kinds of flight.
    world->Frames(40);
    ASSERT_TRUE(world->LoadScene("sample"));
    // Another 3.3 s, longer than the prize flight takes in full, so a callback left behind would
    // have come due and logged its error.
    world->Frames(200);
    EXPECT_EQ(ErrorCount(), 0) << world->log().Text();
    EXPECT_EQ(engine::Tween::TotalActiveTweens(), 0);
}

}  // namespace main_test

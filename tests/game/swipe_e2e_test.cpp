// End to end in the court scene under the swipe meter, driven by the checked-in swipe script: a
// straight stroke as long as 30 % of the screen scores, the same reach bent 2 degrees lands aside
// by its bend and still scores, bent 20 degrees it lands aside by the damped bend (a miss, which
// ends the free throws).
#include "game_fixture.h"

#include "src/config/custom_config.h"
#include "src/game/aim_meter_swipe.h"
#include "src/main/register.h"

#include "engine/input/input_script.h"
#include "engine/view/screen.h"

namespace game_test {
namespace {

class SwipeEndToEnd : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterMainTypes();
        engine::Screen::SetResolution(1080, 1920);
        CustomConfig::aimMeterType = OpType::Swipe;
    }
    void TearDown() override {
        CustomConfig::aimMeterType = OpType::Hold;
        GameTest::TearDown();
    }
};

TEST_F(SwipeEndToEnd, AStraightStrokeScoresAndABentOneLandsAsideByTheDampedBend) {
    LoadCourt(/*standIn=*/true);
    ASSERT_EQ(GameObject::Find("AimMeter_Hold"), nullptr);  // the other meter gives way
    auto* meter = shooter()->aimMeter->GetComponent<AimMeterSwipe>();
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->shooter.get(), shooter());
    engine::InstallInputScript(engine::LoadInputScript(std::string(SWISH_ROOT_DIR) + "/tests/game/gameFree_swipes.input"));
    struct Throw {
        Vector3 aimed;     // the thrower's target
        Vector3 dire;      // the aim's ball-to-ring vector at the start of the stroke
        float diffDist;
        bool goal = false;
    };
    std::vector<Throw> throws;
    shooter()->_OnThrowBall.Add(this, "throw", [&](int64_t) {
        throws.push_back({{}, meter->direVec, meter->diffDist});
    });
    // The target is written just after the launch: read it with the result.
    auto result = [&](bool goal) {
        return [&throws, goal, this](BallResultData d) {
            throws.back().goal = goal;
            throws.back().aimed = d.ball->GetComponent<Ball>()->dstPos;
        };
    };
    Ball::OnGoal.Add(this, "goal", result(true));
    Ball::OnFail.Add(this, "fail", result(false));
    world->Frames(700);
    ASSERT_EQ(throws.size(), 3u);
    EXPECT_TRUE(throws[0].goal);
    EXPECT_TRUE(throws[1].goal);
    EXPECT_FALSE(throws[2].goal);
    // A bent stroke's target: the straight one's moved to the left of the ball-to-ring line by
    // the bend, damped beyond 5 degrees (20 -> 5 x 4^0.7).
    for (auto [i, bend] : {std::pair{1, 2.f}, {2, 5 * std::pow(4.f, 0.7f)}}) {
        SCOPED_TRACE(i);
        const Throw& t = throws[static_cast<std::size_t>(i)];
        Vector3 fwd = t.dire;
        fwd.y = 0;
        fwd = fwd.normalized();
        const Vector3 left(-fwd.z, 0, fwd.x);
        const float side = Vector3::Dot(t.aimed - throws[0].aimed, left);
        EXPECT_NEAR(side, bend * t.diffDist * 0.006f, 0.01f);
        EXPECT_NEAR(Vector3::Dot(t.aimed - throws[0].aimed, fwd), 0, 0.01f);
    }
}

}  // namespace
}  // namespace game_test

// The reverse mode end to end in its scene, driven by the checked-in drag script: the first drag
// puts the ring on the flight the dots show and the ball scores; the next one runs into the
// screen's edge, so its release throws nothing, and a new drag then throws the waiting ball.
#include "tests/modes/modes_fixture.h"

#include "tests/game/reverse_aim.h"

#include "src/game/reverse_shooter.h"
#include "src/modes/controller_reverse.h"

#include "engine/input/input_script.h"
#include "engine/time/time.h"
#include "engine/view/screen.h"

#include <fmt/format.h>

namespace modes_test {
namespace {

using swish::ControllerReverse;
using swish::ReverseShooter;

class ReverseEndToEnd : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        engine::Screen::SetResolution(1080, 1920);
        ASSERT_TRUE(world->LoadScene("gameReverse")) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        thrower = gc->GetComponent<ControllerReverse>()->shooter.get();
        ASSERT_NE(thrower, nullptr);
    }
    ReverseShooter* thrower = nullptr;
};

TEST_F(ReverseEndToEnd, ADragOntoTheDottedFlightScoresAndOneIntoTheEdgeThrowsNothing) {
    engine::InstallInputScript(engine::LoadInputScript(std::string(SWISH_ROOT_DIR) + "/tests/modes/gameReverse_drags.input"));
    std::vector<std::pair<GameObject*, bool>> results;  // ball, goal
    Ball::OnGoal.Add(this, "e2e", [&](BallResultData d) { results.emplace_back(d.ball.get(), true); });
    Ball::OnFail.Add(this, "e2e", [&](BallResultData d) { results.emplace_back(d.ball.get(), false); });
    int throws = 0;
    thrower->_OnThrowBall.Add(this, "e2e", [&] { ++throws; });
    auto until = [&](int64_t frame) { ASSERT_TRUE(world->RunUntil([&] { return engine::Time::frameCount() >= frame; }, 1000)); };

    // 1. The ball waits before the press; just before the release the pole stands where the ring
    // lies on the flight.
    until(49);
    ASSERT_NE(thrower->currentBall, nullptr);
    ASSERT_FALSE(thrower->isBallThrown);
    GameObject* first = thrower->currentBall.get();
    until(59);
    GameObject* pole = gc->pole.get();
    const auto aim = swish::testing::AimFor(*thrower, pole->transform()->position(), thrower->ring->transform()->position());
    ASSERT_TRUE(aim.has_value());
    EXPECT_LT(Vector3::Distance(pole->transform()->position(), aim->pole), 0.02f) << fmt::format("{}", pole->transform()->position());
    EXPECT_LT(Vector3::Distance(thrower->ring->transform()->position(), aim->ringOnPath), 0.02f);
    until(61);
    EXPECT_TRUE(thrower->isBallThrown);
    ASSERT_TRUE(world->RunUntil([&] { return !results.empty(); }, 300));
    EXPECT_EQ(results[0].first, first);
    EXPECT_TRUE(results[0].second) << "the ball met the ring on its way down";

    // 2. The edge ends the drag: the release throws nothing, the ball still waits.
    until(329);
    ASSERT_FALSE(thrower->isBallThrown) << "the next ball waits";
    GameObject* second = thrower->currentBall.get();
    EXPECT_NE(second, nullptr);
    until(335);
    EXPECT_FALSE(thrower->isPressed);
    EXPECT_TRUE(thrower->outOfscreen);
    until(342);
    EXPECT_EQ(throws, 1);
    EXPECT_FALSE(thrower->isBallThrown);

    // 3. A new press starts again with the same ball, and its release throws it.
    until(364);
    EXPECT_EQ(throws, 2);
    EXPECT_EQ(thrower->currentBall.get(), second);
    EXPECT_TRUE(thrower->isBallThrown);
    Ball::OnGoal.Remove(this, "e2e");
    Ball::OnFail.Remove(this, "e2e");
    thrower->_OnThrowBall.Remove(this, "e2e");
}

}  // namespace
}  // namespace modes_test

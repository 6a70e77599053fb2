// The pyramid and the stair in their scenes: rings that pay their reward on every goal of a
// multi-basket ball, the round won by the top ring, rows growing on their timers, the revive
// offer and the end that books the gems. Balls are judged without physics, ring by ring.
#include "tests/modes/modes_fixture.h"

#include "src/modes/controller_pyramid.h"
#include "src/modes/controller_stair.h"
#include "src/modes/pyramid_reward.h"
#include "src/modes/revive_panel_single.h"

#include "engine/ui/graphic.h"

#include <algorithm>

namespace modes_test {
namespace {

// Plays either board game through the shared BoardMiniGame pointer. Open has to come first, since
// the ring helpers read board, which is null until then. Goals and misses are reported straight to
// the ball, so the results do not hang on a simulated flight.
class BoardGame : public ModesTest {
protected:
    // Loads the scene and returns its mode, or null if the controller or that component is absent.
    // The checks inside are EXPECTs because a fatal ASSERT cannot be used in a function that
    // returns a value; the tests assert the pointer themselves.
    template <class Mode>
    Mode* Open(const std::string& scene, const char* tag) {
        // Set before the load, so that the preference is already there when the scene starts.
        engine::PlayerPrefs::SetInt(std::string(tag) + "HideHelp", 1);
        EXPECT_TRUE(world->LoadScene(scene)) << world->log().Text();
        gc = GameController::instance.get();
        world->Frames(2);
        Mode* m = gc ? gc->GetComponent<Mode>() : nullptr;
        board = m;
        return m;
    }
    // The levels of the rings standing, in creation order.
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (const auto& r : board->rings) out.push_back(r->GetComponent<PyramidRewardConfig>()->level);
        return out;
    }
    GameObject* RingOfLevel(int level, int nth = 0) const {
        // nth is counted down on rings of the wanted level alone, because && skips nth-- on the
        // others. With levels 1, 1, 2, asking for level 1 and nth 1 passes the first ring and
        // returns the second. Null when there are too few.
        for (const auto& r : board->rings)
            if (r->GetComponent<PyramidRewardConfig>()->level == level && nth-- == 0) return r.get();
        return nullptr;
    }
    // RowNum goes up at the moment of a win, while the new top ring is built later. In between
    // this returns null, so a test has to let time pass before it aims at the new top.
    GameObject* TopRing() const { return RingOfLevel(board->RowNum()); }
    // One ball through the given rings, then its end on the floor.
    Ball* Play(const std::vector<GameObject*>& through) {
        Ball* ball = BallInHand();
        if (!ball) return nullptr;
        // A multi-basket ball is not finished by its first goal, which lets one ball pay at
        // several rings.
        EXPECT_TRUE(ball->multiBasket);
        shooter()->_OnThrowBall.Raise(0);
        ball->SetThrown();
        for (GameObject* r : through) ball->SetGoaled(r);
        // Null stands for the end of the ball; a ring passed here is a mere touch and leaves the
        // ball in play.
        ball->SetFailed(nullptr);
        return ball;
    }
    // The value in the last row returned for that level, as text. At least one row must exist, as
    // back() needs a non-empty list.
    std::string Journal(const char* column, int level) {
        return Column("SELECT " + std::string(column) + " FROM t_mini_game WHERE level = " + std::to_string(level), column).back();
    }
    BoardMiniGame* board = nullptr;
};

TEST_F(BoardGame, ThePyramidStartsWithTwoRowsAndATopRingGoalWinsTheRoundPayingEveryRing) {
    auto* mode = Open<ControllerPyramid>("gamePyramid", "pyramid");
    ASSERT_NE(mode, nullptr);
    // Two rows: two rings of level 1 below, one of level 2 on top.
    EXPECT_EQ(Levels(), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(shooter()->Ring(), RingOfLevel(2));
    EXPECT_EQ(shooter()->camType, ShootCamPosType::LEFT);
    Ball* ball = Play({RingOfLevel(1), RingOfLevel(2)});
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->special);
    // 2 gems for the level 1 ring and 5 for the level 2 ring.
    EXPECT_EQ(mode->_numGemTotal, 7);
    EXPECT_EQ(mode->numGemTxt->text, "7");
    EXPECT_EQ(mode->RowNum(), 3);
    // The stage is the height of the round just won, while RowNum already gives the next one. The
    // upload mark stays 0 until the game ends.
    EXPECT_EQ(Journal("stage", 9803), "2");
    EXPECT_EQ(Journal("upload", 9803), "0");
    EXPECT_FLOAT_EQ(shooter()->aimMeterMaxSpeedMultiplier, 1.2f);
    // One board a row at 1.5, 2 and 2.5 s; the ball 0.5 s after the last.
    world->Seconds(2.6);
    const std::vector<int> levels = Levels();
    // Three rows hold 3 + 2 + 1 rings, with a single one of level 3, and the thrower's target
    // moves up to it.
    EXPECT_EQ(levels.size(), 6u);
    EXPECT_EQ(std::count(levels.begin(), levels.end(), 3), 1);
    EXPECT_EQ(shooter()->Ring(), RingOfLevel(3));
    ASSERT_NE(BallInHand(), nullptr);
    EXPECT_FLOAT_EQ(shooter()->newBallPosition.z, 5);
}

TEST_F(BoardGame, APyramidBallMissingTheTopRingOffersARevivePaysAgainAfterItAndIgnoresRingTouches) {
    auto* mode = Open<ControllerPyramid>("gamePyramid", "pyramid");
    ASSERT_NE(mode, nullptr);
    Ball* ball = BallInHand();
    ASSERT_NE(ball, nullptr);
    // Done by hand instead of through Play, because the touch of the top ring has to fall between
    // the goals and the floor.
    ball->SetThrown();
    ball->SetGoaled(RingOfLevel(1, 0));
    ball->SetGoaled(RingOfLevel(1, 1));
    ball->SetFailed(RingOfLevel(2));  // a touch of the top ring: the ball flies on
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    ball->SetFailed(nullptr);
    // Two level 1 rings at 2 gems each.
    EXPECT_EQ(mode->_numGemTotal, 4);
    ASSERT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_EQ(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->textNumLeft->text, "3 chances left");
    EXPECT_EQ(mode->textWinGemFinalPanel->text, "4");
    mode->DoRevive();
    // The same ring pays its 2 gems again, 4 + 2 = 6: the revive keeps the total, and a ring is
    // not used up by an earlier goal.
    Play({RingOfLevel(1, 0)});
    EXPECT_EQ(mode->_numGemTotal, 6);
}

TEST_F(BoardGame, TheFourthPyramidBallWithoutTheTopRingLosesAndBooksEvenNothing) {
    auto* mode = Open<ControllerPyramid>("gamePyramid", "pyramid");
    ASSERT_NE(mode, nullptr);
    for (int i = 0; i < 3; ++i) {
        // No rings at all: the ball goes straight to the floor.
        Play({});
        ASSERT_TRUE(mode->revivePanel->activeSelf()) << i;
        mode->DoRevive();
    }
    Play({});
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    EXPECT_TRUE(mode->failPanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    // A loss without gems still writes its one booking, with a delta of 0.
    EXPECT_EQ(Column("SELECT delta FROM t_booking WHERE event = 63", "delta"), std::vector<std::string>{"0"});
    EXPECT_EQ(Journal("upload", 9803), "1");
}

TEST_F(BoardGame, TheTopRingOfTheSeventhRowWinsThePyramidWithoutAnEighthRow) {
    auto* mode = Open<ControllerPyramid>("gamePyramid", "pyramid");
    ASSERT_NE(mode, nullptr);
    std::vector<float> depths;
    // The pyramid opens with two rows and grows one a win, so the rounds are won at 2, 3, 4, 5, 6
    // and 7 rows. The sixth win ends the game, which is why there is no wait after it.
    for (int round = 0; round < 6; ++round) {
        ASSERT_NE(Play({TopRing()}), nullptr) << round;
        if (round < 5) {
            // RowNum is already the new height here. For three rows the last board comes at 2.5 s
            // and the wait is 3.1 s.
            world->Seconds(1.5 + 0.5 * mode->RowNum() + 0.1);
            depths.push_back(shooter()->newBallPosition.z);
        }
    }
    // The throwing place moves back by 1 a round and stops at 8.
    EXPECT_EQ(depths, (std::vector<float>{5, 6, 7, 8, 8}));
    EXPECT_TRUE(mode->winPanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    // Eight boards at the same pace would all stand after 1.5 + 7 x 0.5 = 5 s, so 28 rings after 6
    // s prove that no eighth row was started.
    world->Seconds(6);
    EXPECT_EQ(Levels().size(), 28u);  // seven rows: 7 + 6 + ... + 1
    EXPECT_EQ(Journal("stage", 9803), "7");
    EXPECT_EQ(Column("SELECT delta FROM t_booking WHERE event = 63", "delta"),
              std::vector<std::string>{std::to_string(mode->_numGemTotal)});
}

TEST_F(BoardGame, TheStairGrowsOneStepAWinAndItsBallMovesOutToItsCap) {
    auto* mode = Open<ControllerStair>("gameStair", "stair");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(Levels(), std::vector<int>{1});
    const float x0 = mode->boardPos0.x;
    EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, x0 + 2.5f * mode->startDistance);
    GameObject* aim = shooter()->Ring();
    Play({RingOfLevel(1)});
    EXPECT_EQ(mode->RowNum(), 2);
    // Brackets the moment the step appears: one ring after 0.45 s, two after 0.55 s.
    world->Seconds(0.45);
    EXPECT_EQ(Levels().size(), 1u);
    world->Seconds(0.1);
    EXPECT_EQ(Levels(), (std::vector<int>{1, 2}));
    // The start place was 2.5 x startDistance, and it is still in force here at x0 + 5; each win
    // then moves it 2.5 further out.
    EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, x0 + 5);  // the ball comes at 1.5 s
    world->Seconds(1.0);
    EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, x0 + 7.5f);
    EXPECT_EQ(shooter()->Ring(), aim) << "the stair never moves the thrower's ring";
    for (int round = 0; round < 4; ++round) {
        ASSERT_NE(Play({TopRing()}), nullptr) << round;
        // Enough for the new step, which TopRing needs in the next round.
        world->Seconds(0.6);  // the new step
    }
    world->Seconds(4);
    // The place is held at the cap while _distance is checked separately and has reached at least
    // 6.
    EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, x0 + ControllerStair::MAX_SPOT_X);
    EXPECT_GE(mode->_distance, 6);
}

TEST_F(BoardGame, AnInvalidThrowShowsTheNoticeAndPostsTheGamesEvent) {
    auto* mode = Open<ControllerStair>("gameStair", "stair");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(BallInHand(), nullptr);
    // Raised directly, so the notice is tested without making a bad throw.
    Shooter::OnInvalidThrow.Raise();
    EXPECT_TRUE(mode->correctionPanel->activeSelf());
    EXPECT_EQ(engine::Analytics::Count("stair_correction"), 1);
    // The notice closes by itself; nothing in the test dismisses it.
    world->Seconds(4.1);
    EXPECT_FALSE(mode->correctionPanel->activeSelf());
}

}  // namespace
}  // namespace modes_test

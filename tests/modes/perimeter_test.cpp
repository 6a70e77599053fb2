// The perimeter and its mini court in their scene: the spots of a round walked across and back,
// a goal moving the ball and the current marker on, the next round further out, the harder
// rounds from the fifth, the stock as lives, the experience curve and the rate popup's score;
// the mini court's markers, their statuses, their fading in and their zoom hint.
#include "tests/modes/modes_fixture.h"

#include "src/common/game_links.h"
#include "src/main/status_widgets.h"
#include "src/modes/controller_perimeter.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/mini_court.h"

#include "engine/platform/rate_app.h"
#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

using swish::ControllerPerimeter;
using swish::MiniCourt;
using swish::MiniCourtBall;
using S = swish::MiniCourtBallStatus;

// Throws simulated balls at the perimeter controller in its loaded scene and checks the state they
// leave behind. A throw's result reaches the controller, which moves its spot index, the mini
// court's markers and the ball stock; the thrower's next ball position follows from the spot. Most
// round tests wait for a ball in hand first, while a few set the round or the stock directly to
// reach a late state quickly. The marker tests reuse the same scene but drive the mini court
// itself, replacing its markers through SetPositions.
class Perimeter : public ModesTest {
protected:
    // The preference is written before the scene loads, so code that runs during loading already
    // finds it. The cached pointers belong to this scene, so a test that loads it again must fetch
    // those it goes on using.
    void SetUp() override {
        ModesTest::SetUp();
        engine::PlayerPrefs::SetInt("perimeterHideHelp", 1);
        ASSERT_TRUE(world->LoadScene("gamePerimeter")) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        mode = gc->GetComponent<ControllerPerimeter>();
        ASSERT_NE(mode, nullptr);
        court = mode->miniCourt.get();
        ASSERT_NE(court, nullptr);
        world->Frames(2);
    }
    // Only the result and the clear flag vary; distance and peak height stay fixed. Callers treat
    // a null return as a throw that did not happen.
    Ball* Shoot(bool goal, bool clear = false) {
        return Throw({.goal = goal, .distance = 4.5f, .clear = clear, .maxHeight = 3.5f});
    }
    // Scores every spot of the round from the current one; the next round then opens.
    void ClearRound() {
        const int32_t round = mode->_round;
        while (mode->_round == round) ASSERT_NE(Shoot(true), nullptr) << "spot " << mode->_ballIdx;
    }
    // A world position: spot (1, 2) of ballPos appears here as (1, 1.2, 2), with the height in the
    // middle.
    Vector3 Spot() const { return shooter()->newBallPosition; }
    ControllerPerimeter* mode = nullptr;
    MiniCourt* court = nullptr;
};

TEST_F(Perimeter, ARoundWalksAcrossToTheCentreSpotAndBackAlongTheMirroredSide) {
    // Spots i and 10 - i share x and have opposite z: index 3 is (4, 2) and index 7 is (4, -2).
    // Index 5, at z = 0, is the turning point.
    const Vector3 expected[] = {{1, 1.2f, 2},  {2, 1.2f, 2},  {3, 1.2f, 2},  {4, 1.2f, 2},  {5, 1.2f, 2}, {5, 1.2f, 0},
                                {5, 1.2f, -2}, {4, 1.2f, -2}, {3, 1.2f, -2}, {2, 1.2f, -2}, {1, 1.2f, -2}};
    for (int i = 0; i < 11; ++i) {
        const auto p = mode->ballPos(0, i);
        EXPECT_NEAR(p.x, expected[i].x, 1e-5) << "spot " << i + 1;
        // ballPos returns a flat point, so its y is compared with the world z.
        EXPECT_NEAR(p.y, expected[i].z, 1e-5) << "spot " << i + 1;
    }
    // Rounds count from 0, so 4 is the fifth round and 9 below is the tenth.
    EXPECT_NEAR(mode->ballPos(4, 0).y, 6.5f, 1e-5) << "from the fifth round the last row repeats";
    EXPECT_NEAR(mode->ballPos(9, 5).x, 7.1f, 1e-5);
}

TEST_F(Perimeter, AGoalMovesBallAndMarkerOnAMissKeepsTheSpotAndThe11thGoalOpensTheNextRound) {
    ASSERT_NE(BallInHand(), nullptr);
    EXPECT_EQ(court->ballCount(), 11);
    EXPECT_EQ(court->ball(0)->_status, S::SHOOTING);
    EXPECT_LT(Vector3::Distance(Spot(), Vector3(1, 1.2f, 2)), 1e-4);
    Shoot(true);
    EXPECT_EQ(mode->_ballIdx, 1);
    EXPECT_EQ(court->ball(0)->_status, S::GOAL);
    EXPECT_EQ(court->ball(1)->_status, S::SHOOTING);
    ASSERT_NE(BallInHand(), nullptr) << "the next ball a second later";
    EXPECT_LT(Vector3::Distance(Spot(), Vector3(2, 1.2f, 2)), 1e-4);
    // Read after the goal, so the later check measures the miss alone.
    const int32_t balls = mode->currentBallsCount;
    Shoot(false);
    EXPECT_EQ(mode->_ballIdx, 1) << "a miss plays the spot again";
    EXPECT_EQ(mode->currentBallsCount, balls - 1);
    ASSERT_NE(BallInHand(5), nullptr) << "at once";
    // The loop stops at index 10, which leaves the 11th throw outside it so that its ball can be
    // kept and examined.
    Ball* last = nullptr;
    while (mode->_ballIdx < 10) ASSERT_NE(Shoot(true), nullptr);
    ASSERT_NE(last = Shoot(true), nullptr);
    EXPECT_TRUE(last->special) << "the 11th ball is the money ball";
    // The stored round is one less than the number on the panel: 1 is shown as "Round 2".
    EXPECT_EQ(mode->_round, 1);
    EXPECT_EQ(mode->roundPanelTxt->text, "Round 2");
    ASSERT_NE(BallInHand(90), nullptr);
    EXPECT_LT(Vector3::Distance(Spot(), Vector3(1, 1.2f, 3.5f)), 1e-4) << "round 2 lies further out";
    EXPECT_EQ(court->ball(0)->_status, S::SHOOTING);
    EXPECT_EQ(court->ball(1)->_status, S::TODO);
}

TEST_F(Perimeter, TheFifthRoundCostsTwoFromItsHintAndTheSixthThreeWithAWiderAim) {
    ASSERT_NE(BallInHand(), nullptr);
    // Index 3 is the fourth round, so one NextRound reaches the fifth without playing the earlier
    // ones.
    mode->_round = 3;
    mode->NextRound();  // the fifth round opens
    world->Seconds(2.9);
    EXPECT_EQ(mode->numSubBallCount, 1) << "the hint comes 3 s after the round opens";
    world->Seconds(0.2);
    EXPECT_EQ(mode->numSubBallCount, 2);
    EXPECT_EQ(mode->difficultyIncHint->textDesc->text, "Lose 2 Balls on Miss");
    EXPECT_FLOAT_EQ(shooter()->aimMeterMaxSpeedMultiplier, 1);
    EXPECT_LT(Vector3::Distance(Spot(), Vector3(1, 1.2f, 6.5f)), 1e-4) << "the fourth row";
    mode->NextRound();
    // The aim speed changes as soon as the round opens, whereas the cost of a miss waits for the
    // hint.
    EXPECT_FLOAT_EQ(shooter()->aimMeterMaxSpeedMultiplier, 1.2f);
    world->Seconds(3.1);
    EXPECT_EQ(mode->numSubBallCount, 3);
}

TEST_F(Perimeter, AMissWithOneBallLeftAndTwoPerMissShowsALossOfOneAndOpensTheOffer) {
    ASSERT_NE(BallInHand(), nullptr);
    mode->currentBallsCount = 1;
    mode->numSubBallCount = 2;
    Shoot(false);
    EXPECT_EQ(mode->currentBallsCount, 0);
    // The loss is capped by the stock: with 1 ball left and a cost of 2, the label shows 1 and the
    // count stops at 0.
    EXPECT_EQ(mode->subBallCount->textNum->text, "-1");
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    mode->DoRevive();
    EXPECT_EQ(mode->currentBallsCount, 4);
}

TEST_F(Perimeter, ExperienceFollowsTheCurveAndTheRatePopupStartsAt500) {
    // Up to 1500 the score counts a fifth, rounded down: 499 gives 99.8, so 99. Above that it
    // grows more slowly: the 1000 points from 1500 to 2500 add 90, not 200.
    for (auto [score, exp] : {std::pair{499, 99}, {1000, 200}, {1500, 300}, {2500, 390}, {10000, 857}})
        EXPECT_EQ(swish::ModeEnd::Exp(score, 1500, 0.2), exp) << score;
    auto& links = swish::GameLinks::Get();
    // The links object is shared beyond this test, so the replaced callback is kept and put back
    // at the end.
    const auto kept = links.promptRate;
    links.promptRate = [] { return true; };
    for (int32_t final : {499, 500}) {
        SCOPED_TRACE(final);
        engine::RateApp::Reset();
        // Giving up ended the first game, so the second score needs a freshly loaded scene and new
        // pointers.
        if (final == 500) {
            ASSERT_TRUE(world->LoadScene("gamePerimeter"));
            world->Frames(2);
            gc = GameController::instance.get();
            mode = gc->GetComponent<ControllerPerimeter>();
        }
        mode->AddScore(final);
        mode->PressGiveupButton();
        EXPECT_EQ(gc->expAdd, final / 5);
        EXPECT_EQ(engine::RateApp::shownCount(), final >= 500 ? 1 : 0);
    }
    links.promptRate = kept;
}

// ---- the mini court --------------------------------------------------------------------------------

class MiniCourtMarkers : public Perimeter {};

TEST_F(MiniCourtMarkers, ElevenPositionsMakeElevenMarkersFadingInOneAfterAnother) {
    std::vector<engine::Vector2> spots;
    for (int i = 0; i < 11; ++i) spots.push_back(mode->ballPos(0, i));
    court->SetPositions(spots);
    ASSERT_EQ(court->ballCount(), 11);
    // The first marker gets its SHOOTING status while the markers are built; none is current until
    // setCurrentBallIdx picks one.
    EXPECT_EQ(court->_currentBall.get(), nullptr);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(court->ball(i)->_status, i == 0 ? S::SHOOTING : S::TODO);
        const Vector3 at = court->ball(i)->transform()->localPosition();
        // One court unit is 30 canvas units, so spot (5, -2) lies at (150, -60).
        EXPECT_NEAR(at.x, 30 * spots[i].x, 1e-4);
        EXPECT_NEAR(at.y, 30 * spots[i].y, 1e-4);
    }
    EXPECT_EQ(court->nodeBalls->transform()->childCount(), 11) << "the old markers are gone";
    MiniCourtBall* lastMarker = court->ball(10);
    // 2.15 s is just before the last marker's start; 1.1 s more, at 3.25 s, its fade must be
    // complete.
    world->Seconds(2.15);
    EXPECT_FLOAT_EQ(lastMarker->imageTodo->color.a, 0) << "the last starts at 2.2 s";
    world->Seconds(1.1);
    EXPECT_FLOAT_EQ(lastMarker->imageTodo->color.a, 1);
}

TEST_F(MiniCourtMarkers, TheCurrentMarkerMovesAndAnIndexOutsideTheMarkersChangesNothing) {
    court->SetPositions({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}});
    // The status argument goes to the marker being left. None is current yet, so GOAL lands
    // nowhere and marker 0 becomes SHOOTING.
    court->setCurrentBallIdx(0, S::GOAL);
    EXPECT_EQ(court->ball(0)->_status, S::SHOOTING);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(court->ball(i)->_status, S::TODO);
    court->setCurrentBallIdx(2, S::GOAL);
    court->setCurrentBallIdx(3, S::GOAL);
    EXPECT_EQ(court->ball(2)->_status, S::GOAL);
    EXPECT_TRUE(court->ball(2)->imageCheck->gameObject()->activeSelf());
    EXPECT_FALSE(court->ball(2)->imageBall->gameObject()->activeSelf());
    EXPECT_TRUE(court->ball(3)->imageBall->gameObject()->activeSelf());
    // These are the nearest indices outside 0 to 4. Marker 3 must stay current and must not take
    // the MISS meant for a marker being left.
    for (int32_t bad : {-1, 5}) {
        court->setCurrentBallIdx(bad, S::MISS);
        EXPECT_EQ(court->_currentBall.get(), court->ball(3)) << bad;
        EXPECT_EQ(court->ball(3)->_status, S::SHOOTING);
    }
    EXPECT_TRUE(world->log().Contains("MiniCourt.setCurrentBallIdx 5: no such marker"));
    court->ball(4)->SetStatus(S::MISS);
    for (auto* img : {court->ball(4)->imageBall.get(), court->ball(4)->imageCheck.get(), court->ball(4)->imageTodo.get()})
        EXPECT_FALSE(img->gameObject()->activeSelf()) << "a miss shows no image";
}

TEST_F(MiniCourtMarkers, TheZoomHintStartsAtOnceUpToAHundredthOfASecondAndWaitsForLongerDelays) {
    court->SetPositions({{1, 2}, {2, 2}, {3, 2}});
    for (float delay : {0.f, 0.01f, 2.2f}) {
        MiniCourtBall* m = court->ball(1);
        // Each pass starts from scale 1, so an earlier zoom cannot satisfy the check.
        m->transform()->SetLocalScale(Vector3(1, 1, 1));
        m->HintZoom(delay);
        world->Seconds(0.05);
        if (delay <= 0.01f) {
            EXPECT_GT(m->transform()->localScale().x, 1.01f) << delay;
        } else {
            EXPECT_FLOAT_EQ(m->transform()->localScale().x, 1) << delay;
            // 0.05 + 2.2 s is 0.05 s past the delay, the same point in the zoom at which the
            // undelayed cases are measured.
            world->Seconds(2.2);
            EXPECT_GT(m->transform()->localScale().x, 1.01f) << delay;
        }
        world->Seconds(0.3);
        EXPECT_NEAR(m->transform()->localScale().x, 1, 1e-4) << "back to 1";
    }
}

}  // namespace
}  // namespace modes_test

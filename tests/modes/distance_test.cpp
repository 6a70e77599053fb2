// The distance mode in its scene: the gain of each kind of goal and the high-arc threshold, the
// spot moving out along the line at a random height, the best distance and its texts, the stock
// of balls with revives of 2 and the experience of the last goal's distance.
#include "tests/modes/modes_fixture.h"

#include "src/common/game_links.h"
#include "src/data/data_best_score.h"
#include "src/modes/controller_distance.h"

#include "engine/audio/audio_backend.h"
#include "engine/platform/rate_app.h"
#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

using swish::ControllerDistance;

// gc and mode point into the scene loaded last, so a test that plays a second game goes through
// Load again and doesn't keep the old pointers.
class Distance : public ModesTest {
protected:
    void Load(bool hideHelp = true) {
        engine::PlayerPrefs::SetInt("distanceHideHelp", hideHelp ? 1 : 0);
        ASSERT_TRUE(world->LoadScene("gameDistance")) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        mode = gc->GetComponent<ControllerDistance>();
        ASSERT_NE(mode, nullptr);
        SoundController::instance->goalClearSpecial = engine::AudioClip::Create("goalClearSpecial", 0.3f);
        world->Frames(2);
    }
    // The throw's own distance is fixed at 5 and is separate from mode->_distance, which tests set
    // by hand. The default height of 2 is no high arc, as that threshold starts at 8.
    Ball* Shoot(bool goal, bool clear = false, float maxHeight = 2, bool floored = false) {
        return Throw({.goal = goal, .distance = 5, .clear = clear, .maxHeight = maxHeight, .floored = floored});
    }
    // The mode's goal sounds, in order (the scene controller's own come after them).
    std::vector<std::string> Sounds(std::size_t n) {
        std::vector<std::string> out;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && c.oneShot && c.clip.rfind("goal", 0) == 0) out.push_back(c.clip);
        // The min can only shorten the list. Growing it to n would pad it with empty strings,
        // while a missing sound should show as a shorter list.
        out.resize(std::min(out.size(), n));
        return out;
    }
    ControllerDistance* mode = nullptr;
};

// Floored and high arc don't add up. Either one lifts a clean goal from 2 steps to 4; for an
// unclean goal floored gives 2 and takes precedence over the high arc's 3, as the last case shows.
TEST(DistanceRules, TheGainTableAndTheHighArcThreshold) {
    struct Case {
        bool clear, floored, highArc;
        int32_t steps;
    };
    for (const Case& c : {Case{false, false, false, 1}, Case{true, false, false, 2}, Case{true, true, false, 4},
                          Case{true, false, true, 4}, Case{false, true, false, 2}, Case{false, false, true, 3},
                          Case{false, true, true, 2}})
        EXPECT_EQ(ControllerDistance::GainSteps(c.clear, c.floored, c.highArc), c.steps)
            << "clear " << c.clear << " floored " << c.floored << " high " << c.highArc;
    // The threshold behaves like the larger of 8 and half the distance. At distance 16 both are 8,
    // so there is no jump, and at 30 it is 15.
    EXPECT_FALSE(ControllerDistance::IsHighArc(8, 5)) << "strictly above 8";
    EXPECT_TRUE(ControllerDistance::IsHighArc(8.01f, 16));
    EXPECT_FALSE(ControllerDistance::IsHighArc(15, 30)) << "half the distance beyond 16";
    EXPECT_TRUE(ControllerDistance::IsHighArc(15.01f, 30));
}

TEST_F(Distance, GoalsMoveTheSpotOutAMissKeepsItAtANewHeight) {
    Load();
    ASSERT_NE(BallInHand(), nullptr);
    // The spot's x is the distance plus 2.4: 1 gives 3.4 here, and 11 gives 13.4 in the miss loop
    // below.
    EXPECT_NEAR(shooter()->newBallPosition.x, 3.4f, 1e-4) << "distance 1, 2.4 m further out";
    EXPECT_EQ(mode->distanceTxt->text, "1ft");
    mode->_distance = 5;
    // The call log keeps growing and Sounds takes the first n goal clips in it, so it is cleared
    // before each throw whose sounds are checked.
    engine::NullAudioBackend::ClearCalls();
    Shoot(true);  // plain goal from 5
    EXPECT_EQ(gc->Score(), 5);
    EXPECT_EQ(mode->_distance, 6);
    EXPECT_EQ(mode->plusDistanceTxt->text, "+1ft");
    EXPECT_EQ(mode->distanceTxt->text, "6ft");
    EXPECT_EQ(Sounds(1), std::vector<std::string>{"goal"});
    mode->_distance = 5;
    engine::NullAudioBackend::ClearCalls();
    Shoot(true, /*clear=*/true, /*maxHeight=*/9);  // a clean high arc from 5
    EXPECT_EQ(mode->_distance, 9);
    // Still 5 after two goals from 5: the score is the distance of a goal and not a sum, which
    // would read 10.
    EXPECT_EQ(gc->Score(), 5);
    EXPECT_EQ(Sounds(2), (std::vector<std::string>{"goalClearSpecial", "goalClear"})) << "the special sound first";
    engine::NullAudioBackend::ClearCalls();
    Shoot(true, false, 2, /*floored=*/true);  // floored plain: 2 steps
    EXPECT_EQ(mode->_distance, 11);
    EXPECT_EQ(Sounds(2), (std::vector<std::string>{"goalClearSpecial", "goal"}));
    // Misses keep the distance; each next ball comes at a new height in [3.5, 5].
    std::vector<float> heights;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Shoot(false), nullptr);
        EXPECT_EQ(mode->_distance, 11);
        EXPECT_NEAR(shooter()->newBallPosition.x, 13.4f, 1e-4);
        heights.push_back(shooter()->newBallPosition.y);
    }
    for (float y : heights) EXPECT_TRUE(y >= 3.5f && y <= 5.f) << y;
    EXPECT_NE(heights.front(), heights.back());
    // The run starts with 10 balls; the three goals cost none and the four misses one each, which
    // leaves 6.
    EXPECT_EQ(mode->currentBallsCount, 6);
}

TEST_F(Distance, TheBestDistanceReadsAsTheDistanceAloneDuringPlayAndWithRecordNextGame) {
    Load();
    EXPECT_EQ(mode->bestDistanceTxt->text, "RECORD - 0ft");
    Shoot(true);
    Shoot(true);
    EXPECT_EQ(mode->bestDistanceTxt->text, "2ft");
    EXPECT_EQ(DataBestScore::getInstance().getBestScore(9903), 2);
    EXPECT_FALSE(gc->hitRecord) << "no fanfare without a stored best";
    gc->quit();  // leave; the next game reads the stored best
    Load();
    EXPECT_EQ(mode->bestDistanceTxt->text, "RECORD - 2ft");
    // Goals from 1, 2 and 3: only the third beats the stored best of 2.
    for (int i = 0; i < 3; ++i) Shoot(true);
    EXPECT_TRUE(gc->hitRecord);
    EXPECT_EQ(mode->bestDistanceTxt->text, "3ft");
}

TEST_F(Distance, TenMissesOpenTheOfferRevivesGiveTwoAndTheFourthGameOverEnds) {
    Load();
    for (int i = 0; i < 10; ++i) ASSERT_NE(Shoot(false), nullptr) << "miss " << i + 1;
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_TRUE(shooter()->needBall) << "the next ball is asked for behind the offer";
    // Each revive adds two balls, so the game overs come after misses 10, 12, 14 and 16, and the
    // last one has no revive left.
    for (int revive = 0; revive < 3; ++revive) {
        mode->DoRevive();
        EXPECT_EQ(mode->currentBallsCount, 2);
        Shoot(false);
        Shoot(false);
    }
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(gc->Score(), 0);
    EXPECT_EQ(gc->expAdd, 0) << "no goal, no experience";
}

TEST_F(Distance, ExperienceIsTenPerUnitOfTheLastGoalAndTheRatePopupWaitsForTwelve) {
    auto& links = swish::GameLinks::Get();
    const auto kept = links.promptRate;
    links.promptRate = [] { return true; };
    // The goal from 11 moves the spot on to 12, yet it earns 110 and shows no popup. So the
    // experience and the popup both go by where the last goal was thrown from, not by the new
    // spot.
    for (int32_t last : {11, 12}) {
        SCOPED_TRACE(last);
        engine::RateApp::Reset();
        Load();
        mode->_distance = last;
        Shoot(true);  // from `last`, the spot moves on
        mode->PressGiveupButton();
        EXPECT_EQ(gc->expAdd, 10 * last);
        EXPECT_EQ(engine::RateApp::shownCount(), last >= 12 ? 1 : 0);
    }
    links.promptRate = kept;
}

}  // namespace
}  // namespace modes_test

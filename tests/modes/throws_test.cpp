// The scene controller's per-throw work after the mode has scored: throw, goal and clean-goal
// counts, the streak with its words, counter, bursts and cheers, the combo fire of the next ball,
// and the rack records of every judged ball.
#include "tests/modes/modes_fixture.h"

#include "src/game/shot_effects.h"

#include "engine/ui/graphic.h"
#include "engine/view/particle_system.h"
#include "engine/view/renderer.h"
#include "engine/view/sprite.h"

namespace modes_test {
namespace {

class Throws : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameFree");
    }
    // The holder is "Goal" for the word of a single result, which the miss word shares, or "Combo"
    // for the streak's word. Both sit under the goal effect's root.
    engine::SpriteRenderer* Word(const char* holder) const {
        return gc->goalEffect->gameObject()->transform()->Find(std::string("Root/") + holder + "/Word")->gameObject()->GetComponent<engine::SpriteRenderer>();
    }
    // The argument true includes inactive children, so the rate can be read even while the effect
    // is hidden.
    float ComboRate() const { return gc->comboEffect->GetComponentInChildren<engine::ParticleSystem>(true)->emissionRate; }
};

TEST_F(Throws, GoalGoalMissShowsTheCounterAtTwoThenTheMissWordWithoutTheLossVoice) {
    Throw({});
    EXPECT_FALSE(gc->comboTextRoot->activeSelf());
    Throw({});
    EXPECT_TRUE(gc->comboTextRoot->activeSelf());
    EXPECT_EQ(gc->comboText->text, "2");
    // The combo words begin at a streak of two, so the second goal uses the first entry of the
    // list.
    EXPECT_EQ(Word("Combo")->sprite, config->comboSprites[0]);
    Throw({.goal = false});
    EXPECT_EQ(Word("Goal")->sprite, config->missSprite);
    EXPECT_EQ(SoundCount("loss"), 0);
    EXPECT_FALSE(gc->comboTextRoot->activeSelf());
    EXPECT_EQ(gc->comboGoals, 0);
    // The miss clears the running streak but leaves the best one, so comboGoals is 0 while
    // maxCombo keeps 2. The miss counts as a throw too, giving 3 throws and 2 goals.
    EXPECT_EQ(gc->maxCombo, 2);
    EXPECT_EQ(gc->numShoot, 3);
    EXPECT_EQ(gc->numGoal, 2);
}

TEST_F(Throws, TheComboBurstGrowsFromTheThirdGoalAndTheLossVoiceEndsAStreakOfThree) {
    // The entry at i belongs to goal i + 1. The rate starts at 10 with goal 3 and rises by 5 per
    // goal up to 50: goal 11 gives 10 + 8 x 5 = 50, and goal 12 stays there. The two leading zeros
    // only keep the positions aligned, as the effect is still hidden for those goals.
    const float expected[] = {0, 0, 10, 15, 20, 25, 30, 35, 40, 45, 50, 50};
    for (int i = 0; i < 12; ++i) {
        Throw({});
        if (i >= 2) EXPECT_FLOAT_EQ(ComboRate(), expected[i]) << "goal " << i + 1;
        else EXPECT_FALSE(gc->comboEffect->activeSelf()) << "goal " << i + 1;
    }
    EXPECT_EQ(Word("Combo")->sprite, config->comboSprites.back()) << "longer combos keep the last word";
    Throw({.goal = false});
    EXPECT_EQ(SoundCount("loss"), 1);
    EXPECT_FLOAT_EQ(ComboRate(), 0);
    EXPECT_TRUE(gc->comboEffect->activeSelf()) << "a miss stops the burst without hiding it";
}

TEST_F(Throws, ACleanGoalScalesItsBurstByDistanceAndTheCheersGoYeahCoolGreat) {
    struct Case {
        float distance, scale;
    };
    // The expected sizes fit the distance divided by 30 and held between 0.3 and 1: 6 gives 0.2
    // and is raised to 0.3, 15 gives 0.5, and 45 gives 1.5 and is cut to 1.
    for (const Case& k : {Case{6, 0.3f}, Case{15, 0.5f}, Case{45, 1.f}}) {
        Throw({.distance = k.distance, .clear = true});
        EXPECT_FLOAT_EQ(gc->clearEffect->transform()->localScale().x, k.scale) << k.distance;
        EXPECT_NEAR(gc->clearEffect->transform()->position().y, ringPos().y + 0.02f, 1e-4);
    }
    EXPECT_EQ(gc->numClear, 3);
    world->Frames(30);  // the cheers come 0.3 s of real time after their goals
    std::vector<std::string> voices;
    for (const auto& s : Sounds())
        if (s.name == "yeah" || s.name == "cool" || s.name == "great") voices.push_back(s.name);
    EXPECT_EQ(voices, (std::vector<std::string>{"yeah", "cool", "great"}));
    EXPECT_EQ(Word("Goal")->sprite, config->goalSprites[0]) << "the third goal shows word 3 mod 3";
}

TEST_F(Throws, TheNextBallAfterTwoGoalsBurnsItsFireAtLevelOneAndAfterAMissShowsNone) {
    // Each ball carries a fire and a tail group of two particle systems.
    auto equip = [](Ball* ball) {
        for (auto* slot : {&ball->comboFire, &ball->comboTail}) {
            // A slot that is already filled is left alone, so a ball that brings its own effect
            // keeps it.
            if (*slot) continue;
            GameObject* fx = GameObject::Create("fx", ball->transform());
            for (int i = 0; i < 2; ++i) {
                auto* ps = GameObject::Create("ps", fx->transform())->AddComponent<engine::ParticleSystem>();
                ps->emissionRateMultiplier = 10;
            }
            fx->AddComponent<ParticleGroup>();
            *slot = fx;
        }
    };
    Throw({});
    Throw({});
    Ball* third = BallInHand();
    ASSERT_NE(third, nullptr);
    // The effects must be on the ball before OnThrowBall runs, because that call switches them on
    // and sets their strength. The visibility flag is up earlier, while the ball is still in the
    // hand.
    equip(third);
    EXPECT_TRUE(gc->ballComboEffectVisible);
    gc->OnThrowBall(0);
    EXPECT_TRUE(third->comboFire->activeSelf());
    EXPECT_TRUE(third->comboTail->activeSelf());
    // Level comboGoals - 1 = 1: 1.1 x a tenth of the authored 10.
    EXPECT_FLOAT_EQ(third->comboTail->GetComponentInChildren<engine::ParticleSystem>()->emissionRateMultiplier, 1.1f);
    // The throw was already reported by the direct OnThrowBall call, so the ball is marked and
    // judged by hand here. Going through Throw would start another throw.
    third->SetThrown();
    third->SetGoaled(gc->getRing());
    Throw({.goal = false});
    gc->GetComponent<ControllerFree>()->DoRevive();  // a free-throw miss opens the revive offer
    Ball* next = BallInHand();
    ASSERT_NE(next, nullptr);
    equip(next);
    EXPECT_FALSE(gc->ballComboEffectVisible);
    gc->OnThrowBall(0);
    EXPECT_FALSE(next->comboFire->activeSelf());
    EXPECT_FALSE(next->comboTail->activeSelf());
}

TEST_F(Throws, EveryJudgedBallIsRecordedAlsoAMissThatNoRingDecided) {
    Throw({});
    Ball* floorMiss = Throw({.goal = false, .ringNamed = false});
    ASSERT_EQ(gc->rackStatDatas.size(), 2u);  // the free throw spawns every ball first in its site
    ASSERT_EQ(gc->rackStatDatas.back().ballDatas.size(), 1u);
    const BallStatData& last = gc->rackStatDatas.back().ballDatas.back();
    EXPECT_FALSE(last.goal);
    // A record stores the place of the throw relative to the ring and not in world coordinates,
    // and this holds for a miss without a ring as well.
    EXPECT_EQ(last.pos, floorMiss->startPos - ringPos());
}

TEST_F(ModesTest, TheArcadeGroupsItsRecordsByThrowingPosition) {
    LoadMode("gameArcade");
    // Even throws go in and odd ones miss. Three throws share a position, so the seven fall into
    // records of 3, 3 and 1, and the first record begins with a goal followed by a miss.
    for (int i = 0; i < 7; ++i) Throw({.goal = i % 2 == 0});
    ASSERT_EQ(gc->rackStatDatas.size(), 3u);
    EXPECT_EQ(gc->rackStatDatas[0].ballDatas.size(), 3u);
    EXPECT_EQ(gc->rackStatDatas[2].ballDatas.size(), 1u);
    EXPECT_TRUE(gc->rackStatDatas[0].ballDatas[0].goal);
    EXPECT_FALSE(gc->rackStatDatas[0].ballDatas[1].goal);
}

}  // namespace
}  // namespace modes_test

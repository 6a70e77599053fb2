// The campaign's result and revive panels: the stars' timing and the verdict clip, the one
// button of a pass or a failure, the gift of every fifth level (booked with the success, shown by
// the panel), and the revive panel's title and contents by the limit that ended the attempt.
#include "tests/levels/round_fixture.h"

#include "src/levels/level_revive_panel.h"
#include "src/levels/panel_level_complete.h"

#include "engine/audio/audio_backend.h"
#include "engine/ui/graphic.h"

namespace round_test {
namespace {

using swish::PanelLevelComplete;

class Panels : public RoundTest {
protected:
    // Plays the level to a pass with the given stars (bonus targets of the game's own score).
    void PassWithStars(int32_t code, int stars) {
        Play(code);
        lc->_levelCfg.target = {};
        lc->_levelCfg.target.targetId = LevelConfig::LEVEL_TARGET_GOAL;
        lc->_levelCfg.target.targetNum = 1;
        lc->_levelCfg.bonusTargets.clear();
        for (int i = 1; i < stars; ++i) {
            swish::LevelTargetConfig t;
            t.targetId = LevelConfig::LEVEL_TARGET_SCORE;
            t.targetNum = 0;
            lc->_levelCfg.bonusTargets.push_back(t);
        }
        lc->_targetProgress.clear();
        ASSERT_NE(Throw({.goal = true}), nullptr);
        engine::NullAudioBackend::ClearCalls();
        gc->togglePause();  // the end button is on the pause panel
        lc->quitEarly();
        ASSERT_EQ(lc->_star, stars);
        ASSERT_TRUE(world->RunUntil([&] { return lc->completePanel->activeSelf(); }, 200));
        panel = lc->completePanel->GetComponent<PanelLevelComplete>();
    }
    int StarsShown() {
        int n = 0;
        for (auto& s : panel->stars) n += s->activeSelf();
        return n;
    }
    PanelLevelComplete* panel = nullptr;
};

TEST_F(Panels, ThreeStarsAppearOneAfterAnotherAndTheVerdictFollowsTheLast) {
    PassWithStars(7, 3);
    EXPECT_TRUE(panel->buttonNext->activeSelf());
    EXPECT_FALSE(panel->buttonRestart->activeSelf());
    EXPECT_EQ(panel->gemText->text, "x5");
    // The panel opened 2 s after the banner; the stars come 0.3, 1.1 and 1.9 s after it opened.
    const float at[] = {0.3f, 1.1f, 1.9f};
    float t = 0;
    for (int i = 0; i < 3; ++i) {
        world->Seconds(at[i] - t - 0.05f);
        EXPECT_EQ(StarsShown(), i) << "before star " << i + 1;
        world->Seconds(0.1);
        EXPECT_EQ(StarsShown(), i + 1) << "after star " << i + 1;
        t = at[i] + 0.05f;
    }
    EXPECT_EQ(SoundCount("exellent"), 0);
    world->Seconds(0.25);  // 2.1 s
    EXPECT_EQ(SoundCount("exellent"), 1);
    EXPECT_EQ(SoundCount("star3"), 1);
}

TEST_F(Panels, AFailureShowsNoStarNoVerdictAndOnlyTheRestartButton) {
    Play(27);
    ThrowUntilEnd({.goal = false});
    engine::NullAudioBackend::ClearCalls();
    lc->PressGiveupButton();
    panel = lc->completePanel->GetComponent<PanelLevelComplete>();
    world->Seconds(3);
    EXPECT_EQ(StarsShown(), 0);
    EXPECT_TRUE(panel->buttonRestart->activeSelf());
    EXPECT_FALSE(panel->buttonNext->activeSelf());
    EXPECT_EQ(SoundCount("great") + SoundCount("exellent"), 0);
    EXPECT_FALSE(panel->giftNode->activeSelf());
}

TEST_F(Panels, TheFirstPassOfEveryFifthLevelGivesTwoDifferentItemsAndOthersOnlyFillTheBar) {
    struct Case {
        int32_t level;
        const char* text;
        float from;
        size_t items;
    };
    for (const Case& c : {Case{10, "5/5", 0.8f, 2}, Case{7, "2/5", 0.2f, 0}}) {
        std::map<int32_t, int32_t> before;
        for (const auto& [id, item] : config->ItemsConfig()) before[id] = DataItems::getInstance().getNum(id);
        PassWithStars(c.level, 2);
        // Booked with the success, before the panel shows anything.
        int32_t got = 0;
        for (const auto& [id, n] : before) {
            EXPECT_LE(DataItems::getInstance().getNum(id) - n, 1) << c.level << " item " << id;
            got += DataItems::getInstance().getNum(id) - n;
        }
        EXPECT_EQ(static_cast<size_t>(got), c.items) << c.level;
        EXPECT_EQ(lc->giftItems.size(), c.items) << c.level;
        EXPECT_TRUE(panel->giftNode->activeSelf());
        EXPECT_EQ(panel->giftText->text, c.text);
        EXPECT_NEAR(panel->giftProgress->fillAmount(), c.from, 1e-5);
        world->Seconds(4.1);  // waits as many seconds as stars, then fills over 2 s
        EXPECT_NEAR(panel->giftProgress->fillAmount(), c.from + 0.2f, 1e-4) << c.level;
        EXPECT_EQ(SoundCount("claim_reward"), 1) << c.level;
        EXPECT_EQ(panel->giftCheck->activeSelf(), c.items > 0) << c.level;
    }
    PassWithStars(10, 1);  // passed before: no gift
    EXPECT_FALSE(panel->giftNode->activeSelf());
    EXPECT_TRUE(lc->giftItems.empty());
}

TEST_F(Panels, TheRevivePanelNamesTheLimitThatEndedTheAttemptAndShowsTheLevelsLimits) {
    struct Case {
        int32_t level;  // 5: sites and time; 3: misses; 7: time
        LevelLimitType ended;
        bool titleTime, titleBall, contentTime, contentSite;
    };
    for (const Case& c : {Case{5, LevelLimitType::SITE, false, true, true, true},
                          Case{5, LevelLimitType::TIME, true, false, true, true},
                          Case{3, LevelLimitType::MISS, false, false, false, false},
                          Case{7, LevelLimitType::TIME, true, false, true, false}}) {
        Play(c.level);
        lc->endLimitType = c.ended;
        auto* revive = lc->revivePanel->GetComponent<swish::LevelRevivePanel>();
        revive->Show();
        EXPECT_EQ(revive->titleTime->activeSelf(), c.titleTime) << c.level;
        EXPECT_EQ(revive->titleBall->activeSelf(), c.titleBall) << c.level;
        EXPECT_EQ(revive->contentTime->activeSelf(), c.contentTime) << c.level;
        EXPECT_EQ(revive->contentSite->activeSelf(), c.contentSite) << c.level;
    }
}

}  // namespace
}  // namespace round_test

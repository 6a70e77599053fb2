// The experience bar and the level widgets: a level fills in about 100 frames whatever its size,
// each level up is broadcast to the level display, which shows the final stored level.
#include "tests/main/settings_fixture.h"

#include "src/main/player_widgets.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

#include <vector>

namespace swish::testing {
namespace {

class ExpBarTest : public SettingsFixture {
protected:
    // A bar with its fill, its text and a level display under it, for a player at `exp`.
    ExpBar* MakeBar(int exp) {
        EXPECT_TRUE(DataPlayer::getInstance().AddExp(exp));
        engine::GameObject* canvas = engine::CreateUIObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* level = engine::CreateUIObject("Level", canvas->transform());
        levelNode = level->AddComponent<PlayerLevelNode>();
        levelNode->levelText = level->AddComponent<engine::Text>();
        engine::GameObject* go = engine::CreateUIObject("ExpBar", canvas->transform());
        auto* bar = go->AddComponent<ExpBar>();
        bar->fillImage = engine::CreateUIObject("Fill", go->transform())->AddComponent<engine::Image>();
        bar->progText = engine::CreateUIObject("Progress", go->transform())->AddComponent<engine::Text>();
        bar->levelNode = level;
        world.Frame();
        return bar;
    }
    struct Frame {
        int level;
        float exp, fill;
        std::string text;
        std::string shownLevel;  // the level display's text
    };
    // Frames until the bar has reached its target (at most maxFrames), one record each.
    std::vector<Frame> Animate(ExpBar* bar, int maxFrames = 1000) {
        std::vector<Frame> seen;
        for (int i = 0; i < maxFrames && (bar->curLevel < bar->targetLevel || bar->curExp < bar->targetExp); ++i) {
            world.Frame();
            seen.push_back({bar->curLevel, bar->curExp, bar->fillImage->fillAmount(), bar->progText->text,
                            levelNode->levelText->text});
        }
        return seen;
    }
    PlayerLevelNode* levelNode = nullptr;
};

TEST_F(ExpBarTest, AStartShowsTheStoredExperienceWithinItsLevel) {
    ExpBar* bar = MakeBar(98);
    EXPECT_EQ(bar->curLevel, 1);
    EXPECT_EQ(bar->progText->text, "98/99");
    EXPECT_NEAR(bar->fillImage->fillAmount(), 98.f / 99, 1e-5);
    EXPECT_EQ(levelNode->levelText->text, "1");
    world.Frames(5);
    EXPECT_EQ(bar->progText->text, "98/99") << "no target, no motion";
}

TEST_F(ExpBarTest, ATargetTwoLevelsOnFillsEachLevelInAboutAHundredFramesAndNeverGoesBack) {
    ExpBar* bar = MakeBar(98);
    bar->TestAddExp(450 - 98);
    EXPECT_EQ(levelNode->levelText->text, "1") << "the level display waits for the bar";
    std::vector<Frame> seen = Animate(bar);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().level, 3);
    EXPECT_EQ(seen.back().text, "51/500");
    EXPECT_EQ(LogCount("Broadcast_LevelUp"), 2);
    int level2Frames = 0;
    bool sawLevel2Text = false;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        level2Frames += seen[i].level == 2;
        sawLevel2Text |= seen[i].level == 2 && seen[i].text.ends_with("/300");
        // From the first level up on, the display shows the final level at once.
        EXPECT_EQ(seen[i].shownLevel, seen[i].level == 1 ? "1" : "3") << "frame " << i;
        if (i > 0) {
            EXPECT_GE(seen[i].exp, seen[i - 1].exp) << "frame " << i;
            EXPECT_GE(seen[i].level, seen[i - 1].level) << "frame " << i;
        }
        EXPECT_GE(seen[i].fill, 0.f);
        EXPECT_LE(seen[i].fill, 1.f);
    }
    EXPECT_TRUE(sawLevel2Text);
    EXPECT_GE(level2Frames, 98);
    EXPECT_LE(level2Frames, 102);
    EXPECT_EQ(levelNode->levelText->text, "3") << "the final stored level";
    world.Frames(10);
    EXPECT_EQ(bar->progText->text, "51/500");
}

// An experience of exactly 100 L^2 - 1 begins level L + 1: the bar must not stop full at L.
TEST_F(ExpBarTest, ATargetOnALevelsFirstPointReachesThatLevel) {
    ExpBar* bar = MakeBar(98);
    bar->TestAddExp(1);
    EXPECT_EQ(DataPlayer::getInstance().Level(), 2);
    std::vector<Frame> seen = Animate(bar, 200);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(bar->curLevel, 2);
    EXPECT_EQ(bar->progText->text, "0/300");
    EXPECT_EQ(LogCount("Broadcast_LevelUp"), 1);
    EXPECT_EQ(levelNode->levelText->text, "2");
}

TEST_F(ExpBarTest, ThePlayerInfoShowsTheStoredNickname) {
    DataPlayer::getInstance().setUname("Rainmaker");
    engine::GameObject* go = engine::CreateUIObject("Info");
    auto* info = go->AddComponent<PlayerInfoNode>();
    info->playerName = go->AddComponent<engine::Text>();
    world.Frame();
    EXPECT_EQ(info->playerName->text, "Rainmaker");
}

}  // namespace
}  // namespace swish::testing

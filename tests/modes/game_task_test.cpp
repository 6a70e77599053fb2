// The score milestone task: its chain of targets, one stage per change of the score, the gems
// of each reached target booked a second later, the announcement at play start, and a disabled
// task that registers nothing.
#include "tests/modes/modes_fixture.h"

#include "src/data/data_booking.h"
#include "src/modes/game_task.h"

#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

class GameTask : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameArcade");
        task = GameTaskController::instance.get();
        ASSERT_NE(task, nullptr);
    }
    void ScoreTo(int score) {
        gc->SetScore(score);
        world->Frame();
    }
    std::vector<std::string> Rewards() { return Column("SELECT delta FROM t_booking WHERE event = 53", "delta"); }
    GameTaskController* task = nullptr;
};

TEST_F(GameTask, AtPlayStartThePanelNamesOneGemAndTheBarsRunFromZeroToAHundred) {
    auto* panel = task->panel->GetComponent<PanelGameTask>();
    EXPECT_TRUE(task->panel->activeSelf());
    EXPECT_EQ(panel->gemText->text, "1");
    auto* bar = task->progressBar->GetComponent<GameTaskProgress>();
    EXPECT_EQ(bar->textScore1->text, "0");
    EXPECT_EQ(bar->textScore2->text, "100");
    world->Seconds(4);
    EXPECT_TRUE(task->progressBar->activeSelf());
}

TEST_F(GameTask, TheTargetsRunOnAThousandApartAndEachChangeAdvancesOneStage) {
    ScoreTo(90);
    EXPECT_EQ(task->Stage(), 1);
    ScoreTo(320);  // past 100 and 300: one stage now
    EXPECT_EQ(task->Stage(), 2);
    EXPECT_EQ(task->Score2(), 300);
    ScoreTo(330);  // the next change: the next stage
    EXPECT_EQ(task->Stage(), 3);
    EXPECT_EQ(task->Score2(), 1000);
    std::vector<int> targets;
    for (int s : {1000, 2000, 3000, 4000, 5000}) {
        ScoreTo(s);
        targets.push_back(task->Score2());
    }
    EXPECT_EQ(targets, (std::vector<int>{2000, 3000, 4000, 5000, 6000}));
    world->Seconds(9);
    // Seven targets within a few frames: each announcement reads the stage when it books, a
    // second later, so each pays stage 8 - 1 = 7 (5000 alone pays 7).
    EXPECT_EQ(Rewards(), std::vector<std::string>(7, "7"));
}

TEST_F(GameTask, TheGemsAreReadWhenBookedASecondAfterTheTarget) {
    ScoreTo(100);
    world->Seconds(0.9);
    EXPECT_TRUE(Rewards().empty());
    world->Seconds(0.2);
    EXPECT_EQ(Rewards(), std::vector<std::string>{"1"});
}

TEST_F(ModesTest, ADisabledTaskRegistersNothingAndPaysNothing) {
    LoadMode("gameTimeAttack");  // a scene without a task
    GameObject* host = GameObject::Create("Task");
    host->SetActive(false);
    auto* task = host->AddComponent<GameTaskController>();
    task->SetEnabled(false);
    host->SetActive(true);
    EXPECT_EQ(GameTaskController::instance.get(), nullptr);
    gc->StartPlay();
    gc->SetScore(500);
    world->Seconds(3);
    EXPECT_EQ(task->Stage(), 1);
    EXPECT_TRUE(Column("SELECT delta FROM t_booking WHERE event = 53", "delta").empty());
}

}  // namespace
}  // namespace modes_test

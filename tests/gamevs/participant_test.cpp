// The arcade participant and its AI agent on a bench: a mode controller without a match scene,
// two participants with their throwers, results handed in directly.
#include "tests/gamevs/vs_test_util.h"

#include "app/engine_setup.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"
#include "src/common/dialogs.h"
#include "src/common/ui_controller.h"
#include "src/data/data_items.h"
#include "src/data/db_controller.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/gamevs/ai_agent_arcade.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/controller_vs_arcade_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/world.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

namespace gamevs_test {

using engine::GameObject;
using namespace swish;

class Bench : public ::testing::Test {
protected:
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        RandomUtil::Seed(11);
        FreshSavedState(world.dataDir());
        engine::Instantiate(std::string_view("Services/UIController"));
        arcade = GameObject::Create("Arcade")->AddComponent<ControllerVsArcade>();
        arcade->vsItemIds = {101, 102, 103};
        me = Participant(0, 0);
        op = Participant(900001, 1);
        world.Frame();  // the participants' start: their reset
        NotificationCenter::getInstance().Register(
            "ball_result", DelegateNoti(this, "br", [this](const GenericDictionary& d) {
                results.push_back({d.GetValueInt("goal"), d.GetValueInt("u")});
            }));
    }
    void TearDown() override {
        CloseSavedState();
        NotificationCenter::getInstance().UnRegister("ball_result", DelegateNoti(this, "br", [](const GenericDictionary&) {}));
    }
    ControllerVsArcadePlayer* Participant(int64_t uid, int32_t idx) {
        GameObject* go = GameObject::Create("p_" + std::to_string(uid));
        auto* s = GameObject::Create("Shooter", go->transform())->AddComponent<Shooter>();
        auto* p = go->AddComponent<ControllerVsArcadePlayer>();
        p->shooter = s;
        p->uid = uid;
        p->playerIdx = idx;
        p->arcadeCtrlr = arcade;
        arcade->playersCtrls.Set(uid, p);
        return p;
    }
    static BallResultData Shot(float distance, bool clear, bool goal = true) {
        BallResultData r;
        r.distance = distance;
        r.clear = clear;
        r.goal = goal;
        return r;
    }
    struct Heard { int goal, u; };
    engine::testing::World world;
    ControllerVsArcade* arcade = nullptr;
    ControllerVsArcadePlayer* me = nullptr;
    ControllerVsArcadePlayer* op = nullptr;
    std::vector<Heard> results;
};

TEST_F(Bench, GoalsBuildTheComboAMissClearsItAndCostsABall) {
    EXPECT_EQ(me->BallsCount(), 6);
    for (int i = 0; i < 3; ++i) me->Goal(Shot(10, false));
    EXPECT_EQ(me->score, 5 + 10 + 15);
    EXPECT_EQ(me->ComboGoals(), 3);
    EXPECT_EQ(me->BallsCount(), 6);
    me->Fail(Shot(10, false, false));
    EXPECT_EQ(me->comboScore, 0);
    EXPECT_EQ(me->ComboGoals(), 0);
    EXPECT_EQ(me->BallsCount(), 5);
    EXPECT_EQ(me->numRemain, 5);
    EXPECT_EQ(me->score, 30);
    // A special goal shows its height but adds only the combo.
    BallResultData special = Shot(10, false);
    special.special = true;
    special.maxHeight = 7.9f;
    me->Goal(special);
    EXPECT_EQ(me->score, 35);
}

TEST_F(Bench, ThreeCleanGoalsGrowTheRingForOneThrowAndMoveTheBallOut) {
    for (int i = 0; i < 3; ++i) me->Goal(Shot(6, true));
    EXPECT_EQ(me->BallsCount(), 9);  // each clean goal earns a ball
    EXPECT_FALSE(me->bonusRingActive);
    world.Seconds(0.55);
    EXPECT_TRUE(me->bonusRingActive);
    // The next ball stands 2 m further out.
    me->SpawnBall();
    const engine::Vector3 at = me->shooter->newBallPosition;
    EXPECT_NEAR(at.x, arcade->getBallSeqPos(me->ballSeqIdx - 1).x + 2, 1e-4);
    // A clean goal with the ring on does not count towards the next ring; the throw ends it.
    me->Goal(Shot(6, true));
    EXPECT_EQ(me->comboGoals_bonusRing, 0);
    world.Seconds(0.55);
    EXPECT_FALSE(me->bonusRingActive);
    EXPECT_EQ(me->bonusRingThrows, 0);
}

TEST_F(Bench, TheAimLineHasFewerDotsAsBallsGoAndLongOnesForAStreakFromTheTenthBall) {
    struct Case { int32_t balls, dots; };
    for (Case c : {Case{0, 25}, Case{3, 25}, Case{4, 24}, Case{40, 15}, Case{68, 8}, Case{200, 8}}) {
        me->ballSeqIdx = c.balls;
        me->UpdateAimDotsNum();
        EXPECT_EQ(me->shooter->aimDotsNum, c.dots) << c.balls;
    }
    me->ballSeqIdx = 9;  // goals before the tenth ball do not count
    for (int i = 0; i < 5; ++i) me->Goal(Shot(4, false));
    EXPECT_FALSE(me->bonusAimActive);
    me->ballSeqIdx = 10;
    for (int i = 0; i < 4; ++i) me->Goal(Shot(4, false));
    me->Fail(Shot(4, false, false));  // a miss clears the count
    for (int i = 0; i < 5; ++i) me->Goal(Shot(4, false));
    EXPECT_TRUE(me->bonusAimActive);
    EXPECT_EQ(me->shooter->aimDotsNum, ControllerVsArcadePlayer::LONG_AIM_DOTS);
    me->Goal(Shot(4, false));  // one throw with it
    EXPECT_FALSE(me->bonusAimActive);
}

TEST_F(Bench, BallResultsArePostedWithWhoAndWhat) {
    me->Goal(Shot(5, false));
    op->Fail(Shot(5, false, false));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].goal, 1);
    EXPECT_EQ(results[0].u, 0);
    EXPECT_EQ(results[1].goal, 0);
    EXPECT_EQ(results[1].u, 1);
}

TEST_F(Bench, AResultForAnotherBallIsIgnored) {
    GameObject* stray = GameObject::Create("stray");
    stray->AddComponent<Ball>()->ballId = 77;
    BallResultData r = Shot(10, false);
    r.ball = stray;
    me->Goal(r);
    EXPECT_EQ(me->score, 0);
    EXPECT_TRUE(world.log().Contains("ControllerVsArcadePlayer.Goal not right ball 77 current -1"));
}

TEST_F(Bench, ItemsAreRefusedInOrderAndOnlyTheLocalPlayerSeesWhy) {
    auto* match = GameObject::Create("Match")->AddComponent<GameVsController>();
    arcade->itemNumLimit = 3;
    ASSERT_TRUE(DataItems::getInstance().SetNum(103, 1));
    auto dialogs = [] { return static_cast<int>(engine::FindObjectsOfType<MessageDialog>().size()); };
    // The local stock: one obstacle.
    EXPECT_TRUE(me->UseItem(103, 900001));
    EXPECT_EQ(op->BeUsedItemNextRound(), 103);
    // The target already has a pending item.
    EXPECT_FALSE(me->UseItem(101, 900001));
    EXPECT_TRUE(world.log().Contains("ControllerVsArcadePlayer.UseItem 0 101"));
    op->beUsedItemNextRound = 0;
    // The stock is played out (one used of one).
    EXPECT_FALSE(me->UseItem(103, 900001));
    EXPECT_EQ(dialogs(), 2);
    // The opponent plays from the limit alone: no stock check, no dialog.
    EXPECT_TRUE(op->UseItem(103, 0));
    me->beUsedItemNextRound = 0;
    EXPECT_TRUE(op->UseItem(102, 0));
    me->beUsedItemNextRound = 0;
    EXPECT_TRUE(op->UseItem(101, 0));
    me->beUsedItemNextRound = 0;
    EXPECT_FALSE(op->UseItem(103, 0));  // three of three
    EXPECT_EQ(dialogs(), 2);
    EXPECT_EQ(match->GetUsedItem(900001, 103), 1);
    // The limit is checked first: the local player at the limit sees the limit message.
    arcade->itemNumLimit = 1;
    EXPECT_FALSE(me->UseItem(102, 900001));
    auto all = engine::FindObjectsOfType<MessageDialog>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back()->message->text, "Can only use 1 items");
}

TEST_F(Bench, AnItemTakesEffectForTheNextRoundAndEndsAtTheOneAfter) {
    GameObject* obstacle = GameObject::Create("obstacle");
    obstacle->SetActive(false);
    me->itemObstacle = obstacle;
    op->beUsedItemNextRound = 0;
    me->BeUsedItem(103);
    // Round change: end last round's effect, then (after the item pause) switch this one on.
    me->NewRoundResetItem();
    me->NewRoundBeUsedItemPre(2);
    me->NewRoundBeUsedItem(me->BeUsedItemThisRound());
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_EQ(me->BeUsedItemNextRound(), 0);  // a new item may be played on it again
    me->NewRoundResetItem();
    me->NewRoundBeUsedItemPre(3);
    me->NewRoundBeUsedItem(me->BeUsedItemThisRound());
    EXPECT_FALSE(obstacle->activeSelf());
}

TEST_F(Bench, TheAgentsWinChanceAndItsVerdicts) {
    auto* ai = op->gameObject()->AddComponent<AIAgentArcarde>();
    world.Frame();
    me->score = 200;
    op->score = 300;
    me->currentBallsCount = 4;
    op->currentBallsCount = 2;
    EXPECT_NEAR(ai->winChance(), 0.1f * std::sqrt(6.f) * 60 + 50, 1e-3);  // 64.7
    EXPECT_TRUE(world.log().Contains("AIAgentArcade.winChance uid 900001 64"));
    EXPECT_FALSE(ai->hasWon());
    me->currentBallsCount = 0;
    EXPECT_TRUE(ai->hasWon());
    EXPECT_EQ(ai->winChance(), 100);
}

TEST_F(Bench, IsWinNeedsTheLeadAndAnOpponentOutOfBalls) {
    me->score = 50;
    op->score = 10;
    op->currentBallsCount = 1;
    EXPECT_FALSE(arcade->isWin(0));
    op->currentBallsCount = 0;
    EXPECT_TRUE(arcade->isWin(0));
    EXPECT_FALSE(arcade->isWin(42));  // no such participant
}

TEST_F(Bench, EmojiPowerZeroNeverShowsAndItemPowerZeroNeverPlays) {
    auto* ai = op->gameObject()->AddComponent<AIAgentArcarde>();
    world.Frame();
    VsPlayerData d;
    d.emojiPower = 0;
    d.itemPower = 0;
    ai->InitWithData(d);
    for (int i = 0; i < 50; ++i) ai->aiAgentEventGameBegin();
    EXPECT_EQ(ai->noEmojiPoint, 0);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(ai->UseItem(103, 0, false, true));
    EXPECT_TRUE(ai->UseItem(103, 0, true, true));  // forced: no switch or power asked
}

}  // namespace gamevs_test

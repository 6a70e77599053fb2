// The login reward, the achievements and the daily challenges end to end: the real boot scene
// against the in-process development servers (fresh data folder, the manual clock held while
// I/O is under way), the scripts' login reward after sign-in, and claims clicked in "Menu".
#include "tests/progression/live_game_fixture.h"

#include "src/common/dialogs.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_achieve.h"
#include "src/data/data_booking.h"
#include "src/data/data_challenge.h"
#include "src/data/data_items.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/progression/achieve_item.h"
#include "src/progression/achieve_layer_manager.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/challenge_panel.h"
#include "src/progression/login_reward_panel.h"

#include "engine/scene/scene_manager.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish::testing {
namespace {

class ClaimsLive : public LiveGameFixture {
protected:
    // Signed in, in "Menu", with the day's challenges and the login reward panel up.
    void Boot() {
        ASSERT_TRUE(BootUntil([] {
            // The configuration lives in the boot scene; until the boot keeps it for the run,
            // the test keeps it so the home panels can read their tables.
            if (OrvoGameConfig::instance) engine::KeepAcrossLoads(OrvoGameConfig::instance->gameObject());
            return engine::SceneManager::activeSceneName() == "Menu" && LoginRewardPanel::instance &&
                   DataChallenge::getInstance().items.size() == 3;
        })) << world.log().Text();
    }
    static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
    int64_t LedgerRows(BookingEventType reason) {
        Statement st(*DBController::getCon(), "SELECT COUNT(*) AS v FROM t_booking WHERE event = ?", "test");
        st.BindAll(static_cast<int64_t>(reason));
        return st.Next() ? st.row().Int64("v") : -1;
    }
    std::string DialogText() {
        auto* d = engine::FindObjectOfType<MessageDialog>();
        return d && d->message ? d->message->text : "";
    }
    static int ClaimableAchievements(AchieveLayerManager* panel) {
        int n = 0;
        for (auto& row : panel->items) n += row && Shown(row->buttonClaim.get()) ? 1 : 0;
        return n;
    }
};

TEST_F(ClaimsLive, TheLoginRewardShowsAfterSignInPaysOnceAndNotAgainTheSameDay) {
    Boot();
    engine::testing::UIDriver ui(world);
    LoginRewardPanel* panel = LoginRewardPanel::instance.get();
    EXPECT_EQ(panel->rewardText->text, "10");
    EXPECT_EQ(panel->streakText->text, "100");
    EXPECT_FALSE(Shown(panel->closeButton.get()));
    const int64_t gems = DataPlayer::getInstance().NumGem();
    devserver::GameKnob twice;  // a reply that comes twice is credited once
    twice.twice = true;
    server.SetGameKnob("Login.LoginReward", twice);

    ASSERT_TRUE(ui.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    EXPECT_FALSE(panel->claimButton->interactable());
    ASSERT_TRUE(Pump([&] { return Shown(panel->closeButton.get()); })) << world.log().Text();
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 10);
    EXPECT_EQ(LedgerRows(BookingEventType::LOGIN_REWARD), 1);
    EXPECT_EQ(Named("Login.LoginReward").size(), 1u);
    EXPECT_FALSE(Shown(panel->claimButton->gameObject()));
    EXPECT_TRUE(Shown(panel->streakNode.get()));

    ASSERT_TRUE(ui.Click("/LoginRewardPanel/Frame/ButtonClose"));
    world.Frame();
    EXPECT_FALSE(LoginRewardPanel::instance);

    // A second sign-in the same server day: the server has nothing more to give; no panel.
    server.DropConnections();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::CONN_LOST) > 0; })) << world.log().Text();
    net->Reconnect();
    ASSERT_TRUE(Pump([&] { return world.log().Contains("LoginReward.OnQueryRet reward=0"); })) << world.log().Text();
    EXPECT_EQ(Posted(NotificationCenter::LOGIN_SUC), 2);
    world.Frames(10);
    EXPECT_FALSE(LoginRewardPanel::instance);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 10);
    EXPECT_EQ(LedgerRows(BookingEventType::LOGIN_REWARD), 1);
}

// A refused claim and a claim whose link drops (the session fails it: no body) both remove the
// panel with "Network error" and pay nothing.
TEST_F(ClaimsLive, ARefusedOrLostClaimRemovesThePanelWithNetworkError) {
    Boot();
    engine::testing::UIDriver ui(world);
    const int64_t gems = DataPlayer::getInstance().NumGem();
    devserver::GameKnob refuse;
    refuse.ret = 1;
    refuse.times = 1;
    server.SetGameKnob("Login.LoginReward", refuse);
    ASSERT_TRUE(ui.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(Pump([&] { return !LoginRewardPanel::instance; })) << world.log().Text();
    EXPECT_EQ(DialogText(), "Network error");
    engine::DestroyImmediate(engine::FindObjectOfType<MessageDialog>()->gameObject());

    // Signed in again, the reward is still there; this time the link goes with the claim.
    server.DropConnections();
    ASSERT_TRUE(Pump([&] { return Posted(NotificationCenter::CONN_LOST) > 0; })) << world.log().Text();
    net->Reconnect();
    ASSERT_TRUE(Pump([&] { return LoginRewardPanel::instance.get() != nullptr; })) << world.log().Text();
    devserver::GameKnob withhold;
    withhold.withhold = true;
    server.SetGameKnob("Login.LoginReward", withhold);
    ASSERT_TRUE(ui.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(Pump([&] { return Named("Login.LoginReward").size() == 2; })) << world.log().Text();
    server.DropConnections();
    ASSERT_TRUE(Pump([&] { return !LoginRewardPanel::instance; })) << world.log().Text();
    EXPECT_EQ(DialogText(), "Network error");
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    EXPECT_EQ(LedgerRows(BookingEventType::LOGIN_REWARD), 0);
}

TEST_F(ClaimsLive, TheHomePanelsPayAnAchievementTheChallengesAndTheGift) {
    Boot();
    engine::testing::UIDriver ui(world);
    engine::DestroyImmediate(LoginRewardPanel::instance->gameObject());
    ChallengeController& challenges = *ChallengeController::instance;
    int64_t gems = DataPlayer::getInstance().NumGem();

    // Achievements: the first arcade tier (goal 50, 5 gems) reached.
    ASSERT_TRUE(DataAchieve::getInstance().Post(AchieveType::ARCADE, 120));
    ASSERT_TRUE(ui.Click("/MenuUI/ButtonAchieve"));
    auto* achievements = engine::FindObjectOfType<AchieveLayerManager>();
    ASSERT_NE(achievements, nullptr);
    ASSERT_EQ(ClaimableAchievements(achievements), 1);
    ASSERT_TRUE(ui.Click("/MenuUI/AchievePanel/Frame/List/Content/AchieveItem_11/ButtonClaim"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 5);
    EXPECT_EQ(LedgerRows(BookingEventType::ACHIEVE_CLAIM), 1);
    EXPECT_EQ(ClaimableAchievements(achievements), 0);
    ASSERT_TRUE(ui.Click("/MenuUI/AchievePanel/Frame/ButtonClose"));
    EXPECT_FALSE(achievements->gameObject()->activeSelf());

    // Challenges: the day's three finished by the modes' posts, each claimed, then the gift.
    gems = DataPlayer::getInstance().NumGem();
    int32_t rewards = 0;
    for (const auto& [id, c] : std::map<int64_t, DataChallengeItem>(DataChallenge::getInstance().items)) {
        challenges.Post(c.type, c.cfgId, c.target);
        rewards += c.rewardGem;
    }
    EXPECT_EQ(challenges.NotiNum(), 4);
    ASSERT_TRUE(ui.Click("/MenuUI/ButtonChallenge"));
    for (const auto& [id, c] : std::map<int64_t, DataChallengeItem>(DataChallenge::getInstance().items))
        ASSERT_TRUE(ui.Click("/MenuUI/ChallengePanel/Frame/List/Content/ChallengeItem_" + std::to_string(id) +
                             "/ButtonClaim"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + rewards);
    EXPECT_EQ(LedgerRows(BookingEventType::CHALLENGE_CLAIM), 3);
    EXPECT_EQ(challenges.NotiNum(), 1);

    ASSERT_TRUE(ui.Click("/MenuUI/ChallengePanel/Frame/Gift/Icon"));
    auto* gift = engine::FindObjectOfType<PanelGift>();
    ASSERT_NE(gift, nullptr) << world.log().Text();
    EXPECT_EQ(gift->_rewards.rewardItems.size(), 2u);
    int items = 0;
    for (const auto& [id, item] : DataItems::getInstance().items()) items += item.num;
    EXPECT_EQ(items, 2);
    EXPECT_EQ(challenges.NotiNum(), 0);
}

}  // namespace
}  // namespace swish::testing

// The login reward, the achievements and the daily challenges end to end: the live boot
// (boot.scene against the in-process development servers, fresh data folder, the manual clock
// held while I/O is under way), the scripts' login reward after sign-in, and claims clicked in
// "Menu".
#include "tests/support/live_boot.h"

#include "src/common/dialogs.h"
#include "src/data/data_achieve.h"
#include "src/data/data_booking.h"
#include "src/data/data_challenge.h"
#include "src/data/data_items.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/network/network_manager.h"
#include "src/progression/achieve_item.h"
#include "src/progression/achieve_layer_manager.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/login_reward_panel.h"

#include "proto/login.pb.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <map>

namespace swish::testing {
namespace {

class ClaimsLive : public ::testing::Test {
protected:
    // Signed in, in "Menu", with the day's challenges and the login reward panel up.
    void Boot() {
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(game.PumpUntil([] {
            return engine::SceneManager::activeSceneName() == "Menu" && LoginRewardPanel::instance &&
                   DataChallenge::getInstance().items.size() == 3;
        })) << Log();
    }
    std::string Log() { return game.world().log().Text(); }
    static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static int64_t LedgerRows(BookingEventType reason) {
        Statement st(*DBController::getCon(), "SELECT COUNT(*) AS v FROM t_booking WHERE event = ?", "test");
        st.BindAll(static_cast<int64_t>(reason));
        return st.Next() ? st.row().Int64("v") : -1;
    }
    static std::string DialogText() {
        auto* d = engine::FindObjectOfType<MessageDialog>();
        return d && d->message ? d->message->text : "";
    }
    static int ClaimableAchievements(AchieveLayerManager* panel) {
        int n = 0;
        for (auto& row : panel->items) n += row && Shown(row->buttonClaim.get()) ? 1 : 0;
        return n;
    }
    size_t Sent(const std::string& route) {
        size_t n = 0;
        for (auto& r : game.server().Requests()) n += r.name == route ? 1 : 0;
        return n;
    }
    // The link drops; the scripts sign in again after their pause.
    bool SignInAgain() {
        const int logins = game.Posted("LOGIN_SUC");
        game.server().DropConnections();
        return game.PumpUntil([&] { return game.Posted("LOGIN_SUC") > logins; }, 60 * 30);
    }

    LiveBoot game;
};

TEST_F(ClaimsLive, TheLoginRewardShowsAfterSignInPaysOnceAndNotAgainTheSameDay) {
    Boot();
    LoginRewardPanel* panel = LoginRewardPanel::instance.get();
    EXPECT_EQ(panel->rewardText->text, "10");
    EXPECT_EQ(panel->streakText->text, "100");
    EXPECT_FALSE(Shown(panel->closeButton.get()));
    const int64_t gems = DataPlayer::getInstance().NumGem();
    devserver::GameKnob twice;  // a reply that comes twice is credited once
    twice.twice = true;
    game.server().SetGameKnob("Login.LoginReward", twice);

    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    EXPECT_FALSE(panel->claimButton->interactable());
    ASSERT_TRUE(game.PumpUntil([&] { return Shown(panel->closeButton.get()); })) << Log();
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 10);
    EXPECT_EQ(LedgerRows(BookingEventType::LOGIN_REWARD), 1);
    EXPECT_EQ(Sent("Login.LoginReward"), 1u);
    EXPECT_FALSE(Shown(panel->claimButton->gameObject()));
    EXPECT_TRUE(Shown(panel->streakNode.get()));

    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
    ASSERT_TRUE(game.PumpUntil([] { return !LoginRewardPanel::instance; }, 5));

    // A second sign-in the same server day: the server has nothing more to give; no panel.
    ASSERT_TRUE(SignInAgain()) << game.Seen();
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("LoginReward.OnQueryRet reward=0"); })) << Log();
    game.PumpSeconds(0.5);
    EXPECT_FALSE(LoginRewardPanel::instance);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 10);
    EXPECT_EQ(LedgerRows(BookingEventType::LOGIN_REWARD), 1);

    // And a second claim that day is refused.
    int32_t ret = -1;
    NetworkManagerC::instance->Request("Login.LoginReward", this, Login::LoginRewardReq(), [&](const std::string& body) {
        Login::LoginRewardResp reply;
        reply.ParseFromString(body);
        ret = reply.ret();
    });
    ASSERT_TRUE(game.PumpUntil([&] { return ret != -1; })) << game.Seen();
    EXPECT_EQ(ret, 1);
}

// A refused claim and a claim whose link drops (the session fails it: no body) both remove the
// panel with "Network error" and pay nothing.
TEST_F(ClaimsLive, ARefusedOrLostClaimRemovesThePanelWithNetworkError) {
    Boot();
    const int64_t gems = DataPlayer::getInstance().NumGem();
    devserver::GameKnob refuse;
    refuse.ret = 1;
    refuse.times = 1;
    game.server().SetGameKnob("Login.LoginReward", refuse);
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(game.PumpUntil([] { return !LoginRewardPanel::instance; })) << Log();
    EXPECT_EQ(DialogText(), "Network error");
    engine::DestroyImmediate(engine::FindObjectOfType<MessageDialog>()->gameObject());

    // Signed in again, the reward is still there; this time the link goes with the claim.
    ASSERT_TRUE(SignInAgain()) << game.Seen();
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; })) << Log();
    devserver::GameKnob withhold;
    withhold.withhold = true;
    game.server().SetGameKnob("Login.LoginReward", withhold);
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(game.PumpUntil([&] { return Sent("Login.LoginReward") == 2; })) << Log();
    game.server().DropConnections();
    ASSERT_TRUE(game.PumpUntil([] { return !LoginRewardPanel::instance; })) << Log();
    EXPECT_EQ(DialogText(), "Network error");
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    EXPECT_EQ(LedgerRows(BookingEventType::LOGIN_REWARD), 0);
}

TEST_F(ClaimsLive, TheHomePanelsPayAnAchievementTheChallengesAndTheGift) {
    Boot();
    engine::DestroyImmediate(LoginRewardPanel::instance->gameObject());
    ChallengeController& challenges = *ChallengeController::instance;
    int64_t gems = DataPlayer::getInstance().NumGem();

    // Achievements: the first arcade tier (goal 50, 5 gems) reached.
    ASSERT_TRUE(DataAchieve::getInstance().Post(AchieveType::ARCADE, 120));
    ASSERT_TRUE(game.Click("/MenuUI/ButtonAchieve"));
    auto* achievements = engine::FindObjectOfType<AchieveLayerManager>();
    ASSERT_NE(achievements, nullptr);
    ASSERT_EQ(ClaimableAchievements(achievements), 1);
    ASSERT_TRUE(game.Click("/MenuUI/AchievePanel/Frame/List/Content/AchieveItem_11/ButtonClaim"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 5);
    EXPECT_EQ(LedgerRows(BookingEventType::ACHIEVE_CLAIM), 1);
    EXPECT_EQ(ClaimableAchievements(achievements), 0);
    ASSERT_TRUE(game.Click("/MenuUI/AchievePanel/Frame/ButtonClose"));
    EXPECT_FALSE(achievements->gameObject()->activeSelf());

    // Challenges: the day's three finished by the modes' posts, each claimed, then the gift.
    gems = DataPlayer::getInstance().NumGem();
    int32_t rewards = 0;
    const std::map<int64_t, DataChallengeItem> set = DataChallenge::getInstance().items;
    for (const auto& [id, c] : set) {
        challenges.Post(c.type, c.cfgId, c.target);
        rewards += c.rewardGem;
    }
    EXPECT_EQ(challenges.NotiNum(), 4);
    ASSERT_TRUE(game.Click("/MenuUI/ButtonChallenge"));
    for (const auto& [id, c] : set)
        ASSERT_TRUE(game.Click("/MenuUI/ChallengePanel/Frame/List/Content/ChallengeItem_" + std::to_string(id) +
                               "/ButtonClaim"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + rewards);
    EXPECT_EQ(LedgerRows(BookingEventType::CHALLENGE_CLAIM), 3);
    EXPECT_EQ(challenges.NotiNum(), 1);

    ASSERT_TRUE(game.Click("/MenuUI/ChallengePanel/Frame/Gift/Icon"));
    auto* gift = engine::FindObjectOfType<PanelGift>();
    ASSERT_NE(gift, nullptr) << Log();
    EXPECT_EQ(gift->_rewards.rewardItems.size(), 2u);
    int items = 0;
    for (const auto& [id, item] : DataItems::getInstance().items()) items += item.num;
    EXPECT_EQ(items, 2);
    EXPECT_EQ(challenges.NotiNum(), 0);
}

}  // namespace
}  // namespace swish::testing

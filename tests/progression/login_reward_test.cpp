// The login reward: the panel the scripts drive, and the development server's per-uid streak.
#include "tests/progression/claims_fixture.h"

#include "src/progression/login_reward_panel.h"
#include "tools/devserver/game_login_reward.h"

#include "engine/ui/selectable.h"

namespace swish::testing {
namespace {

class LoginRewardPanelTest : public ClaimsFixture {
protected:
    // Counts the one-shot plays of the button clip in the null audio backend's call log. Close
    // adds one and DestroySelf adds none, so the count tells a user's close from a plain removal.
    static int ButtonSounds() {
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && c.oneShot && c.clip == "button") ++n;
        return n;
    }
};

TEST_F(LoginRewardPanelTest, ThePanelShowsTheRewardTakesOnePressAndClosesAfterTheReply) {
    LoginRewardPanel* panel = LoginRewardPanel::Create();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(LoginRewardPanel::instance.get(), panel);
    EXPECT_FALSE(Shown(panel->closeButton.get()));
    EXPECT_FALSE(Shown(panel->streakNode.get()));
    EXPECT_TRUE(Shown(panel->claimButton->gameObject()));

    panel->InitWith(30, 3);
    EXPECT_EQ(panel->rewardText->text, "30");
    EXPECT_EQ(panel->streakText->text, "300");

    // The recorder must be listening before the press. Claim posts its notification at once and
    // disables the button, but the button stays on screen until OnClaimRet swaps it for the streak
    // and the close button.
    BusRecorder bus({NotificationCenter::LOGIN_REWARD_CLAIM});
    panel->Claim();
    EXPECT_FALSE(panel->claimButton->interactable());
    EXPECT_EQ(bus.names.size(), 1u);
    EXPECT_FALSE(Shown(panel->closeButton.get()));  // waits for the scripts' reply

    panel->OnClaimRet(30);
    EXPECT_EQ(CollectSounds(), 1);
    EXPECT_FALSE(Shown(panel->claimButton->gameObject()));
    EXPECT_TRUE(Shown(panel->streakNode.get()));
    EXPECT_TRUE(Shown(panel->closeButton.get()));

    panel->Close();
    EXPECT_EQ(ButtonSounds(), 1);
    // Close only takes effect on the object with the next frame; after it both the static
    // reference and the scene search come up empty.
    world.Frame();
    EXPECT_FALSE(LoginRewardPanel::instance);
    EXPECT_EQ(engine::FindObjectOfType<LoginRewardPanel>(), nullptr);
}

TEST_F(LoginRewardPanelTest, ANewerPanelIsTheInstanceAndOutlivesTheFirstAndAReplyBeforeAPressStillShows) {
    LoginRewardPanel* first = LoginRewardPanel::Create();
    LoginRewardPanel* second = LoginRewardPanel::Create();
    EXPECT_EQ(LoginRewardPanel::instance.get(), second);
    // Create has already pointed the instance at the second panel, so removing the first must
    // leave that reference alone.
    first->DestroySelf();
    world.Frame();
    EXPECT_EQ(LoginRewardPanel::instance.get(), second);
    EXPECT_EQ(ButtonSounds(), 0);

    second->OnClaimRet(10);  // never pressed
    EXPECT_FALSE(Shown(second->claimButton->gameObject()));
    EXPECT_TRUE(Shown(second->closeButton.get()));
    EXPECT_TRUE(Shown(second->streakNode.get()));
}

TEST(LoginRewardRoutes, TheStreakCountsServerDaysInARowAndTheRewardStopsGrowingAtSeven) {
    using devserver::login_reward::Record;
    using devserver::login_reward::RewardFor;
    using devserver::login_reward::StreakWithToday;
    struct Case {
        // The record holds the last claimed day and the streak at that claim: {99, 9} on day 100
        // gives 10, while {98, 5} starts again at 1.
        Record record;
        int64_t today;
        int32_t streak;
    } cases[] = {
        {{}, 100, 1},                // never claimed
        {{99, 1}, 100, 2},           // yesterday: the row goes on
        {{100, 2}, 100, 2},          // today's claim done
        {{98, 5}, 100, 1},           // a day missed
        {{99, 9}, 100, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(StreakWithToday(c.record, c.today), c.streak) << c.today;
    EXPECT_EQ(RewardFor(1), 10);
    EXPECT_EQ(RewardFor(7), 70);
    // Ten per day up to day seven, so a streak of 12 still pays 7 x 10 = 70.
    EXPECT_EQ(RewardFor(12), 70);
}

}  // namespace
}  // namespace swish::testing

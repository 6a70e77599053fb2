// Daily challenges: progress posts, claims that pay with their ledger row or not at all, the
// badge, the all-done gift, the countdown, the rows and their go-to shortcuts.
#include "tests/progression/claims_fixture.h"

#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/random_util.h"
#include "src/data/data_challenge.h"
#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/main/panel_locked.h"
#include "src/network/profile_controller.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/challenge_item.h"
#include "src/progression/challenge_panel.h"

#include "engine/anim/animator.h"
#include "engine/time/wall_clock.h"

namespace swish::testing {
namespace {

using CT = ChallengeType;

// Runs the challenge service over sets that each test places by hand. The helpers add a challenge,
// build its row from the template and reduce what the row shows to one word.
class ChallengeTest : public ClaimsFixture {
protected:
    // The hook must be in place before the service is made, or the generator could add a set of
    // its own. Today's date makes the hand-placed set current, and the seed makes the gift's
    // random choice repeatable.
    void SetUp() override {
        ClaimsFixture::SetUp();
        // The generator waits: these tests place their own sets.
        ChallengeController::storesLoaded = [] { return false; };
        service = Make<ChallengeController>("ChallengeController");
        SetItems({1, 2, 3, 100});
        DataPlayer::getInstance().setChallengeDate(DateTime::NowLocal());
        RandomUtil::Seed(11);
    }
    // Clears the static hook first, so that no later test inherits a generator that is held off.
    void TearDown() override {
        ChallengeController::storesLoaded = nullptr;
        ClaimsFixture::TearDown();
    }
    // Replaces the whole item table, because the number of ids in it decides how many different
    // items a gift can give.
    void SetItems(std::vector<int32_t> ids) {
        config->itemsConfig.clear();
        for (int32_t id : ids) config->itemsConfig.Set(id, ItemConfig{id, "item", "", 10, {}});
    }
    // The new row is taken as the last item, which relies on the newest challenge having the
    // highest id. Progress goes through the service's Post, so it also raises other challenges
    // already in the set that match; add those in an order that allows for it.
    int64_t Add(CT type, int32_t cfgId, int32_t target, int32_t reward = 10, int32_t progress = 0) {
        EXPECT_EQ(DataChallenge::getInstance().Insert(type, cfgId, target, reward), 1);
        const int64_t id = std::prev(DataChallenge::getInstance().items.end())->first;
        if (progress) service->Post(type, cfgId, progress);
        return id;
    }
    // The id must be in the current set, since the result is dereferenced unchecked.
    const DataChallengeItem& Get(int64_t id) { return *DataChallenge::getInstance().getItem(id); }
    ChallengeItem* Row(int64_t id) {
        auto* row = FromTemplate<ChallengeItem>("UI/Challenge/ChallengeItem");
        row->InitWithId(id);
        return row;
    }
    // The order matters: the claimed mark is looked for before the claim button, and the button
    // before the go-to node, so one state wins if several nodes are shown.
    static std::string State(ChallengeItem* row) {
        if (Shown(row->nodeClaimed.get())) return "claimed";
        if (Shown(row->buttonClaim.get())) return "claim";
        return Shown(row->nodeGoto.get()) ? "goto" : "none";
    }
    // Gives empty text when no dialog is open. It looks at a single dialog, so a test that expects
    // a second message should first destroy the one before.
    std::string Message() {
        auto* dialog = engine::FindObjectOfType<MessageDialog>();
        return dialog && dialog->message ? dialog->message->text : "";
    }

    ChallengeController* service = nullptr;
};

TEST_F(ChallengeTest, PostsRaiseTheProgressOfMatchingChallengesOnly) {
    const int64_t any = Add(CT::SINGLE, 0, 500);
    const int64_t arcade = Add(CT::SINGLE, 9901, 500);
    const int64_t combo = Add(CT::COMBO, 9901, 10);
    const int64_t longShot = Add(CT::MINI, 9802, 1);
    // The last four numbers are the progress after the post, not the change it makes, so each line
    // builds on those before it.
    struct Case {
        CT type;
        int32_t cfgId, value;
        int32_t any, arcade, combo, longShot;
    } cases[] = {
        {CT::SINGLE, 9902, 300, 300, 0, 0, 0},   // cfgId 0 takes any mode's score
        {CT::SINGLE, 9901, 400, 400, 400, 0, 0},
        {CT::SINGLE, 9901, 200, 400, 400, 0, 0},  // a lower score never lowers
        {CT::SINGLE, 9901, 400, 400, 400, 0, 0},  // the same one rewrites it unchanged
        {CT::COMBO, 9901, 7, 400, 400, 7, 0},
        {CT::MINI, 9801, 1, 400, 400, 7, 0},      // another mini-game
        {CT::MINI, 9802, 1, 400, 400, 7, 1},      // one long-shot start finishes it
    };
    for (const auto& c : cases) {
        service->Post(c.type, c.cfgId, c.value);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.cfgId) + " " +
                     std::to_string(c.value));
        EXPECT_EQ(Get(any).progress, c.any);
        EXPECT_EQ(Get(arcade).progress, c.arcade);
        EXPECT_EQ(Get(combo).progress, c.combo);
        EXPECT_EQ(Get(longShot).progress, c.longShot);
    }
    // After reloading, the progress must come from the database. The MINI challenge stands at 1 of
    // 1 there, so its row offers the claim.
    Restart();
    EXPECT_EQ(Get(any).progress, 400);
    EXPECT_EQ(State(Row(longShot)), "claim");
}

TEST_F(ChallengeTest, AClaimPaysOnceWithItsNoteAndARepeatPaysNothingButStillPosts) {
    const int64_t id = Add(CT::SINGLE, 9901, 500, 20, 500);
    ChallengeItem* row = Row(id);
    BusRecorder bus({NotificationCenter::CLAIM_CHALLENGE});
    const int64_t gems = DataPlayer::getInstance().NumGem();

    row->Claim();
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 20);
    auto ledger = Ledger(BookingEventType::CHALLENGE_CLAIM);
    ASSERT_EQ(ledger.size(), 1u);
    // The note joins the type, the cfgId and 500, which is both the target and the progress here.
    EXPECT_EQ(ledger[0].note, "1_9901_500");
    EXPECT_EQ(State(row), "claimed");
    EXPECT_EQ(CollectSounds(), 1);
    EXPECT_EQ(FlyingGems(), 20);

    row->Claim();
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 20);
    EXPECT_EQ(Ledger(BookingEventType::CHALLENGE_CLAIM).size(), 1u);
    EXPECT_EQ(State(row), "claimed");
    // Both presses notify, though only the first pays. Listeners must therefore read the store and
    // not count notifications as payments.
    EXPECT_EQ(bus.names.size(), 2u);
    EXPECT_EQ(CollectSounds(), 1);  // the refused press neither sounds nor flies
    EXPECT_EQ(FlyingGems(), 20);
}

TEST_F(ChallengeTest, AClaimWhosePaymentFailsStaysClaimable) {
    const int64_t id = Add(CT::MINI, 9801, 1, 5, 1);
    // The trigger refuses the ledger row. The claim mark and the payment depend on that row, so
    // none of them may stay behind when it fails.
    Exec("CREATE TRIGGER no_ledger BEFORE INSERT ON t_booking BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(service->Claim(id));
    EXPECT_EQ(Get(id).claimIdx, 0);
    // The first check of claimIdx reads memory; after the restart the same check reads what was
    // really stored.
    Restart();
    EXPECT_EQ(Get(id).claimIdx, 0);
    Exec("DROP TRIGGER no_ledger");
    // The same id is claimed again once the ledger accepts rows, which shows that the failure did
    // not use the claim up.
    EXPECT_TRUE(service->Claim(id));
}

TEST_F(ChallengeTest, TheBadgeCountsClaimableChallengesAndAClaimableGift) {
    EXPECT_FALSE(service->FinishedAll());  // an empty set has no gift
    EXPECT_EQ(service->NotiNum(), 0);
    const int64_t a = Add(CT::SINGLE, 9901, 100, 10, 100);
    const int64_t b = Add(CT::MINI, 9803, 1, 5, 1);
    Add(CT::LEVEL, 4, 1);
    EXPECT_EQ(service->NotiNum(), 2);
    service->Post(CT::LEVEL, 4, 1);
    // Finishing the last challenge adds two at once: its own claim and the gift. The gift needs
    // the challenges finished, not claimed.
    EXPECT_EQ(service->NotiNum(), 4);  // three to claim and the gift
    const int64_t c = std::prev(DataChallenge::getInstance().items.end())->first;
    for (int64_t id : {a, b, c}) service->Claim(id);
    // With the three claims gone, the gift alone keeps the badge up, and taking it clears the
    // badge.
    EXPECT_EQ(service->NotiNum(), 1);
    std::vector<int32_t> given;
    ASSERT_EQ(service->ClaimGift(given), ChallengeController::GiftResult::GIVEN);
    EXPECT_EQ(service->NotiNum(), 0);
}

TEST_F(ChallengeTest, TheGiftAnswersWhyNotOrGivesTwoDifferentItemsOnceADay) {
    // One finished and one unfinished challenge: the gift is refused until the second is posted
    // below.
    Add(CT::SINGLE, 9901, 100, 10, 100);
    const int64_t open = Add(CT::MINI, 9801, 1);
    auto* panel = FromTemplate<ChallengePanel>("UI/Challenge/ChallengePanel");

    panel->ClaimGift();
    EXPECT_EQ(Message(), "Must complete all challenges");
    // Removed so that the later search for a dialog cannot find this old message.
    engine::DestroyImmediate(engine::FindObjectOfType<MessageDialog>()->gameObject());

    service->Post(CT::MINI, 9801, 1);
    panel->ClaimGift();
    const DateTime claimedAt = DataPlayer::getInstance().ChallengeGiftTime();
    // No frame has passed since the claim, so the stored time can be compared exactly.
    EXPECT_EQ(claimedAt, DateTime::NowLocal());
    // The total and the number of kinds are checked together: two of the same item would give 2
    // and 1, and two different ones 2 and 2.
    int given = 0;
    std::set<int32_t> kinds;
    for (const auto& [id, item] : DataItems::getInstance().items()) {
        given += item.num;
        if (item.num) kinds.insert(id);
    }
    EXPECT_EQ(given, 2);
    EXPECT_EQ(kinds.size(), 2u);
    auto* gift = engine::FindObjectOfType<PanelGift>();
    ASSERT_NE(gift, nullptr);
    ASSERT_EQ(gift->_rewards.rewardItems.size(), 2u);
    // The gift window must show the same items that were stored, one of each.
    for (const auto& r : gift->_rewards.rewardItems) {
        EXPECT_EQ(r.type, MoneyType::ITEM);
        EXPECT_EQ(r.num, 1);
        EXPECT_TRUE(kinds.count(r.itemId));
    }
    EXPECT_TRUE(Shown(panel->giftClaimCheck.get()));

    panel->ClaimGift();
    EXPECT_EQ(Message(), "Already Claimed");
    // A refused press must not move the claim time, which is what the once-a-day rule is judged
    // by.
    EXPECT_EQ(DataPlayer::getInstance().ChallengeGiftTime(), claimedAt);
    Restart();
    EXPECT_TRUE(service->AlreadyClaimed());
    (void)open;
}

// The gift counts its items before anything is stored: one item row gives that one, none
// refuses with nothing stored; a failed write stores neither the claim time nor an item.
TEST_F(ChallengeTest, AGiftWithFewItemsConfiguredOrAFailedWriteGivesWhatItCanOrNothing) {
    Add(CT::MINI, 9801, 1, 5, 1);
    std::vector<int32_t> given;
    // With no items to choose from, the gift must fail before it stores a claim time, or the
    // player would lose the day's gift for nothing.
    SetItems({});
    EXPECT_EQ(service->ClaimGift(given), ChallengeController::GiftResult::FAILED);
    EXPECT_FALSE(service->AlreadyClaimed());
    EXPECT_TRUE(DataItems::getInstance().items().empty());

    // The items are refused while one id is configured, so this failure comes from the write and
    // not from an empty choice.
    Exec("CREATE TRIGGER no_items BEFORE INSERT ON t_item BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    SetItems({3});
    EXPECT_EQ(service->ClaimGift(given), ChallengeController::GiftResult::FAILED);
    EXPECT_FALSE(service->AlreadyClaimed());
    // The reload shows that the claim time was not left in the database without its item.
    Restart();
    EXPECT_FALSE(service->AlreadyClaimed());

    Exec("DROP TRIGGER no_items");
    EXPECT_EQ(service->ClaimGift(given), ChallengeController::GiftResult::GIVEN);
    // The same vector went through two failed calls, so finding exactly one id shows that they
    // left nothing in it.
    EXPECT_EQ(given, std::vector<int32_t>{3});
    ASSERT_EQ(DataItems::getInstance().items().size(), 1u);
    EXPECT_EQ(DataItems::getInstance().getNum(3), 1);
}

TEST_F(ChallengeTest, TheCountdownRunsToTheEndOfTheSetsDayAndPastItRefreshesEverySecond) {
    // Device time 2024-05-06 10:00:00.
    struct Case {
        // The clock stands at 10:00, so today's set has 14 hours left and one dated tomorrow 24
        // more, shown as 38 and not as a day and 14. Yesterday's would be negative and is held at
        // zero.
        int days;  // the set's date from today
        const char* shown;
    } cases[] = {{0, "14:00:00"}, {1, "38:00:00"}, {-1, "00:00:00"}};
    const int64_t id = Add(CT::SINGLE, 9901, 100);
    auto* panel = FromTemplate<ChallengePanel>("UI/Challenge/ChallengePanel");
    // The last case leaves yesterday's date in place, and the checks after the loop depend on
    // that.
    for (const auto& c : cases) {
        DataPlayer::getInstance().setChallengeDate(DateTime::NowLocal().Date().AddDays(c.days));
        panel->TickCountdown();
        EXPECT_EQ(panel->cdText->text, c.shown) << c.days;
    }
    // Past the end (the generator held off) each tick refreshes: the gift count follows the
    // store without any event.
    world.Seconds(0.5);
    EXPECT_EQ(panel->giftNum->text, "0/1");
    // Posted straight to the store, past the service, so the panel can learn of it only through
    // its own tick.
    DataChallenge::getInstance().Post(CT::SINGLE, 9901, 100);
    world.Seconds(1.0);
    EXPECT_EQ(panel->giftNum->text, "1/1");
    // Within the day a tick leaves the panel as it is.
    DataPlayer::getInstance().setChallengeDate(DateTime::NowLocal());
    // The second challenge would turn the count into 1/2 if the panel refreshed, so an unchanged
    // 1/1 shows that the ticks leave it alone.
    DataChallenge::getInstance().Insert(CT::MINI, 9801, 1, 5);
    world.Seconds(2.0);
    EXPECT_EQ(panel->giftNum->text, "1/1");
    (void)id;
}

TEST_F(ChallengeTest, RowsNameTheirChallengeAndShowItsIcon) {
    struct Case {
        CT type;
        int32_t cfgId, target;
        const char* title;
        // In these cases SINGLE and MINI take an icon named after their cfgId, while LEVEL and
        // COMBO use one that does not carry it. VS has neither title nor icon.
        const char* icon;  // "" keeps the template's
    } cases[] = {
        {CT::SINGLE, 9901, 500, "Score 500 in Arcade Mode", "Sprites/ui/9901"},
        {CT::MINI, 9802, 1, "Play Sniper Game", "Sprites/ui/9802"},
        {CT::LEVEL, 12, 1, "Pass Level 12", "Sprites/ui/icon_levels"},
        {CT::COMBO, 9902, 8, "Get 8-Combo in Time Attack Mode", "Sprites/ui/shop_tab_12"},
        {CT::VS, 0, 1, "", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the count below covers only the row just built.
        world.log().Clear();
        ChallengeItem* row = Row(Add(c.type, c.cfgId, c.target, 7));
        EXPECT_EQ(row->textTitle->text, c.title);
        EXPECT_EQ(row->textNumReward->text, "7");
        EXPECT_EQ(row->textProgress->text, "0/" + std::to_string(c.target));
        EXPECT_EQ(State(row), "goto");
        EXPECT_EQ(world.log().Count("CommonUtil.ChangeImageSprite"), *c.icon ? 1 : 0) << c.title;
        if (*c.icon) EXPECT_TRUE(world.log().Contains(std::string("ChangeImageSprite ") + c.icon));
    }
}

TEST_F(ChallengeTest, TheGotoOfEachTypeOpensItsModeAndSendsTheTypeAndCode) {
    // With levels 1 to 4 passed, the LEVEL case below can ask for level 5 as the next one.
    for (int level = 1; level <= 4; ++level) DataLevels::getInstance().Pass(level, 100, 1);
    auto* profile = Make<ProfileController>("ProfileController");
    // A static hook like storesLoaded, so the test sets it back to null at its end.
    ProfileController::configLoaded = [] { return false; };
    struct Case {
        CT type;
        int32_t cfgId;
        // Both 9999 and VS enter no scene, yet the event is still expected for them: it records
        // the press, not whether a mode opened.
        const char* scene;  // "" when nothing is entered
        const char* name;
    } cases[] = {
        {CT::SINGLE, 9903, "gameDistance", "single"},
        {CT::COMBO, 9912, "gameReverse", "combo"},
        {CT::SINGLE, 9999, "", "single"},
        {CT::LEVEL, 5, "gameLevel", "level"},
        {CT::VS, 0, "", "vs"},
    };
    for (const auto& c : cases) {
        world.log().Clear();
        Row(Add(c.type, c.cfgId, 1))->Goto();
        EXPECT_EQ(world.log().Count("CommonUtil.EnterScene"), *c.scene ? 1 : 0) << c.name;
        if (*c.scene) EXPECT_TRUE(world.log().Contains(std::string("CommonUtil.EnterScene ") + c.scene));
        EXPECT_EQ(LastEventParam("challenge_goto", "type"), c.name);
        EXPECT_EQ(LastEventParam("challenge_goto", "cfgId"), std::to_string(c.cfgId));
    }
    // Left by the LEVEL case: the go-to also stores which level was started.
    EXPECT_EQ(profile->lastPlayedLevel, 5);
    // A mini-game the server has not reported yet: the entry answers with the network message;
    // one the campaign has not opened, with the locked panel.
    world.log().Clear();
    Row(Add(CT::MINI, 9801, 1))->Goto();
    EXPECT_EQ(world.log().Count("CommonUtil.EnterScene"), 0);
    EXPECT_EQ(Message(), MenuController::MSG_NO_SERVER);
    // The locked panel is built by hand with only its text, and starts hidden so that the go-to
    // itself has to show it.
    auto* locked = engine::CreateUIObject("PanelLocked", canvas->transform())->AddComponent<PanelLocked>();
    locked->text = engine::CreateUIObject("Text", locked->transform())->AddComponent<engine::Text>();
    locked->gameObject()->SetActive(false);
    menu->panelLocked = locked;
    // The campaign stands at level 4, short of this limit, and the limit is also the number the
    // panel's text must name.
    config->stageLimits.Set(9803, 9);
    Row(Add(CT::MINI, 9803, 1))->Goto();
    EXPECT_TRUE(locked->gameObject()->activeSelf());
    EXPECT_EQ(locked->text->text, "Pass Level 9 to Unlock");
    EXPECT_EQ(world.log().Count("CommonUtil.EnterScene"), 0);
    ProfileController::configLoaded = nullptr;
}

TEST_F(ChallengeTest, ThePanelListsTheSetAnimatesAClaimableGiftAndRebuildsOnARefresh) {
    Add(CT::SINGLE, 9901, 100, 10, 100);
    // Left unfinished, so the panel starts at 1/2 with the gift not yet claimable and its
    // animation off.
    const int64_t second = Add(CT::MINI, 9801, 1);
    auto* panel = FromTemplate<ChallengePanel>("UI/Challenge/ChallengePanel");
    auto* anim = panel->giftIcon->GetComponent<engine::Animator>();
    ASSERT_EQ(panel->items.size(), 2u);
    EXPECT_EQ(panel->items[1]->itemId(), second);
    EXPECT_EQ(panel->giftNum->text, "1/2");
    EXPECT_FALSE(anim->GetBool(ChallengePanel::GIFT_ANIM_PARAM));
    EXPECT_EQ(LastEventParam("open_ui", "ui"), "daily_challenge");

    // A new set while the panel is open.
    BusRecorder bus({NotificationCenter::CHALLENGE_REFRESH});
    DataChallenge::getInstance().DeleteAll();
    // The replacement is added already finished, so a single refresh must change both the list and
    // the gift's animation.
    const int64_t fresh = Add(CT::LEVEL, 3, 1, 15, 1);
    // Sent by hand because the generator, which would post it after making a set, is held off in
    // this fixture.
    NotificationCenter::getInstance().Notify(NotificationCenter::CHALLENGE_REFRESH);
    ASSERT_EQ(panel->items.size(), 1u);
    EXPECT_EQ(panel->items[0]->itemId(), fresh);
    // The child count shows that the old rows are really gone from the list and not merely dropped
    // from items.
    EXPECT_EQ(panel->content->childCount(), 1);
    EXPECT_EQ(panel->giftNum->text, "1/1");
    EXPECT_TRUE(anim->GetBool(ChallengePanel::GIFT_ANIM_PARAM));
    world.Seconds(1.0);
    EXPECT_NE(panel->giftIcon->transform()->localScale().x, 1.f);  // the icon pulses

    // Claimed: the animation stops.
    panel->ClaimGift();
    EXPECT_FALSE(anim->GetBool(ChallengePanel::GIFT_ANIM_PARAM));
    panel->Close();
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    // A set replaced while the panel is closed shows when it opens again.
    DataChallenge::getInstance().DeleteAll();
    const int64_t next = Add(CT::MINI, 9804, 1);
    // The panel is inactive when this is sent, so it has to catch up with the store when it is
    // shown again.
    NotificationCenter::getInstance().Notify(NotificationCenter::CHALLENGE_REFRESH);
    panel->gameObject()->SetActive(true);
    ASSERT_EQ(panel->items.size(), 1u);
    EXPECT_EQ(panel->items[0]->itemId(), next);  // the id the old row had
    // The new challenge reuses the old id, so matching ids would not reveal a stale row. The title
    // does: the old one was a LEVEL challenge.
    EXPECT_EQ(panel->items[0]->textTitle->text, "Play Stair Game");
    EXPECT_EQ(panel->content->childCount(), 1);
}

}  // namespace
}  // namespace swish::testing

// The match HUD and panels on their own: the score bar and row, the emoji bubble and picker,
// the item bar, the result panel and its doubling advertisement, the AI agent's count.
#include "tests/gamevs/vs_test_util.h"

#include "app/engine_setup.h"
#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"
#include "src/data/data_booking.h"
#include "src/data/data_items.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/panel_vs_complete.h"
#include "src/gamevs/vs_agent_shooter.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_emoji.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_items.h"
#include "src/main/counting_number.h"
#include "src/main/transformer.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/ads.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

namespace gamevs_test {

using engine::GameObject;
using namespace swish;

// Base fixture for all the tests below; Result and Agent derive from it and run its SetUp before
// building their own objects. Googletest constructs a fresh fixture for each test, so no object
// pointer may be carried from one test to the next.
class Hud : public ::testing::Test {
protected:
    // Types and modules are registered before the first template is instantiated, because the
    // template's components are created through them. The fixed seed makes random draws repeat
    // from run to run, and the saved state goes into this world's own data directory.
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        RandomUtil::Seed(5);
        FreshSavedState(world.dataDir());
        engine::Instantiate(std::string_view("Services/UIController"));
    }
    // Resets what outlives a single world: the queued AI offsets, the global time scale and the
    // open saved state. Googletest also runs this after a failed ASSERT, so a test that stops
    // while time is frozen does not leave the next one at scale 0.
    void TearDown() override {
        CommonUtil::ClearAiShootOffsetList();
        engine::Time::SetTimeScale(1);
        CloseSavedState();
    }
    // Without a parent the text becomes a root object. The component is returned, so callers reach
    // the object through gameObject() when they need to add a pulse or a counter beside the text.
    static engine::Text* MakeText(const char* name, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
        return go->AddComponent<engine::Text>();
    }
    GameObject* Instance(const char* path) {
        return engine::Instantiate(engine::Resources::Load<engine::Template>(path));
    }
    engine::testing::World world;
};

// The fill is held between 0.12 and 0.88 while values inside that band pass through unchanged: 0
// and 0.05 both give 0.12, 0.5 stays 0.5 and 1 gives 0.88. The colour follows the value passed in,
// and an even 0.5 already counts as winning.
TEST_F(Hud, TheScoreBarKeepsItsFillInsideTheBandAndColoursTheLeader) {
    auto* pk = GameObject::Create("Pk")->AddComponent<VsScoresPk>();
    pk->bar = GameObject::Create("Bar")->AddComponent<engine::Image>();
    pk->pkChars = {MakeText("A"), MakeText("B")};
    pk->winColor = engine::Color(0, 1, 0, 1);
    pk->loseColor = engine::Color(1, 0, 0, 1);
    struct Case { float val, fill; bool winning; };
    // The rows run in order on one bar, so each fill starts from where the previous row left it.
    // The last row goes back down to 0.3, which also covers the return from winning to losing
    // colour.
    for (Case c : {Case{0, 0.12f, false}, Case{0.05f, 0.12f, false}, Case{0.5f, 0.5f, true}, Case{1, 0.88f, true},
                   Case{0.3f, 0.3f, false}}) {
        pk->UpdateBar(c.val);
        // Only the settled fill is compared, after 2.1 seconds of world time.
        world.Seconds(2.1);
        EXPECT_NEAR(pk->bar->fillAmount(), c.fill, 1e-3) << c.val;
        EXPECT_EQ(pk->pkChars[0]->color, c.winning ? pk->winColor : pk->loseColor) << c.val;
    }
}

TEST_F(Hud, AScoreIsShownAndPulsedOnlyWhenItChanges) {
    auto* pk = GameObject::Create("Pk")->AddComponent<VsScoresPk>();
    pk->scoreMe = MakeText("Me");
    pk->scoreOp = MakeText("Op");
    // Only the opponent's text gets a Transformer. The update of the local score at the end
    // therefore also covers a text that has nothing to pulse.
    auto* pulse = pk->scoreOp->gameObject()->AddComponent<Transformer>();
    pk->UpdateScore(900001, 12);
    EXPECT_EQ(pk->scoreOp->text, "12");
    EXPECT_TRUE(pulse->needScale);
    world.Seconds(1);
    EXPECT_FALSE(pulse->needScale);
    // The marker makes a rewrite visible: without it the text would read "12" whether or not the
    // second call had touched it.
    pk->scoreOp->text = "x";
    pk->UpdateScore(900001, 12);  // the same score: nothing
    EXPECT_EQ(pk->scoreOp->text, "x");
    EXPECT_FALSE(pulse->needScale);
    // Before this the profile does not hold uid 555. Once it does, a score for 555 must land in
    // scoreMe rather than in scoreOp, where 900001 went.
    DataPlayer::getInstance().setUid(555);
    pk->UpdateScore(555, 7);  // the profile's own uid is the local player
    EXPECT_EQ(pk->scoreMe->text, "7");
}

TEST_F(Hud, TheScoreRowLaysItsBlocksOut) {
    auto* row = GameObject::Create("Row")->AddComponent<VsScoresBlock>();
    row->itemsRoot = GameObject::Create("Items");
    row->blockPrefab = engine::Resources::Load<engine::Template>("Templates/Vs/score_block");
    row->InitNum(3);
    ASSERT_EQ(row->scoreItems.size(), 3u);
    // Blocks stand 200 apart starting at -100, so three of them lie at -100, 100 and 300.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row->getScoreBlock(i)->transform()->localPosition().x, -100 + 200 * i);
    // Shrinking to zero must clear both the list and the children under itemsRoot; checking only
    // one would miss blocks left behind in the other.
    row->InitNum(0);
    world.Frame();
    EXPECT_TRUE(row->scoreItems.empty());
    EXPECT_EQ(row->itemsRoot->transform()->childCount(), 0);
}

TEST_F(Hud, ABubbleShowsItsOwnersEmojisForTwoSecondsOfTheLatestShow) {
    GameObject* board = Instance("Templates/Vs/vs_board");
    auto* bubble = board->GetComponentInChildren<EmojiDialog>();
    ASSERT_NE(bubble, nullptr);
    auto* other = Instance("Templates/Vs/vs_board")->GetComponentInChildren<EmojiDialog>();
    // The first bubble keeps its default uid and answers to uid 0, the local player. Giving the
    // second one another uid shows that a bubble filters the shared notification by its owner.
    other->uid = 900001;
    // The value types must match what the handlers read: int32_t for the emoji, int64_t for the
    // uid. The dictionary lives on this lambda's stack, so no handler may keep the pointer after
    // Notify returns.
    auto send = [](int emoji, int64_t uid) {
        GenericDictionary d;
        d.Add<int32_t>("emoji", emoji);
        d.Add<int64_t>("uid", uid);
        NotificationCenter::getInstance().Notify("send_emoji", &d);
    };
    ASSERT_NE(bubble->emojiParent.get(), nullptr);
    send(3, 0);
    world.Frame();
    EXPECT_TRUE(bubble->showing());
    EXPECT_FALSE(other->showing());  // bound to the opponent: deaf to the local player
    world.Seconds(1);
    send(5, 0);  // replaces the first at once
    world.Frame();
    // Exactly one child proves that the second emoji took the place of the first and was not
    // stacked on top of it.
    ASSERT_EQ(bubble->emojiParent->transform()->childCount(), 1);
    EXPECT_EQ(bubble->emojiParent->transform()->GetChild(0)->gameObject()->name(), "emoji_5");
    // By now a little over 2.05 seconds have passed since emoji 3 but only a little over one since
    // emoji 5. The bubble is hidden all the same, so a later show swaps the picture without
    // restarting the two seconds.
    world.Seconds(1.05);  // the first show's two seconds are over
    EXPECT_FALSE(bubble->showing());
    // An id without a template of its own shows the first template.
    bubble->Show(42);
    world.Frame();
    EXPECT_EQ(bubble->emojiParent->transform()->GetChild(0)->gameObject()->name(), "emoji_1");
}

TEST_F(Hud, ThePickerOffersSixEmojisAndClosesOnAnySend) {
    GameObject* scene = GameObject::Create("Picker");
    auto* list = scene->AddComponent<EmojiList>();
    list->listNode = GameObject::Create("List", scene->transform());
    list->content = GameObject::Create("Content", list->listNode->transform());
    list->iconPrefab = engine::Resources::Load<engine::Template>("Templates/Vs/emoji_icon");
    // Awake builds the icons from iconPrefab under content, so it is called by hand only after
    // those fields are assigned.
    list->Awake();
    ASSERT_EQ(list->content->transform()->childCount(), 6);
    // Emoji ids start at 1 while child indexes start at 0, so the last icon, at index 5, carries
    // id 6.
    EXPECT_EQ(list->content->transform()->GetChild(5)->GetComponent<EmojiIcon>()->emojiId, 6);
    list->SwitchShowList();
    EXPECT_TRUE(list->listNode->activeSelf());
    GenericDictionary d;
    d.Add<int32_t>("emoji", 2);
    d.Add<int64_t>("uid", 31337);  // nobody's bubble: still closes
    // The list is checked right after Notify with no frame in between, so closing has to happen
    // inside the notification itself.
    NotificationCenter::getInstance().Notify("send_emoji", &d);
    EXPECT_FALSE(list->showingList);
    EXPECT_FALSE(list->listNode->activeSelf());
}

TEST_F(Hud, TheItemBarShowsStocksAndRefusesWhatIsPlayedOut) {
    // The stock is set before the bar is built, because the button's "x2" comes from it.
    ASSERT_TRUE(DataItems::getInstance().SetNum(103, 2));
    auto* bar = GameObject::Create("Bar")->AddComponent<VsItemsNode>();
    bar->itemsRoot = GameObject::Create("Root");
    bar->textNum = MakeText("Num");
    bar->itemPrefab = engine::Resources::Load<engine::Template>("Templates/Vs/item_button");
    bar->InitWithItemIds({});
    EXPECT_TRUE(bar->itemNodes.empty());
    bar->InitWithItemIds({103});
    bar->InitWithItemIds({103});  // again: replaced, not added
    world.Frame();
    ASSERT_EQ(bar->itemNodes.size(), 1u);
    auto* node = bar->itemNodes[0]->GetComponent<VsItemNode>();
    EXPECT_EQ(node->numText->text, "x2");
    bar->UseItem(101);  // no such button
    EXPECT_EQ(node->numText->text, "x2");
    bar->UseItem(103);
    EXPECT_EQ(node->numText->text, "x1");
    bar->SetNum(0, 3);
    EXPECT_EQ(bar->textNum->text, "0/3");
    auto* match = GameObject::Create("Match")->AddComponent<GameVsController>();
    // Uid 0 is the local player. Both uses are recorded on the match before the click, which must
    // then end in the message and not in a confirm dialog.
    match->UseItem(0, 103);
    match->UseItem(0, 103);
    node->OnClick();  // two of two used: no confirm dialog
    EXPECT_EQ(engine::FindObjectOfType<PanelConfirm>(), nullptr);
    auto* msg = engine::FindObjectOfType<MessageDialog>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->message->text, "No Item Available");
    // Called directly, past the check in OnClick, to reach the refusal that belongs to the confirm
    // step. The match was created bare, with no participants added.
    node->ConfirmUseItem();  // no opponent in the match: refused, logged
    EXPECT_TRUE(world.log().Contains("VsItemNode.ConfirmUseItem no opponent: item 103 refused"));
}

// ---------------------------------------------------------------------------------------------
// The result panel

class Result : public Hud {
protected:
    // The base SetUp comes first because it registers the component types added here. The panel is
    // assembled by hand with just the parts these tests read, and a show time of zero lets an
    // advertisement finish without a long wait.
    void SetUp() override {
        Hud::SetUp();
        engine::AdsSdk::SetShowSeconds(0);
        GameObject* root = GameObject::Create("CompletePanel");
        panel = root->AddComponent<PanelVsComplete>();
        panel->title = MakeText("Title", root);
        panel->coinNumSign = MakeText("Sign", root);
        // Builds a number field as the panel expects it: one object carrying both the Text and a
        // CountingNumber that writes to that Text. The panel stores the object, not the component,
        // hence the Ref to GameObject.
        auto number = [&](const char* n) {
            engine::Text* t = MakeText(n, root);
            t->gameObject()->AddComponent<CountingNumber>()->text = t;
            return engine::Ref<GameObject>(t->gameObject());
        };
        panel->coinNum = number("Coin");
        panel->textExp = number("Exp");
        panel->textGemBonus = number("Gem");
        panel->adButton = GameObject::Create("Double", root->transform());
        panel->winColor = engine::Color(1, 1, 0, 1);
        panel->loseColor = engine::Color(1, 0, 0, 1);
        panel->drawColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    }
    std::string Txt(const engine::Ref<GameObject>& go) { return go->GetComponent<engine::Text>()->text; }
    PanelVsComplete* panel = nullptr;
};

// The sign of win picks title and colour. A loss shows its full amount at once, with the minus
// coming from the number and the sign text left empty. A win or draw starts at 0 behind a "+", and
// CountCoin later runs it up to the amount.
TEST_F(Result, TheTitleSignAndNumbersFollowTheResult) {
    struct Case { int win, coin, exp, gem; const char* title; const char* sign; const char* coinText; };
    for (Case c : {Case{1, 500, 120, 5, "You Win !", "+", "0"}, Case{-1, -500, 40, 0, "Lose", "", "-500"},
                   Case{0, 0, 60, 2, "Draw", "+", "0"}}) {
        panel->InitWith(c.win, c.coin, c.exp, c.gem);
        EXPECT_EQ(panel->title->text, c.title);
        EXPECT_EQ(panel->coinNumSign->text, c.sign);
        EXPECT_EQ(Txt(panel->coinNum), c.coinText);
        EXPECT_EQ(Txt(panel->textGemBonus), std::to_string(c.gem));
        EXPECT_EQ(panel->title->color, c.win > 0 ? panel->winColor : (c.win < 0 ? panel->loseColor : panel->drawColor));
    }
    panel->InitWith(1, 500, 120, 5);
    panel->CountCoin();
    world.Seconds(1.1);
    EXPECT_EQ(Txt(panel->coinNum), "500");
}

TEST_F(Result, TheDoublingPaysOnceHowEverOftenItIsPressed) {
    GameObject::Create("AdController")->AddComponent<AdController>();
    world.Frames(3);  // the advertisements load
    panel->InitWith(1, 100, 10, 5);
    world.Frame();
    EXPECT_TRUE(panel->adButton->activeSelf());  // the shop unit is loaded
    // Read after InitWith, so the difference measures only what the advertisement pays.
    const int64_t before = DataPlayer::getInstance().NumGem();
    panel->WatchAdDouble();
    panel->WatchAdDouble();  // a second press on the same advertisement
    world.Seconds(0.5);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), before + 5);
    EXPECT_TRUE(panel->isRewardedAdFinished);
    // The gems are credited within the first 0.5 seconds, but the panel's own total is checked
    // only after about 1.7, when the bonus of 5 must have become 10.
    world.Seconds(1.2);
    EXPECT_EQ(panel->numGem, 10);
    EXPECT_EQ(Txt(panel->textGemBonus), "10");
    EXPECT_FALSE(panel->adButton->activeSelf());  // paid out: hidden for good
    // Up to five rows are asked for, so a second booking would show up as a second row.
    auto rows = DataBooking::getInstance().queryLatestItems(static_cast<int32_t>(BookingEventType::VS_REWARDED_AD), 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].delta, 5);
}

// No AdController is created here, so no advertisement can be ready. The press must give the
// message and leave the bonus at 5.
TEST_F(Result, WithoutALoadedAdvertisementThePlayerIsToldToWait) {
    panel->InitWith(1, 100, 10, 5);
    panel->WatchAdDouble();
    auto* msg = engine::FindObjectOfType<MessageDialog>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->message->text, "Trying to find Ad");
    EXPECT_EQ(panel->numGem, 5);
}

// ---------------------------------------------------------------------------------------------
// The AI agent's count

class Agent : public Hud {
protected:
    // The participant gets its shooter, and the shooter its ring, before InitShooter ties the
    // agent to them. A deviation of 0 takes the random spread out of the cool-down so that it can
    // be compared exactly, and the kinematic body keeps the ball from falling away from where a
    // test puts it.
    void SetUp() override {
        Hud::SetUp();
        GameObject* ring = GameObject::Create("ring");
        ring->transform()->SetPosition({0, 3, 0});
        GameObject* owner = GameObject::Create("Participant");
        shooter = GameObject::Create("Shooter", owner->transform())->AddComponent<Shooter>();
        shooter->SetRing(ring);
        participant = owner->AddComponent<ControllerVsPlayer>();
        participant->shooter = shooter;
        agent = GameObject::Create("Agent", owner->transform())->AddComponent<VsAgentShooter>();
        agent->InitShooter(participant, 1000);
        agent->shootSpeedStdDev = 0;
        ball = GameObject::Create("ball");
        ball->AddComponent<Ball>()->ballId = 1;
        ball->AddComponent<engine::Rigidbody>()->isKinematic = true;
    }
    // Puts the ball into the shooter's hands as a new, unthrown one. The same object is reused
    // each time, so only the id tells one handover from the next.
    void Hand(engine::Vector3 at, int id) {
        ball->transform()->SetPosition(at);
        ball->GetComponent<Ball>()->ballId = id;
        shooter->currentBall = ball;
        shooter->isBallThrown = false;
    }
    Shooter* shooter = nullptr;
    ControllerVsPlayer* participant = nullptr;
    VsAgentShooter* agent = nullptr;
    GameObject* ball = nullptr;
};

TEST_F(Agent, TheCoolDownStandsStillWhileTheGameIsFrozen) {
    Hand({5, 0, 0}, 1);
    world.Frame();
    ASSERT_TRUE(agent->haveBall);
    const int32_t left = agent->shootCdMs;
    EXPECT_EQ(left, 500 - 16);  // 0.5 s at d = 5, one frame counted
    engine::Time::SetTimeScale(0);
    // At 16 ms a frame, thirty counted frames would take 480 ms off the remaining 484, so a count
    // that ignored the time scale could not go unnoticed. The forty frames after the thaw cover
    // 640 ms, enough to run it out.
    world.Frames(30);
    EXPECT_EQ(agent->shootCdMs, left);
    engine::Time::SetTimeScale(1);
    world.Frames(40);
    EXPECT_LE(agent->shootCdMs, 0);
    EXPECT_TRUE(world.log().Contains("VsAgentShooter.Update aimMeter error="));
}

TEST_F(Agent, ABallHandedBackFromThePoolIsANewBall) {
    Hand({5, 0, 0}, 1);
    world.Frames(40);  // thrown for
    EXPECT_LE(agent->shootCdMs, 0);
    // The object is unchanged and its cool-down has run out, so a positive count after this shows
    // that the agent recognises a new ball by its ballId and not by its pointer.
    Hand({5, 0, 0}, 2);  // the same object, the thrower's next number
    world.Frame();
    EXPECT_GT(agent->shootCdMs, 0);
}

TEST_F(Agent, AQueuedOffsetIsTakenOnceAndTheNearFormulaEndsAtThreeMetres) {
    CommonUtil::AddAiShootOffset(0.7f);
    Hand({5, 0, 0}, 1);
    engine::Vector3 f(1, 1, 1);
    // A queued offset overrides the formula and is consumed by the call, so the next call with the
    // same force has to compute its own value.
    EXPECT_FLOAT_EQ(agent->forceOffset(f), 0.7f);
    EXPECT_FALSE(CommonUtil::HasAiShootOffset());
    EXPECT_NE(agent->forceOffset(f), 0.7f);
    world.log().Clear();
    // The limit applies to the horizontal distance from the ring, which hangs at height 3 above
    // the origin: from 2.9 m out the straight line to it is about 4.17 m, yet the near formula is
    // used. At exactly 3.0 the other one takes over. The log is cleared before each call so that
    // an earlier line cannot satisfy the check.
    agent->forceOffset(f, {2.9f, 0, 0});
    EXPECT_TRUE(world.log().Contains("VsAgentShooter Near ht"));
    world.log().Clear();
    agent->forceOffset(f, {3.0f, 0, 0});
    EXPECT_FALSE(world.log().Contains("VsAgentShooter Near ht"));
    EXPECT_TRUE(world.log().Contains("VsAgentShooter ht"));
}

}  // namespace gamevs_test

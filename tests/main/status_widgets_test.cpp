// The small status widgets (NetStatus, StarNode, SubBallsCount, NickName, ButtonWatchAd), the
// rate counter CountAnimation and the advertisement service's members they read.
#include "tests/main/main_fixture.h"

#include "src/common/notification_center.h"
#include "src/main/count_animation.h"
#include "src/main/status_widgets.h"
#include "src/shop/ad_controller.h"

#include "engine/platform/ads.h"

namespace main_test {

using swish::NetStatus;
using swish::NetworkStatus;

// Builds each small widget by hand on a canvas, fills in its fields, runs frames or sends a
// notification, and then reads what it shows. Where a widget does its work on being enabled, its
// object is kept inactive until the fields are set, since enabling would otherwise meet empty
// ones. The status choice and the number parser are plain functions and are tested without a
// world. The advertisement tests have their own fixture, in which shown ads take no time, and
// ButtonWatchAd meets the same service at the end of its test.
class StatusWidgetsTest : public MainTest {
protected:
    void SetUp() override {
        // The base class comes first because the canvas and the world used below depend on it.
        MainTest::SetUp();
        canvas = MakeCanvas();
        world->Frame();
    }
    engine::RectTransform* canvas = nullptr;
};

// The table crosses the three statuses with both sync values. Sync decides only for Loggedin;
// Connecting and Disconnected show the same indicator either way.
TEST(NetStatusChoice, ConnectedOnlyWhenSignedInAndInSync) {
    using I = NetStatus::Indicator;
    struct Case {
        NetworkStatus status;
        bool sync;
        I shown;
    } cases[] = {
        {NetworkStatus::Loggedin, true, I::Connected},
        {NetworkStatus::Loggedin, false, I::Disconnected},  // signed in, before the first clock sync
        {NetworkStatus::Connecting, false, I::Connecting},
        {NetworkStatus::Connecting, true, I::Connecting},
        {NetworkStatus::Disconnected, true, I::Disconnected},
        {NetworkStatus::Disconnected, false, I::Disconnected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetStatus::Choose(c.status, c.sync), c.shown)
            << "status " << static_cast<int>(c.status) << " sync " << c.sync;
}

TEST_F(StatusWidgetsTest, NetStatusWithoutASessionShowsOnlyDisconnected) {
    GameObject* go = engine::CreateUIObject("NetStatus", canvas);
    auto* status = go->AddComponent<NetStatus>();
    status->objConnecting = engine::CreateUIObject("Connecting", go->transform());
    status->objConnected = engine::CreateUIObject("Connected", go->transform());
    status->objDisconnected = engine::CreateUIObject("Disconnected", go->transform());
    // Starts in the opposite state of the one expected, as do the other two, which are left on.
    // The widget has to switch all three for the test to pass.
    status->objDisconnected->SetActive(false);
    world->Frame();
    EXPECT_FALSE(status->objConnecting->activeSelf());
    EXPECT_FALSE(status->objConnected->activeSelf());
    EXPECT_TRUE(status->objDisconnected->activeSelf());
}

TEST_F(StatusWidgetsTest, SubBallsCountAlwaysShowsAMinus) {
    auto* sub = MakeText("Sub", canvas)->gameObject()->AddComponent<swish::SubBallsCount>();
    sub->textNum = sub->GetComponent<engine::Text>();
    // The sign of the input is dropped and a minus is put in front, so 3 and -3 read the same and
    // zero becomes -0.
    for (auto [num, shown] : {std::pair{3, "-3"}, std::pair{-3, "-3"}, std::pair{0, "-0"}, std::pair{12, "-12"}}) {
        sub->setNum(num);
        EXPECT_EQ(sub->textNum->text, shown) << num;
    }
}

TEST_F(StatusWidgetsTest, StarNodeHidesItsStarUntilShown) {
    GameObject* go = engine::CreateUIObject("StarNode", canvas);
    // Kept inactive until the star is assigned, because the star is hidden when the node wakes or
    // is enabled.
    go->SetActive(false);
    auto* star = engine::CreateUIObject("Star", go->transform())->AddComponent<engine::Image>();
    auto* node = go->AddComponent<swish::StarNode>();
    node->star = star;
    go->SetActive(true);
    // Only the Image component is switched off, not the star's object.
    EXPECT_FALSE(star->enabled());
    node->ShowStar();
    EXPECT_TRUE(star->enabled());
}

TEST_F(StatusWidgetsTest, NickNameFollowsTheNicknameWhileEnabled) {
    swish::DataPlayer::getInstance().uname = "first";
    engine::Text* text = MakeText("Name", canvas);
    text->gameObject()->AddComponent<swish::NickName>();
    // No frame and no notification has passed, so the widget fills its text as soon as it is
    // added.
    EXPECT_EQ(text->text, "first");
    swish::DataPlayer::getInstance().uname = "second";
    swish::NotificationCenter::getInstance().Notify(swish::NotificationCenter::CHANGE_NICKNAME);
    EXPECT_EQ(text->text, "second");
    // A disabled widget no longer listens, so the third name does not reach the text.
    text->gameObject()->SetActive(false);
    swish::DataPlayer::getInstance().uname = "third";
    swish::NotificationCenter::getInstance().Notify(swish::NotificationCenter::CHANGE_NICKNAME);
    EXPECT_EQ(text->text, "second");
}

// Two dots at 1/60 s frames (16 ms each): a step runs when 1000 ms are passed, at frame 63; the
// steps show 1, 2, 0, 1 dots; once a rewarded advertisement is loaded the next step hides all.
TEST_F(StatusWidgetsTest, ButtonWatchAdStepsItsDotsUntilAnAdLoads) {
    GameObject* go = engine::CreateUIObject("WatchAd", canvas);
    go->SetActive(false);
    auto* button = go->AddComponent<swish::ButtonWatchAd>();
    for (const char* n : {"Dot1", "Dot2"}) button->loadingDots.emplace_back(engine::CreateUIObject(n, go->transform()));
    go->SetActive(true);
    auto shown = [&] {
        int n = 0;
        // activeSelf adds 0 or 1, so the sum is the number of visible dots.
        for (auto& d : button->loadingDots) n += d->activeSelf();
        return n;
    };
    EXPECT_EQ(shown(), 0) << "enabling hides every dot";

    std::vector<std::pair<int, int>> steps;  // (frame, dots shown)
    // Zero is also the widget's time before its first step, so a step is noticed when
    // lastShowTimeMs moves away from the value seen last.
    int last = 0;
    // 62 frames make 992 ms and 63 make 1008, the first total past 1000, so 63 * 4 frames hold
    // exactly four steps.
    for (int frame = 1; frame <= 63 * 4; ++frame) {
        world->Frame();
        if (button->lastShowTimeMs != last) {
            last = button->lastShowTimeMs;
            steps.emplace_back(frame, shown());
        }
    }
    // With two dots the count runs through three states, 0, 1 and 2, which is why the third step
    // shows none.
    const std::vector<std::pair<int, int>> want = {{63, 1}, {126, 2}, {189, 0}, {252, 1}};
    EXPECT_EQ(steps, want);

    engine::GameObject::Create("AdController")->AddComponent<swish::AdController>();
    world->Frames(3);
    ASSERT_TRUE(RewardedLoaded());
    EXPECT_EQ(shown(), 1) << "between steps nothing changes";
    // The next step falls at frame 315 and this runs to 318. Without a loaded ad that step would
    // have shown two dots.
    world->Frames(63);
    EXPECT_EQ(shown(), 0);
}

// ---- CountAnimation ----

TEST(CountAnimationParse, NumbersAsAPlayerWritesThem) {
    // Outer spaces, thousands commas and a leading sign are accepted, but the whole text must be
    // one number: a second point or a space after the sign makes it fail.
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {{" 1,234.5 ", true, 1234.5f}, {"-12", true, -12}, {"+7", true, 7}, {"350", true, 350},
                 {"abc", false, 0},         {"", false, 0},       {"1.2.3", false, 0}, {"- 5", false, 0}};
    for (const Case& c : cases) {
        float v = 0;
        EXPECT_EQ(swish::ParseDisplayedNumber(c.text, v), c.ok) << c.text;
        // The value is compared only on success; what v holds after a failure is not part of the
        // contract tested here.
        if (c.ok) {
            EXPECT_FLOAT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(StatusWidgetsTest, CountAnimationCounts350PerRealSecondAndSwitchesItselfOff) {
    engine::Text* text = MakeText("Count", canvas, "350");
    auto* count = text->gameObject()->AddComponent<swish::CountAnimation>();
    GameObject* audioObj = GameObject::Create("CountingAudio");
    auto* audio = audioObj->AddComponent<engine::AudioSource>();
    // Keeps the source silent until counting starts it, so that isPlaying below says something
    // about Count.
    audio->playOnAwake = false;
    audio->clip = engine::AudioClip::Create("tick", 0.2f);
    count->countingAudioSource = audio;
    EXPECT_EQ(count->originalText, "350");
    // Takes the goal from the text and puts 0 in its place, so it has to run before Count.
    count->GetNumber();
    EXPECT_EQ(text->text, "0");
    EXPECT_FLOAT_EQ(count->originalValue, 350);

    engine::Time::SetTimeScale(0);  // real time: it counts while the game is paused
    count->Count();
    // The ticking belongs to a count that goes on during a pause, so it must not follow the
    // listener's pause or volume.
    EXPECT_TRUE(audio->ignoreListenerPause());
    EXPECT_TRUE(audio->ignoreListenerVolume());
    world->Frames(30);
    // 30 frames of 1/60 s are half a second: 350 * 0.5 = 175.
    EXPECT_NEAR(std::stof(text->text), 175, 2);
    EXPECT_TRUE(audio->isPlaying());
    // 61 frames would reach about 356, so the exact 350 shows that the count stops at its goal.
    world->Frames(31);
    EXPECT_EQ(text->text, "350");
    EXPECT_TRUE(count->endedAnimation);
    EXPECT_FALSE(count->enabled());
    EXPECT_FALSE(audio->isPlaying());
}

// Counting goes upwards from 0, so a goal of -40 is already passed at the first frame. The count
// must then end and put the original text back rather than run on.
TEST_F(StatusWidgetsTest, CountAnimationWithAGoalBelowTheShownValueEndsOnItsFirstFrame) {
    engine::Text* text = MakeText("Count", canvas, "-40");
    auto* count = text->gameObject()->AddComponent<swish::CountAnimation>();
    count->GetNumber();
    count->Count();
    world->Frame();
    EXPECT_TRUE(count->endedAnimation);
    EXPECT_EQ(text->text, "-40");
}

// ---- the advertisement service's members ----

class AdControllerTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // With no showing time, an ad is earned and closed within the few frames the tests run
        // after showing it.
        engine::AdsSdk::SetShowSeconds(0);
    }
    swish::AdController* MakeService() {
        auto* ads = GameObject::Create("AdController")->AddComponent<swish::AdController>();
        // Two frames are enough for the first ads to load when the fill mode allows it.
        world->Frames(2);
        return ads;
    }
};

TEST_F(AdControllerTest, LoadedReadsAnswerFalseWithoutAService) {
    EXPECT_FALSE(RewardedLoaded());
    EXPECT_FALSE(ShopRewardedLoaded());
    swish::AdController* ads = MakeService();
    EXPECT_TRUE(RewardedLoaded());
    EXPECT_TRUE(ShopRewardedLoaded());
    // Destroyed at once, so the next read finds no service, as at the start of the test.
    engine::DestroyImmediate(ads->gameObject());
    EXPECT_FALSE(RewardedLoaded());
}

TEST_F(AdControllerTest, AClosedAdIsReplacedAndItsHandlersGoWithIt) {
    swish::AdController* ads = MakeService();
    GameObject* panel = GameObject::Create("Panel");
    int earned = 0, closed = 0;
    engine::RewardedAd* shown = ads->rewardedAd.get();
    ads->addRewardedAdOnUserEarnedReward(panel, "panel", [&](engine::RewardedAd* s, const engine::AdReward&) {
        EXPECT_EQ(s, shown);
        ++earned;
    });
    // The same owner and name as above, so this does not add a second handler. If both ran, earned
    // would be 2.
    ads->addRewardedAdOnUserEarnedReward(panel, "panel", [&](engine::RewardedAd*, const engine::AdReward&) { ++earned; });
    // The identity counts per event: the closed handler shares the owner and name with the reward
    // handler and still runs.
    ads->addRewardedAdOnAdClosed(panel, "panel", [&](engine::RewardedAd*) { ++closed; });
    ASSERT_TRUE(ads->ShowRewardedAd());
    world->Frames(3);
    EXPECT_EQ(earned, 1) << "one identity, one handler";
    EXPECT_EQ(closed, 1);
    EXPECT_NE(ads->rewardedAd.get(), shown) << "the closed object was replaced";
    // The replacement needs its own frames to load before it can be shown.
    world->Frames(2);
    ASSERT_TRUE(RewardedLoaded());
    ASSERT_TRUE(ads->ShowRewardedAd());
    world->Frames(3);
    EXPECT_EQ(earned, 1) << "handlers of the old object stay with it";
    EXPECT_EQ(closed, 1);
}

TEST_F(AdControllerTest, ShowingAnAdThatIsNotLoadedLogsAndRefuses) {
    // Set before the service exists, so that its first requests already go unfilled.
    engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);
    swish::AdController* ads = MakeService();
    EXPECT_FALSE(ads->ShowRewardedAd());
    EXPECT_FALSE(ads->ShowShopRewardedAd());
    // Neither message contains the other, so each count belongs to its own call.
    EXPECT_EQ(LogCount("ShowRewardedAd not loaded"), 1);
    EXPECT_EQ(LogCount("ShowShopRewardedAd not loaded"), 1);
}

}  // namespace main_test

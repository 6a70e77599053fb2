// CountingNumber: the pacing of a count, its fixed per-frame step, the ways a count ends, and
// the one reference on the sound service's count-number tick that a count holds.
#include "tests/main/main_fixture.h"

#include "src/main/counting_number.h"

namespace main_test {

using swish::CountingNumber;
using swish::CountingNumberType;

class CountingNumberTest : public MainTest {
protected:
    CountingNumber* MakeCounter(const std::string& name = "Counter") {
        engine::Text* t = MakeText(name, canvas, "0");
        return t->gameObject()->AddComponent<CountingNumber>();
    }
    static std::string Shown(const CountingNumber* c) { return c->text->text; }
    // Frames until the count ends (at most `limit`).
    int FramesToEnd(CountingNumber* c, int limit = 1000) {
        int n = 0;
        while (!c->endedAnimation && n < limit) {
            world->Frame();
            ++n;
        }
        return n;
    }
    int refs() const { return sound->countNumberNum; }
    bool tickPlaying() const { return sound->countNumberAudioSource && sound->countNumberAudioSource->isPlaying(); }

    void SetUp() override {
        MainTest::SetUp();
        sound = MakeSoundService();
        canvas = MakeCanvas();
        world->Frame();  // a count takes its step from the frame it starts in
    }
    swish::SoundController* sound = nullptr;
    engine::RectTransform* canvas = nullptr;
};

struct PaceCase {
    const char* name;
    CountingNumberType type;
    float duration;
    double fps;
    const char* afterFirstFrame;  // the text after the first counted frame ("50" at once for short counts)
    int framesToEnd;
};

TEST_F(CountingNumberTest, ChangeToFromZeroPacesAndEndsAsTheTableSays) {
    const PaceCase cases[] = {
        {"below 0.1 s ends at once", CountingNumberType::Linear, 0.05f, 30, "50", 0},
        {"linear at 30 fps", CountingNumberType::Linear, 1, 30, "2", 30},
        {"ease-out: 1 - (29/30)^4 of the way", CountingNumberType::EaseOut, 1, 30, "6", 30},
        {"ease-in: (1/30)^3 of the way", CountingNumberType::EaseIn, 1, 30, "0", 30},
        {"linear at 60 fps", CountingNumberType::Linear, 1, 60, "1", 60},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        world->SetFrameDelta(1.0 / c.fps);
        world->Frame();
        CountingNumber* counter = MakeCounter(c.name);
        counter->countType = c.type;
        counter->ChangeTo(50, c.duration);
        if (c.framesToEnd == 0) {
            EXPECT_TRUE(counter->endedAnimation);
            EXPECT_EQ(Shown(counter), "50");
            continue;
        }
        world->Frame();
        EXPECT_EQ(Shown(counter), c.afterFirstFrame);
        EXPECT_NEAR(1 + FramesToEnd(counter), c.framesToEnd, 1);
        EXPECT_EQ(Shown(counter), "50");
        EXPECT_FLOAT_EQ(counter->CurValue(), 50);
    }
}

TEST_F(CountingNumberTest, TheStepIsFixedWhenTheCountStarts) {
    CountingNumber* counter = MakeCounter();
    counter->ChangeTo(100, 1);  // 1/60 of the way per frame
    world->SetFrameDelta(0.5);  // later frames are long: the count still takes 60 of them
    EXPECT_NEAR(FramesToEnd(counter), 60, 1);
}

TEST_F(CountingNumberTest, TestAddCountsOnFromTheValueShown) {
    CountingNumber* counter = MakeCounter();
    counter->SetOriginValue(40);
    counter->TestAdd(25, 0.5f);
    EXPECT_FLOAT_EQ(counter->OriginValue(), 40);
    FramesToEnd(counter);
    EXPECT_EQ(Shown(counter), "65");
}

TEST_F(CountingNumberTest, WritingOriginValueMidCountStopsItAndFreesTheTick) {
    CountingNumber* counter = MakeCounter();
    counter->ChangeTo(50, 1);
    world->Frames(10);
    ASSERT_EQ(refs(), 1);
    counter->SetOriginValue(7);
    EXPECT_TRUE(counter->endedAnimation);
    EXPECT_EQ(Shown(counter), "7");
    EXPECT_FLOAT_EQ(counter->targetValue, 7);
    EXPECT_EQ(refs(), 0);
    world->Frames(5);
    EXPECT_EQ(Shown(counter), "7");
    EXPECT_FALSE(tickPlaying());
}

TEST_F(CountingNumberTest, DisablingMidCountShowsTheTarget) {
    CountingNumber* counter = MakeCounter();
    counter->ChangeTo(50, 1);
    world->Frames(5);
    counter->gameObject()->SetActive(false);
    EXPECT_EQ(Shown(counter), "50");
    EXPECT_TRUE(counter->endedAnimation);
    EXPECT_EQ(refs(), 0);
}

// One reference per count, taken when it starts and given back once when it ends, whichever
// way it ends; the tick plays exactly while some count holds it.
TEST_F(CountingNumberTest, TheTickIsHeldOncePerCountAndReleasedOnceAtItsEnd) {
    CountingNumber* a = MakeCounter("A");
    CountingNumber* b = MakeCounter("B");
    CountingNumber* idle = MakeCounter("Idle");
    a->ChangeTo(50, 1);
    b->ChangeTo(80, 1);
    EXPECT_EQ(refs(), 2);
    world->Frame();
    EXPECT_TRUE(tickPlaying());
    b->ChangeTo(90, 1);  // a restart keeps its one reference
    EXPECT_EQ(refs(), 2);
    world->Frames(10);
    EXPECT_EQ(refs(), 2) << "counting frames add no reference";

    b->SetEnabled(false);  // B ends at its target
    EXPECT_EQ(Shown(b), "90");
    EXPECT_EQ(refs(), 1);
    idle->gameObject()->SetActive(false);  // an idle widget holds nothing, so gives nothing back
    EXPECT_EQ(refs(), 1);
    EXPECT_TRUE(tickPlaying()) << "A still counts";

    FramesToEnd(a);
    EXPECT_EQ(refs(), 0);
    world->Frame();
    EXPECT_FALSE(tickPlaying());

    CountingNumber* quiet = MakeCounter("Quiet");
    quiet->enableSound = false;
    quiet->ChangeTo(10, 1);
    EXPECT_EQ(refs(), 0);
    FramesToEnd(quiet);
    EXPECT_EQ(refs(), 0);
}

// A count started while the game is frozen (time scale 0) takes the frame's real step, so it
// ends within its duration of real time.
TEST_F(CountingNumberTest, ACountStartedAtTimeScaleZeroEndsWithinItsDurationOfRealTime) {
    engine::Time::SetTimeScale(0);
    world->Frame();
    CountingNumber* counter = MakeCounter();
    counter->ChangeTo(50, 1);
    EXPECT_NEAR(FramesToEnd(counter, 600), 60, 1);
    EXPECT_EQ(Shown(counter), "50");
    EXPECT_EQ(refs(), 0);
}

TEST(CountingNumberNoTime, ACountStartedBeforeAnyTimePassedEndsAtOnce) {
    engine::testing::World world;
    swish_app::RegisterAllTypes();
    swish_app::InstallAllModules();
    GameObject* go = engine::CreateUIObject("Counter");
    go->AddComponent<engine::Text>();
    auto* counter = go->AddComponent<CountingNumber>();
    counter->ChangeTo(50, 1);
    EXPECT_TRUE(counter->endedAnimation);
    EXPECT_EQ(counter->text->text, "50");
}

TEST(CountingNumberEasing, TheEasingFunctions) {
    EXPECT_FLOAT_EQ(CountingNumber::easingInFunc(0.5f), 0.125f);
    EXPECT_FLOAT_EQ(CountingNumber::easingOutFunc(0.5f), 1 - 0.0625f);
    EXPECT_FLOAT_EQ(CountingNumber::easingOutFunc(1), 1);
    EXPECT_FLOAT_EQ(CountingNumber::easingOutFunc(0), 0);
}

}  // namespace main_test

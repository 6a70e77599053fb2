// UIFader (the order and waits of a screen's slide in and out, the hidden place, the overshoot)
// and ButtonSlideAnimation (real-time slides, chains, the count at the end, hiding).
#include "tests/main/main_fixture.h"

#include "src/main/button_slide_animation.h"
#include "src/main/count_animation.h"
#include "src/main/ui_fader.h"

namespace main_test {

using swish::ButtonSlideAnimation;
using swish::MoveDirection;
using swish::UIFader;
using swish::UIFaderObject;

// Runs the two slide animations frame by frame at 60 frames a second and compares what they log
// and where their elements stand with worked numbers. FaderTest makes a fresh canvas for each test
// and reads the start of a UIFader slide from the world's log. SlideTest reuses that canvas but
// watches endedAnimation and the anchored position instead. Its elements are prepared inactive,
// and enabling one starts its slide. The helpers that wait run the frames themselves, so a test
// starts the motion first and then calls them.
class FaderTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        canvas = MakeCanvas();
        world->Frame();
    }
    // A fader over entries named One, Two, Three with these delays, resting at x 0, 100, 200.
    UIFader* MakeFader(std::vector<float> delays, MoveDirection dire = MoveDirection::Up, int32_t offset = 0) {
        // No frame runs in here, so a test's FadeIn or FadeOut reaches a fader that has not had a
        // frame yet. At most three delays may be given, since the names are picked by index.
        GameObject* go = engine::CreateUIObject("Fader", canvas);
        auto* fader = go->AddComponent<UIFader>();
        const char* names[] = {"One", "Two", "Three"};
        for (std::size_t i = 0; i < delays.size(); ++i) {
            GameObject* e = engine::CreateUIObject(names[i], go->transform());
            // The resting y of 50 is the base of the heights expected below: hidden at 50 - 400 =
            // -350, overshoot up to 60.
            e->transform()->SetLocalPosition(Vector3(100.f * i, 50, 0));
            UIFaderObject o;
            o.obj = e;
            o.dire = dire;
            o.delay = delays[i];
            o.hideOffset = offset;
            fader->objs.push_back(o);
        }
        return fader;
    }
    // Frames until each entry's slide starts (its "_Fade" line), -1 for none within `limit`.
    std::map<std::string, int> SlideStarts(int limit = 60) {
        // seen keeps each entry's line count from the end of the previous call, so a second call
        // in one test reports new slides only: after the fade in One stands at 1, and its fade out
        // is noticed when the count reaches 2.
        std::map<std::string, int> at;
        auto scan = [&](int frame) {
            for (const char* n : {"One", "Two", "Three"})
                if (!at.count(n) && LogCount(std::string("UIFader._Fade ") + n + " hidePos") > seen[n]) at[n] = frame;
        };
        // Frame 0 catches a slide that began inside FadeIn or FadeOut itself, before a frame ran.
        scan(0);
        // Runs to the limit even after the starts are found, so a slide begun at frame 30 still
        // gets 30 frames to move before the next call.
        for (int f = 1; f <= limit; ++f) {
            world->Frame();
            scan(f);
        }
        for (const char* n : {"One", "Two", "Three"}) seen[n] = LogCount(std::string("UIFader._Fade ") + n + " hidePos");
        return at;
    }
    int LogCount(const std::string& prefix) const {
        int n = 0;
        // rfind from position 0 can match only at the start of the line, which makes this a prefix
        // test.
        for (const auto& l : world->log().Lines()) n += l.text.rfind(prefix, 0) == 0;
        return n;
    }
    std::map<std::string, int> seen;
    engine::RectTransform* canvas = nullptr;
};

// Delays 0.2, 0 and 0.3: in, waits of 0.2 s, none and 0.3 s; out (last entry first), a wait of
// 0 (the last entry), none (its own delay is 0) and the second entry's delay, 0: a frame each.
TEST_F(FaderTest, WaitsFollowTheEntriesDelaysInBothDirections) {
    UIFader* fader = MakeFader({0.2f, 0, 0.3f});
    fader->FadeIn();
    std::map<std::string, int> in = SlideStarts();
    // 0.2 s is 12 frames and 0.3 s is 18, so Three starts near frame 30. The margin of 1 allows a
    // wait to end a frame early or late.
    EXPECT_NEAR(in["One"], 12, 1);
    EXPECT_EQ(in["Two"], in["One"]);
    EXPECT_NEAR(in["Three"], in["One"] + 18, 1);

    fader->FadeOut();
    std::map<std::string, int> out = SlideStarts();
    EXPECT_EQ(out["Three"], 1) << "a wait of 0 still lets a frame pass";
    EXPECT_EQ(out["Two"], 1);
    // One waits with Two's delay of 0; its own 0.2 s would put it near frame 13.
    EXPECT_EQ(out["One"], 2);
}

TEST_F(FaderTest, AFirstFadeOutHidesEveryElementThenSlidesThemOutLastFirst) {
    UIFader* fader = MakeFader({0.2f, 0, 0.3f});
    fader->FadeOut();
    ASSERT_TRUE(fader->isInited);
    // No frame has run yet: switching the elements off and storing their resting places both
    // happen within the FadeOut call.
    for (const UIFaderObject& o : fader->objs) EXPECT_FALSE(o.obj->activeSelf()) << o.obj->name();
    EXPECT_EQ(fader->objs[1].originLocalPos, Vector3(100, 50, 0));
    SlideStarts();
    std::vector<std::string> order;
    // The name starts at index 14, the length of "UIFader._Fade" and its space, and runs to the
    // next space.
    for (const auto& l : world->log().Lines())
        if (l.text.rfind("UIFader._Fade", 0) == 0) order.push_back(l.text.substr(14, l.text.find(' ', 14) - 14));
    EXPECT_EQ(order, (std::vector<std::string>{"Three", "Two", "One"}));
    world->Frames(30);
    for (const UIFaderObject& o : fader->objs) {
        EXPECT_TRUE(o.obj->activeSelf()) << "visible at its hidden place";
        EXPECT_NEAR(o.obj->transform()->localPosition().y, 50 - 400, 0.01f);
    }
}

TEST_F(FaderTest, AFadeInOvershootsByTenFromTheHiddenPlace) {
    struct Case {
        int32_t offset;
        float hiddenY;
    } cases[] = {{0, 50 - 400}, {250, 50 - 250}};
    // An offset of 0 gives a distance of 400, while 250 is used as it is: 50 - 250 = -200.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        UIFader* fader = MakeFader({0}, MoveDirection::Up, c.offset);
        engine::Transform* t = fader->objs[0].obj->transform();
        fader->FadeIn();
        EXPECT_NEAR(t->localPosition().y, c.hiddenY, 0.01f);
        // The peak is sampled once a frame, which can miss the exact top, hence the wider margin
        // of 0.5 around 60.
        float top = -1e9f;
        for (int f = 0; f < 40; ++f) {
            world->Frame();
            top = std::max(top, t->localPosition().y);
        }
        EXPECT_NEAR(top, 60, 0.5f);
        EXPECT_NEAR(t->localPosition().y, 50, 0.01f);
        // Destroyed at once so that the next case's fader runs alone.
        engine::DestroyImmediate(fader->gameObject());
    }
}

class SlideTest : public FaderTest {
protected:
    // An inactive element anchored at `at` that slides from `from` when enabled.
    ButtonSlideAnimation* MakeSlide(const char* name, Vector2 at, ButtonSlideAnimation::SlideFrom from) {
        GameObject* go = engine::CreateUIObject(name, canvas);
        engine::RectOf(go)->SetAnchoredPosition(at);
        // Switched off before the component is added, so that the fields are set by the time a
        // test enables the element.
        go->SetActive(false);
        auto* s = go->AddComponent<ButtonSlideAnimation>();
        s->slideFrom = from;
        s->actWhenEnabled = true;
        return s;
    }
    static Vector2 At(ButtonSlideAnimation* s) { return s->getRect->anchoredPosition(); }
    // Returns 0 if the slide has already ended and the limit if it does not end, so callers also
    // check the position.
    int FramesToEnd(ButtonSlideAnimation* s, int limit = 200) {
        int n = 0;
        while (!s->endedAnimation && n < limit) world->Frame(), ++n;
        return n;
    }
};

TEST_F(SlideTest, ASlideFromTheLeftArrivesInAbout028sOfRealTimeWhilePaused) {
    ButtonSlideAnimation* s = MakeSlide("Slide", {100, 200}, ButtonSlideAnimation::SlideFrom::Left);
    engine::Time::SetTimeScale(0);
    s->gameObject()->SetActive(true);
    EXPECT_EQ(s->originalPosition, Vector2(100, 200));
    EXPECT_EQ(At(s), Vector2(-1000, 200));
    // 0.28 s is 16.8 frames; with 1.5 frames of margin, 16, 17 or 18 frames pass.
    EXPECT_NEAR(FramesToEnd(s) / 60.f, 0.28f, 1.5f / 60);
    EXPECT_EQ(At(s), Vector2(100, 200));
}

TEST_F(SlideTest, HiddenPositionsBySide) {
    using F = ButtonSlideAnimation::SlideFrom;
    struct Case {
        F from;
        Vector2 hidden;
    } cases[] = {{F::Left, {-1000, 200}}, {F::Right, {1000, 200}}, {F::Top, {100, 500}}, {F::Bottom, {100, -500}}};
    // The hidden place is absolute along the slide's axis and keeps the other coordinate: Left
    // turns x 100 into -1000, not into 100 - 1000 = -900. It is set on enabling, so no frame is
    // needed.
    for (const Case& c : cases) {
        ButtonSlideAnimation* s = MakeSlide("Side", {100, 200}, c.from);
        s->gameObject()->SetActive(true);
        EXPECT_EQ(s->hidePosition, c.hidden) << static_cast<int>(c.from);
    }
}

// The second waits for the first; its arrival starts its child's count, which then runs alone:
// the slide no longer touches the shared counting sound.
TEST_F(SlideTest, AChainEndsInTheCountOfItsLastElement) {
    auto* audio = GameObject::Create("CountingAudio")->AddComponent<engine::AudioSource>();
    audio->playOnAwake = false;
    // The clip is short and loops, so one Play can carry through the count and a restart shows as
    // a further Play call.
    audio->clip = engine::AudioClip::Create("count_tick", 0.25f);
    audio->SetLoop(true);
    ButtonSlideAnimation* first = MakeSlide("First", {0, 300}, ButtonSlideAnimation::SlideFrom::Left);
    ButtonSlideAnimation* second = MakeSlide("Second", {0, 100}, ButtonSlideAnimation::SlideFrom::Right);
    second->playWhenThisEnds = first;
    engine::Text* label = MakeText("Count", second->transform(), "700");
    auto* count = label->gameObject()->AddComponent<swish::CountAnimation>();
    count->countingAudioSource = audio;
    count->GetNumber();

    engine::Time::SetTimeScale(0);
    first->gameObject()->SetActive(true);
    second->gameObject()->SetActive(true);
    // 8 frames are about half of a slide's 17, so the first is still under way.
    world->Frames(8);
    EXPECT_FALSE(first->endedAnimation);
    EXPECT_EQ(At(second), Vector2(1000, 100)) << "the second waits for the first to end";
    const int firstFrames = 8 + FramesToEnd(first);
    EXPECT_FALSE(count->actNow);
    // Waits on actNow because the second slide leaves endedAnimation false, and FramesToEnd would
    // run to its limit.
    int frames = 0;
    while (!count->actNow && frames < 100) world->Frame(), ++frames;
    EXPECT_NEAR(frames, 16, 2);
    EXPECT_EQ(At(second), Vector2(0, 100));
    EXPECT_FALSE(second->endedAnimation) << "a slide that starts a count stays unended";
    EXPECT_GT(firstFrames, 10);

    // Drops the calls made up to the count's start, so only the running count is measured. frames
    // carries on from the loop above, so 400 limits both together.
    engine::NullAudioBackend::ClearCalls();
    while (!count->endedAnimation && frames < 400) world->Frame(), ++frames;
    EXPECT_EQ(label->text, "700");
    int plays = 0;
    for (const auto& c : engine::NullAudioBackend::Calls()) plays += c.op == "Play" && c.owner == "CountingAudio";
    EXPECT_LE(plays, 1) << "the tick plays through the count instead of restarting every frame";
}

TEST_F(SlideTest, HidingAnInactiveElementJumpsToItsHiddenPlace) {
    ButtonSlideAnimation* s = MakeSlide("Slide", {100, 200}, ButtonSlideAnimation::SlideFrom::Top);
    s->gameObject()->SetActive(true);
    FramesToEnd(s);
    s->gameObject()->SetActive(false);
    // Hide acts at once here: the checks below pass without a frame in between.
    s->Hide();
    EXPECT_EQ(At(s), Vector2(100, 500));
    EXPECT_TRUE(s->endedAnimation);
    EXPECT_FALSE(s->showing);

    // Hide left endedAnimation true, so Show has to clear it; otherwise FramesToEnd would return 0
    // with the element still at (100, 500).
    s->Show(true);  // enabling slides it in again
    EXPECT_TRUE(s->gameObject()->activeSelf());
    FramesToEnd(s);
    EXPECT_EQ(At(s), Vector2(100, 200));
    s->Show(false);  // active: it slides out, then switches itself off
    // No frame passes between the end flag and the checks, so the element must be off by the frame
    // in which endedAnimation is set.
    FramesToEnd(s);
    EXPECT_EQ(At(s), Vector2(100, 500));
    EXPECT_FALSE(s->gameObject()->activeSelf());
}

}  // namespace main_test

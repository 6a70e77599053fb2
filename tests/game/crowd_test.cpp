// The crowd: seats choose their spectator's detail by the main camera's distance and turn it to
// the play; spectators make a model only when a level is shown and rise and fall with the combo;
// the court shows the decoration set of its play mode.
#include "tests/game/game_fixture.h"

#include "src/config/orvo_game_config.h"
#include "src/game/audience_timers.h"

#include "engine/anim/animator.h"
#include "engine/view/camera.h"

namespace game_test {
namespace {

using State = AudiencePerson::State;

// A seat with a chair at pos, its fields set before it is made.
AudienceSeat* CrowdSeat(Vector3 pos, int lodMin = 1, bool isSit = true, bool hideChair = false, GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("seat", parent ? parent->transform() : nullptr);
    go->SetActive(false);
    go->transform()->SetPosition(pos);
    GameObject* chair = GameObject::Create("Chair", go->transform());
    auto* seat = go->AddComponent<AudienceSeat>();
    seat->lodMin = lodMin;
    seat->isSit = isSit;
    seat->hideChair = hideChair;
    seat->chair = chair;
    go->SetActive(true);
    return seat;
}

class Crowd : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AudiencePerson::SeedRandom(7);
        config = GameObject::Create("OrvoGameConfig")->AddComponent<OrvoGameConfig>();
        UseSpectator(1);
        GameObject* c = GameObject::Create("Main Camera");
        c->SetTag("MainCamera");
        c->AddComponent<engine::Camera>();
    }
    void UseSpectator(int id) {
        config->audiencePrefabs = {engine::Resources::Load<engine::Template>("Templates/Audience/audience_" + std::to_string(id))};
    }
    GameObject* camera() const { return GameObject::Find("Main Camera"); }

    AudienceSeat* Seat(Vector3 pos, int lodMin = 1, bool isSit = true, bool hideChair = false, GameObject* parent = nullptr) {
        return CrowdSeat(pos, lodMin, isSit, hideChair, parent);
    }
    static int Models(const AudiencePerson* p) {
        int n = 0;
        for (const auto& o : p->objects) n += static_cast<bool>(o);
        return n;
    }
    OrvoGameConfig* config = nullptr;
};

TEST_F(Crowd, DetailFollowsTheCameraDistanceWithinTheSeatsLimits) {
    struct Case {
        float distance;
        int lodMin;
        int level;        // 0: spectator hidden
        bool chair;
    };
    const Case cases[] = {{9, 1, 3, true}, {15, 1, 2, false}, {25, 1, 1, false}, {1, 1, 1, false}, {1, 0, 0, false}};
    std::vector<AudienceSeat*> seats;
    for (const Case& c : cases) seats.push_back(Seat({c.distance, 0, 0}, c.lodMin));
    world->Frame();  // the seats start
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.distance << " m, lodMin " << c.lodMin);
        AudienceSeat* s = seats[i];
        ASSERT_TRUE(s->person);
        EXPECT_EQ(s->person->gameObject()->activeSelf(), c.level > 0);
        if (c.level > 0) EXPECT_EQ(s->person->lod, c.level);
        EXPECT_EQ(s->chair->activeSelf(), c.chair);
        // Only the shown level's model was made.
        EXPECT_EQ(Models(s->person.get()), c.level > 0 ? 1 : 0);
    }
    // The camera moves away: after the next seat update (at most 1.6 s) the coarse model shows
    // and the full one is kept, switched off, for later.
    AudienceSeat* near = seats[0];
    camera()->transform()->SetPosition({-20, 0, 0});
    world->Seconds(1.7);
    EXPECT_EQ(near->person->lod, 1);
    EXPECT_EQ(Models(near->person.get()), 2);
    EXPECT_FALSE(near->person->objects[2]->activeSelf());
    EXPECT_TRUE(near->person->objects[0]->activeSelf());
    EXPECT_FALSE(near->chair->activeSelf());
}

// The distance is measured again after the camera or what carries it moved, and from the camera
// that is main now.
TEST_F(Crowd, DetailFollowsTheMainCameraThroughMovesOfItsRigAndAChangeOfCamera) {
    GameObject* rig = GameObject::Create("rig");
    camera()->transform()->SetParent(rig->transform());
    AudienceSeat* seat = Seat({9, 0, 0});
    world->Frame();
    ASSERT_EQ(seat->person->lod, 3);
    rig->transform()->SetPosition({-20, 0, 0});
    world->Seconds(1.7);
    EXPECT_EQ(seat->person->lod, 1) << "the rig carried the camera away";
    camera()->SetActive(false);
    GameObject* other = GameObject::Create("Other Camera");
    other->SetTag("MainCamera");
    other->AddComponent<engine::Camera>();
    other->transform()->SetPosition({12, 0, 0});
    world->Seconds(1.7);
    EXPECT_EQ(seat->person->lod, 3) << "measured from the new main camera";
    other->transform()->SetPosition({23, 0, 0});
    world->Seconds(1.7);
    EXPECT_EQ(seat->person->lod, 2);
}

TEST_F(Crowd, ASpectatorWithTwoModelsStaysAtTwoAndSaysSoAtEveryRequest) {
    UseSpectator(4);
    AudienceSeat* seat = Seat({9, 0, 0});
    world->Frame();
    EXPECT_EQ(seat->person->lodMax, 2);
    EXPECT_EQ(seat->person->lod, 2);
    world->Seconds(3.5);
    EXPECT_EQ(seat->person->lod, 2);
    EXPECT_GE(world->log().Count("AudiencePerson.SetLod 3"), 3) << "the first request and every seat update";
    seat->person->state = State::SitIdle;
    GameController* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    gc->comboGoals = 8;
    world->Seconds(5);
    EXPECT_EQ(seat->person->state, State::SitIdle) << "below full detail no mood test runs";
}

TEST_F(Crowd, TheMoodTestRisesAndFallsByTheComboAndTheTimeSinceTheLastRise) {
    struct Case {
        float r;
        int combo;
        float ramp;
        int change;
    };
    const Case cases[] = {
        {0.71f, 0, 0, -1}, {0.69f, 0, 1, 0},                                        // no combo: calms at 0.3
        {0.07f, 4, 0.2f, 1}, {0.09f, 4, 0.2f, 0}, {0.91f, 4, 0.2f, 0}, {0.93f, 4, 0.2f, -1},  // 1 s after a rise
        {0.79f, 8, 1, 1}, {0.81f, 8, 1, 0}, {0.999f, 8, 1, 0}, {0.999f, 20, 0.2f, 0},  // never calms
        {0.0f, -1, 1, 0}, {1.0f, -1, 1, 0},                                          // no scene controller
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudiencePerson::MoodChange(c.r, c.combo, c.ramp), c.change)
            << "r " << c.r << " combo " << c.combo << " ramp " << c.ramp;
}

TEST_F(Crowd, MoodsMoveOnTheGridAndStopAtItsEdges) {
    AudienceSeat* seat = Seat({9, 0, 0});
    world->Frame();
    AudiencePerson* p = seat->person.get();
    auto family = [](State s) { return AudiencePerson::isStateSit(s) ? "sit" : AudiencePerson::isStateStand(s) ? "stand" : "none"; };
    // Never set: counts as standing at level 0; the first rise stands and claps, a first fall sits.
    p->state = State::None;
    p->UpState();
    EXPECT_EQ(p->state, State::StandClap);
    p->state = State::None;
    p->DownState();
    EXPECT_STREQ(family(p->state), "sit");
    EXPECT_EQ(AudiencePerson::StateLevel(p->state), 0);
    // The edges.
    p->SetState(State::StandCheer);
    p->UpState();
    EXPECT_EQ(p->state, State::StandCheer);
    p->SetState(State::SitIdle);
    p->DownState();
    EXPECT_EQ(p->state, State::SitIdle);
    // At the seated top a rise always stands; at the standing bottom a fall always sits.
    p->SetState(State::SitCheer);
    p->UpState();
    EXPECT_EQ(p->state, State::StandCheer);
    p->SetState(State::StandListen);
    p->DownState();
    EXPECT_STREQ(family(p->state), "sit");
    // The model's animator follows the mood.
    p->SetState(State::SitClap);
    EXPECT_EQ(p->GetAnimator()->GetInteger("state"), static_cast<int>(State::SitClap));
    world->Frames(2);
    EXPECT_TRUE(p->GetAnimator()->GetCurrentAnimatorStateInfo(0).IsName("SitClap"));
}

TEST_F(Crowd, ALongComboStandsTheFullDetailCrowdUpAndNoneSitsAgain) {
    GameController* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    std::vector<AudienceSeat*> seats;
    for (int i = 0; i < 12; ++i) seats.push_back(Seat({8, 0, static_cast<float>(i) * 0.6f - 3}));
    world->Seconds(2);
    gc->comboGoals = 8;
    world->Seconds(60);
    for (AudienceSeat* s : seats) EXPECT_TRUE(AudiencePerson::isStateStand(s->person->state)) << static_cast<int>(s->person->state);
    EXPECT_TRUE(world->log().Contains("AudiencePerson.SetState Stand"));
}

TEST_F(Crowd, SeatsTurnTheirSpectatorsToTheMiddleOfThePlayOnlyWhenBothEndsExist) {
    GameController* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    GameObject* figure = GameObject::Create("player");
    gc->player = figure->AddComponent<BasketballPlayer>();
    figure->transform()->SetPosition({6, 0, 0});
    AudienceSeat* seat = Seat({8, 0, 9});
    world->Seconds(1.7);
    EXPECT_LT(engine::Quaternion::Angle(seat->person->transform()->rotation(), engine::Quaternion::identity()), 0.01f)
        << "no pole: left as it was";
    GameObject* pole = GameObject::Create("pole");
    pole->transform()->SetPosition({0, 0, -2});
    gc->pole = pole;
    world->Seconds(1.7);
    const Vector3 m(3, 0, -1);  // between the player (6, 0, 0) and the pole (0, 0, -2)
    EXPECT_LT(engine::Quaternion::Angle(seat->person->transform()->rotation(),
                                        engine::Quaternion::LookRotation(seat->transform()->position() - m)), 0.01f);
}

// A seat that turned its spectator turns it again after anything it depends on moved (the
// player, the pole, the seat itself) or someone else turned the spectator; with nothing moved it
// leaves the spectator untouched.
TEST_F(Crowd, SeatsTurnTheirSpectatorsAgainAfterAnythingMoved) {
    GameController* gc = GameObject::Create("GameController")->AddComponent<GameController>();
    GameObject* team = GameObject::Create("team");
    GameObject* figure = GameObject::Create("player", team->transform());
    gc->player = figure->AddComponent<BasketballPlayer>();
    figure->transform()->SetPosition({6, 0, 0});
    GameObject* pole = GameObject::Create("pole");
    pole->transform()->SetPosition({0, 0, -2});
    gc->pole = pole;
    GameObject* stand = GameObject::Create("stand");
    AudienceSeat* seat = Seat({8, 0, 9}, 1, true, false, stand);
    engine::Transform* spectator = seat->person->transform();
    auto facing = [&] {
        const Vector3 m = (figure->transform()->position() + pole->transform()->position()) * 0.5f;
        return engine::Quaternion::Angle(spectator->rotation(), engine::Quaternion::LookRotation(seat->transform()->position() - m));
    };
    world->Seconds(1.7);
    ASSERT_LT(facing(), 0.01f);
    struct Case {
        const char* name;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"nothing moved", [] {}},
        {"the spectator turned by someone else", [&] { spectator->SetRotation(engine::Quaternion::Euler({0, 40, 0})); }},
        {"the seat turned in place", [&] { seat->transform()->SetRotation(engine::Quaternion::Euler({0, 90, 0})); }},
        {"the player moved", [&] { figure->transform()->SetPosition({-4, 0, 3}); }},
        {"the pole moved", [&] { pole->transform()->SetPosition({2, 0, -6}); }},
        {"the seat moved", [&] { seat->transform()->SetPosition({-8, 0, 9}); }},
        {"the stand under the seat moved", [&] { stand->transform()->SetPosition({0, 0, 5}); }},
        {"the player's team moved", [&] { team->transform()->SetPosition({1, 0, -7}); }},
        {"another figure became the player", [&] {
             // At the world version of the one it replaces: only which transform it is differs.
             GameObject* next = GameObject::Create("player 2");
             engine::Transform* t = next->transform();
             for (float x = 3; t->worldVersion() < figure->transform()->worldVersion(); x += 1) t->SetPosition({x, 0, 8});
             gc->player = next->AddComponent<BasketballPlayer>();
             figure = next;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.move();
        const engine::Quaternion before = spectator->localRotation();
        spectator->hasChanged = false;
        world->Seconds(1.7);  // at least one seat update
        EXPECT_LT(facing(), 0.01f);
        if (std::string_view(c.name) == "nothing moved") {
            EXPECT_FALSE(spectator->hasChanged) << "not written";
            EXPECT_EQ(spectator->localRotation().y, before.y);
        }
    }
}

// Between two seats in the Update order: notes which of them has had its update this frame.
class SeatWatcher : public engine::Component {
public:
    AudienceSeat* before = nullptr;
    AudienceSeat* after = nullptr;
    float lastBefore = 0, lastAfter = 0;  // their timers at the end of the last frame
    std::vector<int> beforeFired, afterFired;
    int frame = 0;
    void Update() override {
        ++frame;
        if (before->TimerLeft() > lastBefore) beforeFired.push_back(frame);
        if (after->TimerLeft() > lastAfter) afterFired.push_back(frame);
    }
    static void Reflect(engine::ClassBuilder<SeatWatcher>& c) { c.base<engine::Component>(); }
};

// The seats' timers, counted down together, run out in the frames each seat's own countdown of
// the frames' real time gives (a seat switched off does not count), and a seat's update runs at
// its own place among the Update calls.
TEST_F(Crowd, SeatTimersRunOutInTheFramesOfTheirCountdownAtTheirPlace) {
    engine::RegisterComponent<SeatWatcher>("CrowdTestSeatWatcher");
    AudienceSeat* first = Seat({9, 0, 0});
    auto* watcher = GameObject::Create("watcher")->AddComponent<SeatWatcher>();
    AudienceSeat* second = Seat({9, 0, 2});
    watcher->before = first;
    watcher->after = second;
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.1, 0.013, 1.0 / 60};
    engine::Time::SetTimeScale(0.25f);  // the timers count real time
    float want[2] = {first->TimerLeft(), second->TimerLeft()};
    std::vector<int> wantFired[2], fired[2];
    int planned = 0;
    for (int f = 1; f <= 1500; ++f) {
        // Changing often, then held long enough for the run-out frames to be filed.
        const double d = deltas[f < 600 ? (f / 13) % 5 : (f / 150) % 5];
        world->SetFrameDelta(d);
        if (f == 300 || f == 700) second->SetEnabled(false);
        if (f == 420 || f == 790) second->SetEnabled(true);
        const float dt = static_cast<float>(d);
        AudienceSeat* seats[2] = {first, second};
        for (int k : {0, 1})
            if (seats[k]->isActiveAndEnabled()) want[k] -= dt;
        watcher->lastBefore = first->TimerLeft();
        watcher->lastAfter = second->TimerLeft();
        world->Frame();
        planned += AudienceSeatTimers::Of(false)->planned();
        for (int k : {0, 1}) {
            if (want[k] < 0) {
                wantFired[k].push_back(f);
                want[k] = seats[k]->TimerLeft();  // the new timer's draw
                EXPECT_EQ(seats[k]->updateCd, want[k]) << "given back to the seat";
            }
            EXPECT_EQ(seats[k]->TimerLeft(), want[k]) << "seat " << k << " frame " << f;
        }
    }
    EXPECT_GT(planned, 600);
    EXPECT_GT(wantFired[0].size(), 20u);
    EXPECT_EQ(watcher->beforeFired, wantFired[0]) << "the first seat updates before the watcher";
    EXPECT_TRUE(watcher->afterFired.empty()) << "the second seat updates after it";
}

// A court's worth of timers, counted four at a time or filed under their run-out frames, each
// reads as its own seat's countdown while seats go (the last one's timer moves into the gap), are
// switched off and on, and join later. Returns the frames in which the run-out frames were filed.
// The second seat's first timer is `firstTimer` seconds long.
int CountAgainstOwnCountdowns(engine::testing::World& world, const std::function<double(int)>& deltaOf, int frames,
                              float firstTimer = 1) {
    std::vector<engine::Ref<AudienceSeat>> seats;
    for (int i = 0; i < 11; ++i) seats.push_back(CrowdSeat({9, 0, static_cast<float>(i) * 0.5f}));
    seats[1]->updateCd = firstTimer;
    world.Frame();  // the seats start
    std::vector<float> want;
    for (auto& s : seats) want.push_back(s->TimerLeft());
    int fired = 0, planned = 0;
    for (int f = 1; f <= frames; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const double d = deltaOf(f);
        world.SetFrameDelta(d);
        if (f == 100) {
            engine::Destroy(seats[3]->gameObject());  // from the middle
            engine::Destroy(seats[10]->gameObject());  // the last lane
        }
        if (f == 150) seats[5]->SetEnabled(false);
        if (f == 160) seats[7]->gameObject()->SetActive(false);
        if (f == 200) {
            seats.push_back(CrowdSeat({9, 0, 8}));  // counts from its first frame
            want.push_back(seats.back()->TimerLeft());
        }
        if (f == 250) seats[5]->SetEnabled(true);
        if (f == 260) seats[7]->gameObject()->SetActive(true);
        if (f == 330) engine::Destroy(seats[0]->gameObject());  // the first lane
        for (std::size_t k = 0; k < seats.size(); ++k)
            if (seats[k] && seats[k]->isActiveAndEnabled()) want[k] -= static_cast<float>(d);
        world.Frame();
        planned += AudienceSeatTimers::Of(false)->planned();
        for (std::size_t k = 0; k < seats.size(); ++k) {
            if (!seats[k]) continue;
            if (want[k] < 0) {
                ++fired;
                EXPECT_GE(seats[k]->TimerLeft(), 0.8f) << "seat " << k << " drew a new timer";
                want[k] = seats[k]->TimerLeft();
            }
            EXPECT_EQ(seats[k]->TimerLeft(), want[k]) << "seat " << k;
            if (seats[k]->TimerLeft() != want[k]) return planned;
        }
    }
    EXPECT_FALSE(seats[3]);
    EXPECT_GT(fired, 11 * 5);
    return planned;
}

TEST_F(Crowd, EveryTimerOfACrowdCountsAsItsOwnThroughRemovalsAndSwitches) {
    const double deltas[] = {1.0 / 60, 0.05, 0.007, 1.0 / 30};
    const int planned = CountAgainstOwnCountdowns(*world, [&](int f) { return deltas[(f / 17) % 4]; }, 600);
    EXPECT_EQ(planned, 0) << "a step changing this often keeps the timers stepped";
}

// Held for long enough, one step has the run-out frames filed instead of stepping every lane:
// through steps of other lengths in between, they run out in the same frames, and so does a timer
// too long to look up at once (60 s: more than 1024 frames left when the last long step begins).
TEST_F(Crowd, TimersFiledUnderTheirRunOutFramesRunOutAsCountedFrameByFrame) {
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.013, 1.0 / 60, 1.0 / 144, 0.1};
    auto deltaOf = [&](int f) { return f < 1200 ? deltas[(f / 85) % 6] : 1.0 / 60; };
    const int planned = CountAgainstOwnCountdowns(*world, deltaOf, 2900, 60);
    EXPECT_GT(planned, 2000);
}

// The run-out frames of one step, looked up, are those of the countdown frame by frame: around
// every threshold, below zero, at zero, far beyond and for what never runs out.
TEST(CountdownFramesTest, LookedUpFramesAreThoseOfTheCountdownFrameByFrame) {
    auto count = [](float v, float step, int64_t cap) {
        int64_t n = 0;
        do {
            v -= step;
            ++n;
        } while (!(v < 0) && n < cap);
        return n;
    };
    const float steps[] = {1.f / 60, 1.f / 30, 1.f / 144, 0.1f, 0.013f, static_cast<float>(1.0 / 59.94), 0.001f, 0.75f, 3.f};
    for (float step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        CountdownFrames frames(step);
        std::vector<float> values = {0.f, -0.f, -0.5f, std::numeric_limits<float>::denorm_min(), step, 0.8f, 1.f, 1.6f, 2.5f};
        // Each multiple of the step and its neighbouring floats: where a countdown gains a frame.
        for (int k = 1; k * step < 3.f; ++k) {
            float v = static_cast<float>(k) * step;
            for (int u = 0; u < 3; ++u) v = std::nextafter(v, 0.f);
            for (int u = 0; u < 7; ++u, v = std::nextafter(v, 10.f)) values.push_back(v);
        }
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> any(0.f, 3.f);
        for (int i = 0; i < 300; ++i) values.push_back(any(gen));
        for (float v : values) {
            const int64_t n = frames.Of(v);
            if (n > 0) ASSERT_EQ(n, count(v, step, 1 << 20)) << "from " << v;
            else ASSERT_GT(count(v, step, 1 - n), -n) << "from " << v << " lasts more than " << -n;
        }
    }
    // Beyond the table, too small a step and not a number: it lasts at least the frames it says.
    CountdownFrames tiny(1e-6f);
    const float lasting[] = {1e3f, std::numeric_limits<float>::infinity(), std::nanf("")};
    for (float v : lasting) {
        const int64_t n = tiny.Of(v);
        ASSERT_LT(n, 0) << v;
        EXPECT_GT(count(v, 1e-6f, 1 - n), -n) << v << " lasts more than " << -n << " frames";
    }
    CountdownFrames stuck(1e-9f);  // moves nothing from 1 s on
    EXPECT_LT(stuck.Of(2.f), 0);
}

// Runs a given function in its Update (to switch a spectator at a place of the Update pass).
class CrowdSwitcher : public engine::Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    static void Reflect(engine::ClassBuilder<CrowdSwitcher>& c) { c.base<engine::Component>(); }
};

// A spectator's mood timer, counted ahead of the Update pass, counts down in exactly the frames
// in which its own Update would have counted it: those in which it shows full detail and is
// active when the pass reaches its place, whatever switches it before or after that place.
TEST_F(Crowd, AMoodTimerCountsInTheFramesItsPlaceInThePassWouldCountIt) {
    engine::RegisterComponent<CrowdSwitcher>("CrowdTestSwitcher");
    auto* before = GameObject::Create("before")->AddComponent<CrowdSwitcher>();
    GameObject* spectator = engine::Instantiate(config->audiencePrefabs[0]);  // no seat: level 1
    auto* p = spectator->GetComponent<AudiencePerson>();
    auto* after = GameObject::Create("after")->AddComponent<CrowdSwitcher>();
    world->Frame();
    ASSERT_EQ(p->lod, 1);
    enum Act { None, Coarse, Full, Hide, Show, Off, On };
    bool full = false, active = true, enabled = true;
    auto act = [&](Act a) {
        switch (a) {
            case Coarse: p->SetLod(2); full = false; break;
            case Full: p->SetLod(3); full = true; break;
            case Hide: spectator->SetActive(false); active = false; break;
            case Show: spectator->SetActive(true); active = true; break;
            case Off: p->SetEnabled(false); enabled = false; break;
            case On: p->SetEnabled(true); enabled = true; break;
            case None: break;
        }
    };
    const Act beforeActs[] = {None, Full, None, None, Coarse, None, Hide, None, Show, Full, None, Off, None, On};
    const Act afterActs[] = {None, None, Coarse, None, Full, None, None, Off, None, On, Hide, None, Show};
    const double deltas[] = {1.0 / 60, 0.05, 0.007, 1.0 / 30, 0.2};
    act(Full);  // between frames
    float want = p->updateStateCd;
    int fired = 0;
    for (int f = 1; f <= 900; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const double d = deltas[(f / 7) % 5];
        world->SetFrameDelta(d);
        const Act b = f % 3 == 0 ? beforeActs[(f / 3) % 14] : None;
        const Act a = f % 4 == 0 ? afterActs[(f / 4) % 13] : None;
        bool counted = false;
        before->onUpdate = [&] {
            act(b);
            counted = full && active && enabled;  // as the pass reaches the spectator
        };
        after->onUpdate = [&] { act(a); };
        if (f % 50 == 0) act(f % 100 == 0 ? Coarse : Full);  // between frames too
        world->Frame();
        if (counted) want -= static_cast<float>(d);
        if (counted && want <= 0) {
            ++fired;
            EXPECT_GE(p->updateStateCd, 1.f) << "a new timer drawn";
            want = p->updateStateCd;
        }
        ASSERT_EQ(p->updateStateCd, want);
    }
    EXPECT_GT(fired, 5);
}

TEST_F(Crowd, SeatsOfACourtWithoutSpectatorTemplatesStayEmptyWithOneErrorLine) {
    config->audiencePrefabs.clear();
    GameObject* court = GameObject::Create("court");
    std::vector<AudienceSeat*> seats;
    for (int i = 0; i < 3; ++i) seats.push_back(Seat({9, 0, static_cast<float>(i)}, 1, false, true, court));
    world->Frames(100);
    for (AudienceSeat* s : seats) {
        EXPECT_FALSE(s->person);
        EXPECT_FALSE(s->chair) << "hideChair still removes the chair";
    }
    EXPECT_EQ(world->log().Count("AudienceSeat.Awake no spectator templates"), 1);
}

TEST_F(Crowd, TheCourtShowsExactlyTheSetOfItsModeAndTheSameModeChangesNothing) {
    GameObject* go = GameObject::Create("env");
    go->SetActive(false);
    auto* env = go->AddComponent<BasketballCourtEnv>();
    GameObject* common = GameObject::Create("common", go->transform());
    GameObject* game = GameObject::Create("game", go->transform());
    GameObject* allstar = GameObject::Create("allstar", go->transform());
    env->commonObjs = {common};
    env->gameObjs = {game};
    env->allstarObjs = {allstar};
    env->playMode = BasketballCourtEnv::EnvPlayMode::Allstar;
    go->SetActive(true);  // made: the template's mode applies
    EXPECT_FALSE(common->activeSelf());
    EXPECT_FALSE(game->activeSelf());
    EXPECT_TRUE(allstar->activeSelf());
    game->SetActive(true);
    env->SetPlayMode(BasketballCourtEnv::EnvPlayMode::Allstar);
    EXPECT_TRUE(game->activeSelf()) << "the same mode applies nothing";
    env->SetPlayMode(BasketballCourtEnv::EnvPlayMode::Game);
    EXPECT_FALSE(common->activeSelf());
    EXPECT_TRUE(game->activeSelf());
    EXPECT_FALSE(allstar->activeSelf());
    env->SetPlayMode(BasketballCourtEnv::EnvPlayMode::Common);
    EXPECT_TRUE(common->activeSelf());
    EXPECT_FALSE(game->activeSelf()) << "common does not add to the others";
}

// Every court of the configuration table is a template of that name with its three decoration
// sets and a crowd the shot camera sees at every detail level.
TEST_F(Crowd, EveryCourtHasItsSetsAndRowsOfSeatsAtEveryLevel) {
    engine::DestroyImmediate(config->gameObject());  // the court scene's own configuration serves
    ASSERT_TRUE(world->LoadScene("gameFree"));
    world->Frames(3);
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    ASSERT_TRUE(cfg && cfg->finishedLoad);
    ASSERT_EQ(cfg->envsCfg.size(), 5u);
    for (const auto& [id, row] : cfg->envsCfg) {
        SCOPED_TRACE(row.prefab);
        auto t = cfg->getEnvByName(row.prefab);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->name(), row.prefab);
        GameObject* court = engine::Instantiate(t);
        EXPECT_EQ(court->tag(), "env");
        auto* env = court->GetComponent<BasketballCourtEnv>();
        ASSERT_NE(env, nullptr);
        EXPECT_FALSE(env->commonObjs.empty() || env->gameObjs.empty() || env->allstarObjs.empty());
        auto seats = court->GetComponentsInChildren<AudienceSeat>();
        EXPECT_GT(seats.size(), 100u);
        bool standing = false, noChair = false, hiding = false;
        for (auto* s : seats) {
            standing |= !s->isSit;
            noChair |= s->hideChair;
            hiding |= s->lodMin == 0;
        }
        EXPECT_TRUE(standing && noChair && hiding);
        engine::DestroyImmediate(court);
    }
    // In the court scene, under the shot camera, every level shows.
    world->Frames(200);
    int levels[4] = {};
    for (auto* s : engine::FindObjectsOfType<AudienceSeat>())
        if (s->person && s->person->gameObject()->activeInHierarchy()) ++levels[s->person->lod];
    EXPECT_GT(levels[1], 0);
    EXPECT_GT(levels[2], 0);
    EXPECT_GT(levels[3], 0);
}

}  // namespace
}  // namespace game_test

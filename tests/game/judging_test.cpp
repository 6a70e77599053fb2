// Ball and goal judging in the court scene: balls launched with solved speeds, banks off the
// board, misses of every rule, the order and independence of the result records, and the fade.
#include "tests/game/game_fixture.h"

#include "engine/physics/collider.h"
#include "engine/view/renderer.h"

#include <algorithm>
#include <numbers>

namespace game_test {

TEST_F(GameTest, CourtSceneBindsItsThrowerMeterAndRing) {
    LoadCourt();
    world->Frames(2);
    Shooter* s = shooter();
    ASSERT_NE(s->aimMeter.get(), nullptr);
    EXPECT_EQ(s->aimMeter->gameObject()->name(), "AimMeter_Hold_0");
    EXPECT_EQ(s->aimMeter->transform()->parent(), s->transform());
    EXPECT_EQ(s->rings.size(), 1u);
    EXPECT_EQ(s->Ring(), ring);
    EXPECT_NEAR(ringPos().x, 0, 1e-4);
    EXPECT_NEAR(ringPos().y, 3.05f, 1e-4);
    EXPECT_NEAR(ringPos().z, 0, 1e-4);
    EXPECT_FALSE(s->enableSlomo);
}

// Solved throws from 2 m to 9 m and from several sides all drop clean through the ring.
TEST_F(GameTest, SolvedThrowsFromFiveDistancesAndSeveralAnglesAreCleanGoals) {
    LoadCourt();
    struct Case {
        float distance, bearingDeg;
    };
    const Case cases[] = {{2, 0}, {3.5f, 30}, {5, -45}, {6, 0}, {7, 60}, {8, -20}, {9, 10}, {4.5f, -60}};
    for (const Case& c : cases) {
        float a = c.bearingDeg * std::numbers::pi_v<float> / 180;
        Vector3 b(c.distance * std::cos(a), 2.5f, c.distance * std::sin(a));
        Ball* ball = Launch(b, SolvedVelocity(b, ringPos()));
        Result r = RunToResult(ball);
        ASSERT_TRUE(r.heard) << c.distance << " m at " << c.bearingDeg;
        EXPECT_TRUE(r.goal) << c.distance << " m at " << c.bearingDeg;
        EXPECT_TRUE(r.data.goal);
        EXPECT_TRUE(r.data.clear) << c.distance << " m at " << c.bearingDeg;
        EXPECT_EQ(r.data.ring.get(), ring);
        EXPECT_FALSE(r.data.floored);
        EXPECT_NEAR(r.data.distance, Vector3::Distance(b, ringPos()), 1e-3);
        EXPECT_NEAR(r.data.startPos.x, b.x, 1e-4);
        world->Frames(200);  // faded and pooled before the next
        EXPECT_FALSE(ball->gameObject()->activeSelf());
    }
}

TEST_F(GameTest, ABankOffTheBoardIsAGoalButNotClean) {
    LoadCourt();
    // Aimed high at the board above the ring from the side, a little towards the thrower: it
    // comes off the sheet into the ring without touching the rim.
    Vector3 b(3.0f, 2.5f, 2.2f);
    Vector3 target = ringPos() + Vector3(-0.3f, 0.42f, 0.1f);
    Vector3 v = ShootHint::hintForce(b, target, 0.9f);
    float a = std::atan2(target.x - b.x, target.z - b.z);
    Ball* ball = Launch(b, {v.x * std::sin(a), v.y, v.x * std::cos(a)});
    bool touchedBoard = false;
    int before = SoundCount("ballImpactSheet");
    Result r = RunToResult(ball);
    touchedBoard = SoundCount("ballImpactSheet") > before;
    ASSERT_TRUE(r.heard);
    EXPECT_TRUE(touchedBoard);
    EXPECT_TRUE(r.goal);
    EXPECT_FALSE(r.data.clear);
}

// Contacts ask for a sound on every touch: an empty clip set, or no sound service at all, is a
// quiet no-op on that path (the service itself would log an error for an empty set). The court's
// crowd has its own error line (a spectator with fewer models than its seat's detail), not
// counted here.
TEST_F(GameTest, ContactsWithEmptyClipSetsOrNoSoundServicePlayNothingAndLogNoError) {
    LoadCourt();
    world->Frame();  // the scene's start logs that it has no saved game to open a try record in
    auto errors = [&] {
        int n = 0;
        for (const auto& l : world->log().Lines())
            n += l.level == engine::LogLevel::Error && l.text.rfind("AudiencePerson.SetLod", 0) != 0;
        return n;
    };
    const int errorsBefore = errors();  // the scene load's own
    SoundController* snd = SoundController::instance.get();
    ASSERT_NE(snd, nullptr);
    snd->ballImpactSheet.clear();
    snd->ballImpactRing.clear();
    snd->ballImpactFloor.clear();
    const Vector3 b(3.0f, 2.5f, 2.2f);
    const Vector3 target = ringPos() + Vector3(-0.3f, 0.42f, 0.0f);  // the bank shot above
    const Vector3 v = ShootHint::hintForce(b, target, 0.9f);
    const float a = std::atan2(target.x - b.x, target.z - b.z);
    const Vector3 launch{v.x * std::sin(a), v.y, v.x * std::cos(a)};
    const std::size_t played = Sounds().size();
    Ball* first = Launch(b, launch);
    ASSERT_TRUE(RunToResult(first).heard);
    world->Frames(60);  // on into the floor
    EXPECT_TRUE(first->floored);
    const std::vector<Sound> now = Sounds();
    for (std::size_t i = played; i < now.size(); ++i) EXPECT_EQ(now[i].name, "ballImpactNet") << "only the net set has clips";
    EXPECT_EQ(errors(), errorsBefore);

    engine::DestroyImmediate(snd->gameObject());
    Ball* second = Launch(b, launch);
    ASSERT_TRUE(RunToResult(second).heard);
    world->Frames(60);
    EXPECT_TRUE(second->floored);
    EXPECT_EQ(errors(), errorsBefore);
}

TEST_F(GameTest, EnteringTheNetFromBelowIsAMissNamingTheRingWithTheNetSound) {
    LoadCourt();
    Ball* ball = Launch(ringPos() + Vector3(0, -1.4f, 0), {0, 5.5f, 0});
    Result r = RunToResult(ball, 120);
    ASSERT_TRUE(r.heard);
    EXPECT_FALSE(r.goal);
    EXPECT_EQ(r.data.ring.get(), ring);
    EXPECT_GE(SoundCount("ballImpactNet"), 1);
    EXPECT_TRUE(ball->failed);
}

TEST_F(GameTest, MissRulesEachGiveTheirMiss) {
    LoadCourt();
    // Second floor touch (outside the play zone, so only the floor rule applies; dropped from
    // half a metre, so the falling test never fires).
    {
        Ball* ball = Launch({17, 0.5f, 9.6f}, {0, 0, 0});
        Result r = RunToResult(ball);
        ASSERT_TRUE(r.heard);
        EXPECT_FALSE(r.goal);
        EXPECT_EQ(r.data.ring.get(), nullptr);
        EXPECT_TRUE(r.data.floored);
        EXPECT_GE(SoundCount("ballImpactFloor"), 2);
    }
    // A ball falling more than 2 m below the ring without a result: a miss naming the first ring.
    {
        Ball* ball = Launch({4, 2.5f, 3}, {2, 3, 0});
        Result r = RunToResult(ball);
        ASSERT_TRUE(r.heard);
        EXPECT_EQ(r.data.ring.get(), ring);
        EXPECT_FALSE(r.data.floored);
    }
    // The dead zone fails at once.
    {
        Ball* ball = Launch({-7, 2.6f, 0}, {0, -1, 0});
        Result r = RunToResult(ball, 60);
        ASSERT_TRUE(r.heard);
        EXPECT_EQ(r.data.ring.get(), nullptr);
        EXPECT_FALSE(r.data.floored);
    }
    // Rolling low and slow in the play zone.
    {
        Ball* ball = Launch({5, 0.121f, 2}, {1, 0, 0});
        Result r = RunToResult(ball, 30);
        ASSERT_TRUE(r.heard);
        EXPECT_EQ(r.data.ring.get(), nullptr);
        EXPECT_LT(r.frames, 10);
        // It goes on lying in the zone and asking every step: the refused repeats log at debug.
        const engine::LogLevel level = engine::Log::GetLevel();
        engine::Log::SetLevel(engine::LogLevel::Debug);
        world->Frames(30);
        engine::Log::SetLevel(level);
        const std::string line = fmt::format("[{0}]Ball.SetFailed", ball->ballId);
        int info = 0, debug = 0;
        for (const auto& l : world->log().Lines())
            if (l.text.find(line) != std::string::npos) (l.level == engine::LogLevel::Info ? info : debug) += 1;
        EXPECT_EQ(info, 1);
        EXPECT_GT(debug, 20);
    }
}

TEST_F(GameTest, ABallRestingOnTheRimUntilItSleepsIsAMissWithoutRing) {
    LoadCourt();
    // Dropped onto the rim's back flange against the board, where it comes to rest.
    Ball* ball = Launch(ringPos() + Vector3(-0.258f, 0.135f, 0), {0, 0, 0});
    Result r = RunToResult(ball, 900);
    ASSERT_TRUE(r.heard);
    EXPECT_FALSE(r.goal);
    EXPECT_EQ(r.data.ring.get(), nullptr);
    EXPECT_TRUE(ball->thisRigidbody->IsSleeping());
    EXPECT_FALSE(r.data.clear);
}

TEST_F(GameTest, ClassListenersHearFirstAndEveryListenerGetsItsOwnRecord) {
    LoadCourt();
    Vector3 b(5, 2.5f, 0);
    Ball* ball = Launch(b, SolvedVelocity(b, ringPos()));
    std::vector<std::string> order;
    BallResultData perBall;
    Ball::OnGoal.Add(this, "static", [&order](BallResultData d) {
        order.push_back("static");
        d.moneyBall = true;  // a listener's own copy
        d.clear = false;
        EXPECT_TRUE(d.moneyBall);
    });
    ball->_OnGoal.Add(this, "own", [&order, &perBall](BallResultData d) {
        order.push_back("own");
        perBall = d;
    });
    Result r = RunToResult(ball);
    ASSERT_TRUE(r.goal);
    EXPECT_EQ(order, (std::vector<std::string>{"static", "own"}));
    EXPECT_FALSE(perBall.moneyBall);
    EXPECT_TRUE(perBall.clear);
    EXPECT_EQ(perBall.ball.get(), ball->gameObject());
}

TEST_F(GameTest, AResultFadesForOneSecondPlusOneHundredFramesThenThePooledBallDropsItsListeners) {
    LoadCourt();
    Vector3 b(6, 2.5f, 0);
    Ball* ball = Launch(b, SolvedVelocity(b, ringPos()));
    ball->_OnThrow.Add(this, "t", [] {});
    Result r = RunToResult(ball);
    ASSERT_TRUE(r.goal);
    EXPECT_EQ(ball->_OnGoal.HandlerCount(), 1u);  // the fixture's
    // The fade recolours one own copy of the fade material: no new material per frame.
    auto* renderer = ball->GetComponent<engine::Renderer>();
    std::vector<std::shared_ptr<engine::Material>> drawn;  // held, so no address is reused
    int frames = 0;
    while (ball->gameObject()->activeSelf() && frames < 400) {
        world->Frame();
        ++frames;
        auto m = renderer->sharedMaterial();
        if (std::find(drawn.begin(), drawn.end(), m) == drawn.end()) drawn.push_back(m);
    }
    EXPECT_NEAR(frames, 60 + 100, 2);
    EXPECT_EQ(drawn.size(), 2u) << "the standard copy, then the fade copy, then the standard copy again";
    EXPECT_EQ(renderer->sharedMaterial().get(), drawn.front().get());
    EXPECT_FALSE(ball->goaled);
    EXPECT_TRUE(ball->clear);
    EXPECT_EQ(ball->_OnGoal.HandlerCount(), 0u);
    EXPECT_EQ(ball->_OnFail.HandlerCount(), 0u);
    EXPECT_EQ(ball->_OnThrow.HandlerCount(), 0u);
    EXPECT_TRUE(world->log().Contains(fmt::format("[{0}]Ball.OnDisable", ball->ballId)));
}

// A renderer put on the ball in place of its own during a fade takes the fade from then on.
TEST_F(GameTest, AFadeGoesOnOnARendererThatReplacedTheBallsOwn) {
    LoadCourt();
    Ball* ball = Launch({17, 0.5f, 9.6f}, {0, 0, 0});
    ASSERT_TRUE(RunToResult(ball).heard);
    world->Frames(70);  // fading
    GameObject* go = ball->gameObject();
    DestroyImmediate(go->GetComponent<engine::Renderer>());
    auto* fresh = go->AddComponent<engine::MeshRenderer>();
    fresh->SetMaterial(std::make_shared<engine::Material>());
    world->Frames(5);
    ASSERT_TRUE(go->activeSelf());
    EXPECT_LT(ball->col.a, 0.9f);
    EXPECT_FLOAT_EQ(fresh->material()->color.a, ball->col.a);
}

TEST_F(GameTest, TheFadeWaitsWhileTheGameIsPaused) {
    LoadCourt();
    Ball* ball = Launch({17, 0.5f, 9.6f}, {0, 0, 0});
    ASSERT_TRUE(RunToResult(ball).heard);
    GameController::instance->isPlaying = false;
    float started = ball->delayTimer;
    world->Frames(400);
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    EXPECT_EQ(ball->delayTimer, started);
    GameController::instance->isPlaying = true;
    world->Frames(200);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
}

TEST_F(GameTest, AMultiBasketBallRaisesAGoalPerRingAndEndsWithAMissWithoutRing) {
    LoadCourt();
    Vector3 b(5, 2.5f, 0);
    Ball* ball = Launch(b, SolvedVelocity(b, ringPos()));
    ball->multiBasket = true;
    int goals = 0, ringMisses = 0, finalMisses = 0;
    ball->_OnGoal.Add(this, "g", [&](BallResultData d) {
        ++goals;
        EXPECT_FALSE(d.goal);
    });
    ball->_OnFail.Add(this, "f", [&](BallResultData d) { (d.ring ? ringMisses : finalMisses)++; });
    world->RunUntil([&] { return finalMisses > 0; }, 1200);
    EXPECT_EQ(goals, 1);
    // The falling test names the ring once per flight, not every frame of the fall.
    EXPECT_EQ(ringMisses, 1);
    EXPECT_EQ(finalMisses, 1);
}

TEST_F(GameTest, LeavingASecondZoneThatIsNotUnderARingOnlyLogs) {
    LoadCourt();
    Ball* ball = Launch({17, 3, 9.6f}, {0, 0, 0});
    ball->passed1Rings.emplace_back(ring);
    GameObject* orphan = GameObject::Create("trigger2");  // no parent at all
    auto* c1 = orphan->AddComponent<engine::BoxCollider>();
    c1->SetIsTrigger(true);
    GameObject* other = GameObject::Create("notRing");
    GameObject* zone = GameObject::Create("trigger2", other->transform());
    auto* c2 = zone->AddComponent<engine::BoxCollider>();
    c2->SetIsTrigger(true);
    ball->OnTriggerExit(*c1);
    ball->OnTriggerExit(*c2);
    EXPECT_FALSE(ball->goaled);
    EXPECT_FALSE(ball->failed);
    EXPECT_EQ(world->log().Count("Ball.OnTriggerExit trigger2 parent"), 2);
}

TEST_F(GameTest, ASpecialBallNeverOpensTheNearBasketView) {
    LoadCourt();
    GameController* gc = GameController::instance.get();
    CameraBasket* cam = gc->cameraBasket.get();  // found and hidden by the scene controller
    ASSERT_NE(cam, nullptr);
    Vector3 b(5, 2.5f, 0);
    Ball* special = Launch(b, SolvedVelocity(b, ringPos()));
    special->SetSpecial(true);
    RunToResult(special);
    EXPECT_EQ(world->log().Count("CameraBasket halfMaxLen"), 0);
    Ball* plain = Launch(b, SolvedVelocity(b, ringPos()));
    RunToResult(plain);
    EXPECT_EQ(world->log().Count("CameraBasket halfMaxLen"), 1);
    EXPECT_EQ(cam->ball.get(), plain->gameObject());
    // The goal closes the view a second later and puts the time scale back.
    world->Seconds(1.1);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
}

}  // namespace game_test

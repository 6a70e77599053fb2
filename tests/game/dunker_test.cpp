// The dunk mechanic on the court, driven by the figure's dunk events: placement, the aim window in
// near-frozen time, the release at the rim, the ring pulled by the figure, the result, replays.
#include "game_fixture.h"

#include "src/game/dunker.h"

#include "engine/physics/hinge_joint.h"
#include "engine/view/camera.h"
#include "engine/testing/input_injector.h"

namespace game_test {
namespace {

class DunkTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt();
        GameController* gc = GameController::instance.get();
        // The court's thrower steps aside; its meter serves the dunker.
        GameObject* meterObj = GameObject::Find("AimMeter_Hold_0");
        ASSERT_NE(meterObj, nullptr);
        meterObj->transform()->SetParent(nullptr, true);
        GameObject::Find("Shooter")->SetActive(false);
        gc->shooter = nullptr;
        GameObject* go = GameObject::Create("Dunker");
        d = go->AddComponent<Dunker>();
        d->ring = ring;
        d->net = ring->transform()->Find("netCloth")->gameObject()->GetComponent<engine::Cloth>();
        d->aimMeter = meterObj->GetComponent<AimMeter>();
        d->newBallPosition = Vector3(5, 1, 0);
        gc->dunker = d;
        input = std::make_unique<engine::testing::InputInjector>();
        Dunker::_OnStartAim.Add(this, "start", [this](Vector3) { ++starts; });
        Dunker::_OnFailAim.Add(this, "fail", [this] { ++fails; });
        Dunker::_OnDunkFinish.Add(this, "finish", [this] {
            ++finishes;
            finishFrame = engine::Time::frameCount();
        });
        world->Frame();  // the dunker's first run
    }
    void TearDown() override {
        input.reset();
        for (auto* e : std::initializer_list<engine::EventBase*>{
                 &Dunker::OnAddBall, &Dunker::_OnPreAim, &Dunker::_OnStartAim, &Dunker::_OnTouching,
                 &Dunker::_OnEndAim, &Dunker::_OnFailAim, &Dunker::_OnDunkFinish})
            e->Clear();
        GameTest::TearDown();
    }

    // The mode's opening: reset, a ball from angle, the dunk started (its trigger after 1 s).
    void Begin(float angle, int id) {
        d->ResetDunk();
        d->spawnBall(angle);
        world->Frame();
        d->StartDunk(id);
        world->Seconds(1.5);
    }
    void Press() {
        input->TouchDown(0, {540, 900});
        world->Frame();
    }
    void Release() {
        input->TouchUp(0, {540, 900});
        world->Frame();
    }
    Ball* CurrentBall() const { return d->currentBall ? d->currentBall->GetComponent<Ball>() : nullptr; }
    // A dunk played through by the figure's own animation on the real physics, the meter stopped
    // at `err`; whether its ball scored.
    bool PlayDunk(float angle, int id, float err) {
        d->ResetDunk();
        d->spawnBall(angle);
        world->Frame();
        d->StartDunk(id);
        if (!world->RunUntil([&] { return d->ActionState() == Dunker::DunkActionState::PRE_AIM; }, 600)) {
            ADD_FAILURE() << "no aim window in dunk " << id;
            return false;
        }
        Press();
        Release();
        d->aimMeter->SetError(err);
        if (!world->RunUntil([&] { return d->ActionState() == Dunker::DunkActionState::FINISH; }, 1200)) {
            ADD_FAILURE() << "dunk " << id << " from " << angle << " never finished";
            return false;
        }
        return d->IsGoal();
    }

    Dunker* d = nullptr;
    std::unique_ptr<engine::testing::InputInjector> input;
    int starts = 0, fails = 0, finishes = 0;
    int64_t finishFrame = -1;
};

TEST_F(DunkTest, TheFigureStandsItsRunUpFromTheRingFacingIt) {
    struct Case {
        int id;
        float angle;
        Vector3 pos;
        float yaw;
    };
    for (Case c : {Case{201, 180, {0, 0, -14.06f}, 90}, Case{202, 180, {0, 0, -14.06f}, 90},
                   Case{203, 90, {7.03f, 0, 0}, 0}, Case{206, 90, {7.03f, 0, 0}, 0}}) {
        Begin(c.angle, c.id);
        Vector3 p = figure()->transform()->position();
        EXPECT_NEAR(p.x, c.pos.x, 1e-3) << c.id;
        EXPECT_NEAR(p.z, c.pos.z, 1e-3) << c.id;
        EXPECT_NEAR(figure()->transform()->eulerAngles().y, c.yaw, 1e-2) << c.id;
        EXPECT_EQ(figure()->animator()->GetInteger("dunk_pre_id"), 2);
        EXPECT_EQ(figure()->animator()->GetInteger("dunk_id"), c.id);
        EXPECT_EQ(figure()->ballInHand.get(), d->currentBall.get());
    }
}

TEST_F(DunkTest, OnlyAPressInTheOpenWindowStartsTheAim) {
    Begin(90, 299);
    Press();  // START
    Release();
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::START);
    EXPECT_EQ(starts, 0);
    figure()->EventDunkPrepareAim();
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::PRE_AIM);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Dunker::AimTimeScale);
    EXPECT_TRUE(d->aimMeter->gameObject()->activeSelf());
    Press();
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::AIM);
    EXPECT_EQ(starts, 1);
    // A second press while aiming (another finger lifted and put down) does nothing.
    input->TouchUp(1, {10, 10});
    world->Frame();
    EXPECT_EQ(starts, 1);
    world->Frames(20);
    Release();
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::END_AIM);
    EXPECT_EQ(d->AimIdx(), 1);
    ASSERT_EQ(d->AimErrors().size(), 1u);
    EXPECT_FLOAT_EQ(d->AimErrors()[0], std::abs(d->aimMeter->Error()));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(fails, 0);
}

TEST_F(DunkTest, WithoutAPressTheWindowFailsOnceAfterThreeRealSeconds) {
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    world->Frames(179);
    EXPECT_EQ(fails, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Dunker::AimTimeScale);
    world->Frames(2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::END_AIM);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    world->Seconds(4);
    EXPECT_EQ(fails, 1);
}

TEST_F(DunkTest, AnEarlierWindowsTimerNeverFailsALaterWindow) {
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    Press();
    Release();  // window 1 closed by the release
    world->Frames(60);
    figure()->EventDunkPrepareAim();  // window 2, opened 1 s later
    world->Frames(150);               // window 1's timer ran out meanwhile
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::PRE_AIM);
    world->Frames(40);
    EXPECT_EQ(fails, 1);
}

TEST_F(DunkTest, ThePauseOwnsTheTimeScaleAndHoldsTheWindowOpen) {
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    world->Frames(60);
    GameController* gc = GameController::instance.get();
    gc->isPlaying = false;
    engine::Time::SetTimeScale(0);  // the pause panel
    world->Frames(300);
    EXPECT_EQ(fails, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    gc->isPlaying = true;
    engine::Time::SetTimeScale(1);  // the resume puts the game's scale back
    world->Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Dunker::AimTimeScale);
    world->Frames(115);
    EXPECT_EQ(fails, 0);
    world->Frames(10);
    EXPECT_EQ(fails, 1);
}

TEST_F(DunkTest, TheReleaseWaitsForALimitTheErrorReachesThenPushesOnce) {
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    Press();
    Release();
    d->aimMeter->SetError(-0.3f);
    Ball* ball = CurrentBall();
    ASSERT_NE(ball, nullptr);
    const int shotsBefore = GameController::instance->numShoot;
    figure()->EventDunkRelease(0.5f);
    EXPECT_FALSE(d->isBallThrown);
    EXPECT_TRUE(d->ballRigidbody->isKinematic);
    figure()->EventDunkRelease(0.2f);
    EXPECT_TRUE(d->isBallThrown);
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::CONTACT);
    EXPECT_TRUE(ball->thrown);
    EXPECT_EQ(figure()->ballInHand.get(), nullptr);
    EXPECT_EQ(GameController::instance->numShoot, shotsBefore + 1);
    world->Frame();
    // An impulse of 6 on the 0.6 kg ball: 10 m/s towards the target (gravity adds a little).
    EXPECT_NEAR(d->ballRigidbody->velocity().magnitude(), 10, 0.3);
    Vector3 v = d->ballRigidbody->velocity();
    figure()->EventDunkRelease(0);
    world->Frame();
    EXPECT_LT((d->ballRigidbody->velocity() - v).magnitude(), 0.5);
    EXPECT_EQ(GameController::instance->numShoot, shotsBefore + 1);
}

TEST_F(DunkTest, TheRingFollowsTheHangingFigureAndSpringsBack) {
    auto* body = ring->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    auto* hinge = ring->AddComponent<engine::HingeJoint>();
    hinge->useSpring = true;
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    Press();
    Release();
    Vector3 r0 = ring->transform()->position();
    engine::Transform* rt = figure()->ringTrans.get();
    Vector3 hand0 = rt->position();
    figure()->EventDunkRelease(0);
    EXPECT_FALSE(hinge->useSpring);
    rt->SetPosition(hand0 + Vector3(0, -0.15f, 0));
    rt->SetLocalEulerAngles(Vector3(20, 0, 0));
    world->Frame();
    EXPECT_NEAR(ring->transform()->position().y, r0.y - 0.15f, 0.02);
    Vector3 e = ring->transform()->eulerAngles();
    // Turned 20 degrees about the board's edge from its rest pose, front down.
    Vector3 want = engine::Quaternion::Euler(0, 0, -20).eulerAngles();
    EXPECT_NEAR(e.z, want.z, 0.5);
    figure()->EventDunkReleaseEnd();
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::CONTACT_END);
    EXPECT_TRUE(hinge->useSpring);
}

TEST_F(DunkTest, OnlyTheDunksOwnBallDecidesItAndTheFinishWaitsForTheResult) {
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    Press();
    Release();
    figure()->EventDunkRelease(0);
    figure()->EventDunkEnd();
    world->Frame();
    EXPECT_EQ(finishes, 0);
    // Another ball's goal (an earlier dunk's ball judged late) leaves this dunk open.
    BallResultData other;
    other.ball = GameObject::Create("OtherBall");
    Ball::OnGoal.Raise(other);
    world->Frame();
    EXPECT_FALSE(d->IsGoal());
    EXPECT_EQ(finishes, 0);
    BallResultData mine;
    mine.ball = d->currentBall;
    Ball::OnFail.Raise(mine);
    world->Frame();
    EXPECT_TRUE(d->IsFail());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::FINISH);
    EXPECT_FALSE(figure()->animator()->GetBool("dunk_suc"));
}

TEST_F(DunkTest, AReplayLeavesAtTheSameEventTowardsTheSameTargetAndKeepsTheResult) {
    SoundController::instance->dunks = {engine::AudioClip::Create("dunks", 0.3f)};
    Begin(90, 299);
    figure()->EventDunkPrepareAim();
    Press();
    Release();
    d->aimMeter->SetError(0.3f);
    figure()->EventDunkRelease(0.5f);
    figure()->EventDunkRelease(0.25f);  // the releasing one
    ASSERT_TRUE(d->isBallThrown);
    const Vector3 offset = d->errOffset;
    const float err = d->aimErr;
    world->Frame();
    const Vector3 v = d->ballRigidbody->velocity();
    BallResultData mine;
    mine.ball = d->currentBall;
    Ball::OnGoal.Raise(mine);
    figure()->EventDunkEnd();
    world->Frame();
    ASSERT_EQ(finishes, 1);
    const int shots = GameController::instance->numShoot;
    GameObject* first = d->currentBall.get();
    first->SetActive(false);  // the mode fades it out

    d->Recap(AdaptiveCamera::CamType::DUNK_SIDE);
    EXPECT_TRUE(d->IsRecap());
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::START);
    world->Frame();
    EXPECT_EQ(d->currentBall.get(), first);  // the pool hands the same ball out again
    d->StartDunk(299);
    world->Seconds(1.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Dunker::RecapTimeScale);
    figure()->EventDunkPrepareAim();  // no window in a replay
    EXPECT_EQ(d->ActionState(), Dunker::DunkActionState::START);
    figure()->EventDunkRelease(0.5f);
    EXPECT_FALSE(d->isBallThrown);
    figure()->EventDunkRelease(0.25f);
    EXPECT_TRUE(d->isBallThrown);
    EXPECT_EQ(d->errOffset, offset);
    EXPECT_EQ(d->aimErr, err);
    EXPECT_EQ(GameController::instance->numShoot, shots);
    engine::Time::SetTimeScale(1);
    world->Frame();
    EXPECT_LT((d->ballRigidbody->velocity() - v).magnitude(), 0.05);
    figure()->EventDunkRelease(0);  // a replay releases once
    EXPECT_EQ(SoundCount("dunks"), 2);
    BallResultData replay;
    replay.ball = d->currentBall;
    Ball::OnFail.Raise(replay);
    EXPECT_TRUE(d->IsGoal());
    EXPECT_FALSE(d->IsFail());
    figure()->EventDunkEnd();
    EXPECT_EQ(finishes, 2);
    EXPECT_EQ(finishFrame, engine::Time::frameCount());
    d->EndRecap();
    EXPECT_EQ(d->State(), Dunker::DunkState::END);
}

TEST_F(DunkTest, ThePoolReusesAnIdleBallOfTheTemplateAndSkipsOthers) {
    Begin(90, 299);
    GameObject* first = d->currentBall.get();
    EXPECT_EQ(d->ballRigidbody->isKinematic, true);
    // A ball of another template joins the pool, idle.
    GameObject* other = Shooter::createBall(Shooter::BallTemplateOf(999));
    d->Balls.emplace_back(other);
    first->SetActive(false);
    d->spawnBall(90);
    world->Frame();
    EXPECT_EQ(d->currentBall.get(), first);
    EXPECT_EQ(d->Balls.size(), 2u);
    d->spawnBall(90);  // the first is still in play: a new one is made
    world->Frame();
    EXPECT_NE(d->currentBall.get(), first);
    EXPECT_NE(d->currentBall.get(), other);
    EXPECT_EQ(d->Balls.size(), 3u);
    EXPECT_EQ(d->currentBall->transform()->parent(), d->SpawnedObjects->transform());
    EXPECT_EQ(d->SpawnedObjects->layer(), 2);
    EXPECT_EQ(CurrentBall()->ballId, 3);
}

// Every approach the dunk table allows, every type, a few seeds: a perfect aim (at the edge of
// perfect, its offset in a seeded direction) always scores and a wild one always misses.
TEST_F(DunkTest, APerfectAimScoresFromEveryApproachAndAWildOneMisses) {
    struct Type {
        int id;
        std::vector<float> angles;  // the ends and middle of each of its ranges
    };
    const std::vector<Type> types = {{201, {60, 90, 120}},       {202, {40, 55, 70, 110, 125, 140}},
                                     {203, {80, 90, 100, 110, 130}}, {204, {30, 45, 60, 120, 135, 150}},
                                     {205, {75, 90, 105}},       {206, {15, 27, 40, 140, 152, 165}}};
    const float perfect = d->aimMeter->PerfectErr();
    for (const Type& t : types)
        for (float angle : t.angles)
            for (unsigned seed : {1u, 2u, 3u}) {
                RandomUtil::Seed(seed);
                const float sign = seed % 2 ? 1.f : -1.f;
                EXPECT_TRUE(PlayDunk(angle, t.id, sign * perfect))
                    << "perfect dunk " << t.id << " from " << angle << " seed " << seed;
                EXPECT_FALSE(PlayDunk(angle, t.id, sign * 0.6f))
                    << "wild dunk " << t.id << " from " << angle << " seed " << seed;
            }
}

// The side replay keeps the figure, its ball and the ring in the portrait picture from the run-up
// to the hang on the rim, for a long and a short run-up from either side.
TEST_F(DunkTest, TheSideReplayKeepsTheFigureTheBallAndTheRingInView) {
    AdaptiveCamera* rig = AdaptiveCamera::instance.get();
    ASSERT_NE(rig, nullptr);
    rig->dunker = d;  // the court's camera looked for a dunker before this one was made
    engine::Camera* cam = rig->thisCamera.get();
    ASSERT_NE(cam, nullptr);
    cam->SetAspect(1080.f / 1920);
    struct Case {
        int id;
        float angle;
    };
    for (Case c : {Case{201, 60}, Case{202, 140}, Case{203, 90}, Case{206, 15}, Case{204, 150}}) {
        ASSERT_TRUE(PlayDunk(c.angle, c.id, 0)) << c.id;
        d->Recap(AdaptiveCamera::CamType::DUNK_SIDE);
        world->Frame();
        d->StartDunk(c.id);
        BasketballPlayer* fig = figure();
        int checked = 0;
        // From the start of the run-up until the figure lands.
        for (int f = 0; f < 60 * 5 && d->ActionState() != Dunker::DunkActionState::CONTACT_END; ++f) {
            world->Frame();
            if (f < 60 || f % 20) continue;  // the replay's motion begins a second in
            ++checked;
            for (auto [what, at] : {std::pair{"feet", fig->playerTrans->position()}, std::pair{"head", fig->lookAt->position()},
                                    std::pair{"ball", d->currentBall->transform()->position()},
                                    std::pair{"ring", ring->transform()->position()}}) {
                const Vector3 v = cam->WorldToViewportPoint(at);
                EXPECT_TRUE(v.z > 0 && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f)
                    << what << " of dunk " << c.id << " from " << c.angle << " frame " << f << " at " << v.x << ", " << v.y;
            }
        }
        EXPECT_GT(checked, 4) << c.id;
        engine::Time::SetTimeScale(1);
        d->EndRecap();
        world->Seconds(1);
    }
}

}  // namespace
}  // namespace game_test

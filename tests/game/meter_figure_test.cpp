// The hold meter against real time, its windows, comments and offsets; the player figure's
// queue, hand-over, hand glue, walk and events.
#include "tests/game/game_fixture.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"

#include "engine/anim/animator.h"

namespace game_test {

// ---------------------------------------------------------------------------------------------
// Hold meter

class HoldMeter : public GameTest {
protected:
    // The template carries both components on one object: the facade answers the questions, and
    // the hold meter keeps the running error that the tests read or set directly.
    void SetUp() override {
        GameTest::SetUp();
        GameObject* obj = engine::Instantiate("Templates/AimMeter_Hold");
        ASSERT_NE(obj, nullptr);
        facade = obj->GetComponent<AimMeter>();
        hold = obj->GetComponent<AimMeterHold>();
        world->Frame();  // its first frame
    }
    // Real seconds until the held error first reaches each level.
    std::vector<double> CrossingTimes(std::vector<float> levels) {
        // Each call starts a new aim, so one test can measure several runs in turn on the same
        // meter.
        hold->OnStartAim({0, 0, 5});
        std::vector<double> out(levels.size(), -1);
        // 120 frames are two seconds at 60 a second, well past the cap at 0.72 s. A level that is
        // not reached keeps its -1. Only the first crossing is stored, counted in frames and not
        // in scaled time: frame 22 gives about 0.367 s.
        for (int f = 1; f <= 120; ++f) {
            world->Frame();
            for (std::size_t i = 0; i < levels.size(); ++i)
                if (out[i] < 0 && hold->error >= levels[i] - 1e-6f) out[i] = f / 60.0;
        }
        return out;
    }
    AimMeter* facade = nullptr;
    AimMeterHold* hold = nullptr;
};

TEST_F(HoldMeter, HeldErrorRisesOnRealTimeWhateverTheTimeScale) {
    // The figure's shot is timed on these: -0.8 at about 0.14 s, 0 at 0.36 s, 1 at 0.72 s
    // (stepped once a frame, the error lags the exact curve by about a frame near 0).
    std::vector<double> normal = CrossingTimes({-0.8f, 0.f, 1.f});
    // The tolerances are one to two frames wide, a frame being about 0.0167 s.
    EXPECT_NEAR(normal[0], 0.14, 0.02);
    EXPECT_NEAR(normal[1], 0.36, 0.03);
    EXPECT_NEAR(normal[2], 0.72, 0.03);
    EXPECT_FLOAT_EQ(hold->error, 1);  // capped
    for (float scale : {0.3f, 0.01f}) {
        engine::Time::SetTimeScale(scale);
        // Exact equality is fair here, since the times are whole frames divided by 60: any
        // difference means that a level was crossed on another frame.
        EXPECT_EQ(CrossingTimes({-0.8f, 0.f, 1.f}), normal) << scale;
    }
}

TEST_F(HoldMeter, PerfectWindowNarrowsWithDistance) {
    struct Case {
        float d, p;
    };
    // The window is 0.05 up to 6 m, then loses 0.003 a metre down to a floor of 0.01. At 10 m that
    // is 0.05 - 4 x 0.003 = 0.038. At 19.34 m the line would give 0.00998, so the floor takes
    // over.
    for (Case c : {Case{2, 0.05f}, Case{5.9f, 0.05f}, Case{6, 0.05f}, Case{10, 0.038f}, Case{15, 0.023f},
                   Case{19.34f, 0.01f}, Case{20, 0.01f}, Case{40, 0.01f}})
        EXPECT_NEAR(AimMeter::PerfectWindow(c.d), c.p, 1e-5) << c.d;
    // The height of 3 must not count: with it the distance would be about 10.44 and the window
    // narrower.
    hold->OnStartAim({0, 3, 10});  // horizontal distance 10
    EXPECT_NEAR(facade->PerfectErr(), 0.038f, 1e-5);
    EXPECT_FLOAT_EQ(hold->diffDist, 10);
}

TEST_F(HoldMeter, CommentsMatchBelowNegativeAndUpToPositiveThresholds) {
    // Thresholds -0.5, -0.25, -0.05, perfect, 0.25, 0.5, 1.
    struct Case {
        float error;
        int idx;
    };
    // A value equal to a negative threshold falls into the next comment, while one equal to a
    // positive threshold still belongs to it: -0.5 gives 1 and not 0, 0.25 gives 4 and not 5. The
    // perfect comment, 3, runs from -0.05 up to and including the window's edge at 0.05.
    for (Case c : {Case{-0.6f, 0}, Case{-0.5f, 1}, Case{-0.3f, 1}, Case{-0.25f, 2}, Case{-0.01f, 3}, Case{0.05f, 3},
                   Case{0.25f, 4}, Case{0.3f, 5}, Case{1.0f, 6}}) {
        // Cleared for each case, or an index logged by an earlier one could satisfy the check.
        world->log().Clear();
        facade->SetError(c.error);
        facade->OnEndAim();
        EXPECT_TRUE(world->log().Contains(fmt::format("AimMeter.OnEndAim idx {0}", c.idx))) << c.error;
    }
}

TEST_F(HoldMeter, OffsetIsSmallInsideThePerfectWindowAndGrowsWithDistanceOutside) {
    // At 8 m the window is 0.05 - 2 x 0.003 = 0.044, so the 0.06 tried below is already outside
    // it.
    hold->OnStartAim({0, 0, 8});
    float P = facade->PerfectErr();
    hold->error = P;  // on the edge: the perfect formula
    // Inside the window the offset is 0.1 x |error| / window x distance / 10: 0.08 on the edge at
    // 8 m, and half of that at half the window.
    EXPECT_NEAR(hold->ErrorOffset().magnitude(), 0.1f * 1 * 0.8f, 1e-5);
    hold->error = -P / 2;
    EXPECT_NEAR(hold->ErrorOffset().magnitude(), 0.1f * 0.5f * 0.8f, 1e-5);
    for (float e : {-0.5f, 0.06f, 1.0f}) {
        hold->error = e;
        Vector3 o = hold->ErrorOffset();
        // Outside, the window no longer matters and the distance counts by its power of 1.2. At 8
        // m that power is about 12.13, so an error of -0.5 gives about 0.85 and the full error of
        // 1 about 1.70.
        EXPECT_NEAR(o.magnitude(), 0.14f * std::abs(e) * std::pow(8.f, 1.2f), 1e-4) << e;
        EXPECT_EQ(o.y, 0);
    }
    EXPECT_FLOAT_EQ(facade->heightFactor(), 1);
}

TEST_F(HoldMeter, ResetAndAFacadeWithoutAMeterAnswerTheirFallbacks) {
    hold->OnStartAim({0, 0, 5});
    // Ten frames, about 0.17 s, bring the error above -0.8, so the -1 after the reset is a real
    // change.
    world->Frames(10);
    facade->ResetStatus();
    EXPECT_FLOAT_EQ(hold->error, -1);
    EXPECT_FLOAT_EQ(hold->diffDist, 2);
    EXPECT_FLOAT_EQ(hold->showTitleCd, 1);
    EXPECT_TRUE(hold->aiming);  // kept
    // With no meter on its object the facade answers an error of 1, the same value at which a held
    // meter is capped.
    auto* bare = GameObject::Create("bare")->AddComponent<AimMeter>();
    EXPECT_FLOAT_EQ(bare->Error(), 1);
    EXPECT_EQ(bare->ErrorOffset().x, 1);
    EXPECT_TRUE(world->log().Contains("AimMeter.Error no implementor"));
}

// ---------------------------------------------------------------------------------------------
// Player figure

class Figure : public GameTest {
protected:
    // The figure is built by hand without the court scene. The tests play the animation's part
    // themselves by calling the figure's Event methods, and the ring at the origin gives it
    // something to face.
    void SetUp() override {
        GameTest::SetUp();
        gc = GameObject::Create("GameController")->AddComponent<GameController>();
        gc->isPlaying = true;
        GameObject* r = GameObject::Create("ring");
        r->SetTag("ring");
        r->transform()->SetPosition({0, 3.05f, 0});
        s = GameObject::Create("Shooter")->AddComponent<Shooter>();
        s->SetRing(r);
        // Any recognisable number will do, but the grab notification test expects this one.
        s->uid = 7;
        fig = GameObject::Create("figure")->AddComponent<BasketballPlayer>();
        fig->shooter = s;
    }
    GameController* gc = nullptr;
    Shooter* s = nullptr;
    BasketballPlayer* fig = nullptr;
};

// No frame runs in this test, so nothing is taken off the queue between the pushes.
TEST_F(Figure, QueueDropsOnlyADuplicateOfItsLastElement) {
    fig->PushState(BPlayerState::Idle);
    fig->PushState(BPlayerState::Idle);
    EXPECT_EQ(fig->stateQueue.size(), 1u);
    fig->PushState(BPlayerState::Walk);
    fig->PushState(BPlayerState::Idle);
    EXPECT_EQ(fig->stateQueue, (std::vector<BPlayerState>{BPlayerState::Idle, BPlayerState::Walk, BPlayerState::Idle}));
}

TEST_F(Figure, EachQueuedStateWaitsForTheAnimationToReportThePreviousOne) {
    fig->PushState(BPlayerState::ReceiveBall);
    fig->PushState(BPlayerState::Walk);
    // The first frame takes ReceiveBall off the queue and makes it the expected state. Walk then
    // stays queued, however many frames pass, until the start of ReceiveBall is reported.
    world->Frame();
    EXPECT_EQ(fig->expectedState, BPlayerState::ReceiveBall);
    EXPECT_FALSE(fig->reachedExpectedState);
    world->Frames(5);
    EXPECT_EQ(fig->stateQueue.size(), 1u);
    fig->EventStateStart(BPlayerState::ReceiveBall);
    world->Frame();  // marks ReceiveBall reached and sends Walk in the same step
    EXPECT_EQ(fig->expectedState, BPlayerState::Walk);
    EXPECT_TRUE(fig->stateQueue.empty());
    fig->EventStateStart(BPlayerState::Walk);
    world->Frame();
    EXPECT_TRUE(fig->reachedExpectedState);
    // The walking speed is checked only once Walk has been reported, not when it was sent.
    EXPECT_FLOAT_EQ(fig->moveSpeed, 1);
}

TEST_F(Figure, ABallHandedOverDuringAShotWaitsHiddenUntilOneFrameEndAfterTheShotEnds) {
    GameObject* ball = GameObject::Create("b");
    // Its x and z are where the figure is expected to stand after the hand-over.
    ball->transform()->SetPosition({3, 1, 0});
    ASSERT_TRUE(fig->StartShootBall());
    // During a shot the ball is only noted as pending and hidden; it becomes the ball in hand when
    // the shot is over.
    fig->SetBallInHand(ball, false);
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_EQ(fig->newBallPending.get(), ball);
    world->Frames(3);
    EXPECT_FALSE(ball->activeSelf());
    fig->EventEndShoot();
    EXPECT_TRUE(fig->shooting);  // until the end of the frame
    world->Frame();
    EXPECT_FALSE(fig->shooting);
    EXPECT_TRUE(ball->activeSelf());
    EXPECT_EQ(fig->ballInHand.get(), ball);
    // Handed over with figure placement: moved under the ball, facing the ring.
    Vector3 p = fig->transform()->position();
    EXPECT_NEAR(p.x, 3, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // The figure's front is its local -x axis. Standing at x = 3 with the ring at the origin, it
    // must look along world -x.
    Vector3 faces = fig->transform()->rotation() * Vector3(-1, 0, 0);
    EXPECT_NEAR(faces.x, -1, 1e-4);
    EXPECT_GE(SoundCount("ballReceives"), 1);
}

TEST_F(Figure, TheBallSitsOnePointThirteenDecimetresOffTheHandPlaneOnTheSideOfJointThree) {
    std::vector<engine::Ref<engine::Transform>> joints;
    // Joints 0 to 2 lie in the plane z = 0, and joint 3, at z = -0.05, only tells on which side of
    // it the ball goes. From joint 0 at (0, 1, 0) the ball is set 0.13 along -z, which gives (0,
    // 1, -0.13).
    for (Vector3 p : {Vector3(0, 1, 0), Vector3(0, 1.1f, 0), Vector3(0.1f, 1, 0), Vector3(0, 1, -0.05f)}) {
        GameObject* j = GameObject::Create("j");  // world joints: the figure turns to the ring
        j->transform()->SetPosition(p);
        joints.emplace_back(j->transform());
    }
    fig->rightHandJoints = joints;
    GameObject* ball = GameObject::Create("b");
    fig->_SetBallInHand(ball, false);
    // The hand is chosen after the ball is given, because a new ball sets the position type back
    // to None.
    fig->SetBallPosType(PlayerBallPosType::RightHand);
    world->Frame();
    Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, -0.13f, 1e-5);
    // The same ball again keeps its hand; another resets it to the marker.
    fig->_SetBallInHand(ball, false);
    EXPECT_EQ(fig->ballPosType, PlayerBallPosType::RightHand);
    fig->_SetBallInHand(GameObject::Create("other"), false);
    EXPECT_EQ(fig->ballPosType, PlayerBallPosType::None);
}

TEST_F(Figure, WalkToLandsExactlyFacingTheGivenDirectionAndCallsBackOnce) {
    int calls = 0;
    // The height of 5 is ignored: the figure lands at y = 0. The x and z are compared exactly
    // below, so the last step has to end on the target itself and not merely near it.
    fig->WalkTo({2, 5, 1}, {0, 0, 1}, [&calls](BasketballPlayer*) { ++calls; });
    // The animation reports Idle, then Walk.
    world->Frame();
    // Walk is sent only after Idle has been reported, so both reports are needed, in this order
    // and with a frame between them.
    fig->EventStateStart(BPlayerState::Idle);
    world->Frame();
    fig->EventStateStart(BPlayerState::Walk);
    ASSERT_TRUE(world->RunUntil([this] { return fig->finishedMove; }, 600));
    Vector3 p = fig->transform()->position();
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 1);
    Vector3 faces = fig->transform()->rotation() * Vector3(-1, 0, 0);
    EXPECT_NEAR(faces.x, 0, 1e-4);
    EXPECT_NEAR(faces.z, 1, 1e-4);
    EXPECT_EQ(calls, 1);
    // Arriving queues Idle, so the figure does not go on walking on the spot.
    EXPECT_EQ(fig->stateQueue.back(), BPlayerState::Idle);
    // The callback is gone for the next walk.
    fig->WalkTo({0, 0, 1});
    world->Frame();
    fig->EventStateStart(BPlayerState::Idle);
    world->Frame();
    fig->EventStateStart(BPlayerState::Walk);
    world->RunUntil([this] { return fig->finishedMove; }, 600);
    EXPECT_EQ(calls, 1);
}

TEST_F(Figure, PickBallGrabCarriesTheThrowersUid) {
    // The starting value differs from the thrower's uid, so a notification that never arrives
    // fails the check.
    int64_t heardUid = -100;
    auto& bus = NotificationCenter::getInstance();
    DelegateNoti handler(fig, "grab", [&heardUid](const GenericDictionary& bag) { heardUid = bag.GetValue<int64_t>("uid"); });
    bus.Register(NotificationCenter::PICK_BALL_GRAB, handler);
    fig->EventPickBallGrab();
    // The bus is shared and the handler writes to a local variable, so it has to be taken off
    // before the test returns.
    bus.UnRegister(NotificationCenter::PICK_BALL_GRAB, handler);
    EXPECT_EQ(heardUid, 7);
}

TEST_F(Figure, DunkReleaseCarriesItsForceFactor) {
    float err = 0, force = 0;
    BasketballPlayer::OnDunkRelease.Add(this, "d", [&](float e, float f) {
        err = e;
        force = f;
    });
    fig->EventDunkRelease(0.5f);
    // The event is static and outlives the test, while the handler refers to its locals. It is
    // removed by the same owner and key it was added with.
    BasketballPlayer::OnDunkRelease.Remove(this, "d");
    EXPECT_FLOAT_EQ(err, 0.5f);
    EXPECT_FLOAT_EQ(force, 6.0f);
}

TEST_F(GameTest, ShotEndStatesPlayFasterForTheCurrentShotId) {
    LoadCourt();
    BasketballPlayer* fig = figure();
    engine::Animator* a = fig->animator();
    // Only the end state whose number matches shoot_id is sped up: with 2 set, shoot_end_2 plays
    // at 1.2 and shoot_end_1 at the normal speed.
    fig->AnimatorSetInteger("shoot_id", 2);
    a->Play("shoot_end_2");
    world->Frame();
    EXPECT_FLOAT_EQ(a->speed, 1.2f);
    a->Play("shoot_end_1");
    world->Frame();
    EXPECT_FLOAT_EQ(a->speed, 1.0f);
    // A shot is refused while the shot state plays (its variant "shoot_2" for "shoot_id" 2, the
    // shot after a rack pick-up), accepted from any other (also shoot_stand).
    for (auto [id, shot] : {std::pair{1, "shoot"}, {2, "shoot_2"}}) {
        fig->AnimatorSetInteger("shoot_id", id);
        // This also leaves the shot state of the previous round, in which a new shot would be
        // refused.
        a->Play("shoot_stand");
        world->Frame();
        EXPECT_TRUE(fig->StartShootBall()) << id;
        // The shot state shows in the animator after this frame, and from then on a second start
        // is refused.
        world->Frame();
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(shot)) << id;
        EXPECT_FLOAT_EQ(a->speed, 1.0f) << id;
        EXPECT_FALSE(fig->StartShootBall()) << id;
    }
}

TEST_F(GameTest, EveryQueueStateOfTheFigureReportsItsStart) {
    LoadCourt();
    BasketballPlayer* fig = figure();
    // Here the court's own animator has to report each start, with no help from the test.
    // Neighbours in the list differ, as the queue would drop a repeat of its last element.
    for (BPlayerState st : {BPlayerState::ReceiveBall, BPlayerState::IdleWithBall_1, BPlayerState::ShootStand,
                            BPlayerState::Walk, BPlayerState::Run_3, BPlayerState::Dribble, BPlayerState::Idle,
                            BPlayerState::FreeThrowStand, BPlayerState::IdleWithBall, BPlayerState::WalkWithBall}) {
        fig->PushState(st);
        // Both conditions are needed: the reached flag can still be true from the state before,
        // until the new one has been sent.
        ASSERT_TRUE(world->RunUntil([&] { return fig->reachedExpectedState && fig->expectedState == st; }, 30))
            << BPlayerStateName(st);
    }
}

}  // namespace game_test

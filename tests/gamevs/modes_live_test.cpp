// The perimeter, three-point and time-attack scenes against the live servers: the perimeter's
// turn cycle with any number of participants, its reports and ends; the timed modes' clock, the
// start delay, the time-up stop and the surrender reports.
#include "tests/gamevs/vs_live_fixture.h"

#include "src/game/adaptive_camera.h"
#include "src/gamevs/ai_agent_perimeter.h"
#include "src/gamevs/controller_vs_3ptr.h"
#include "src/gamevs/controller_vs_3ptr_player.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/controller_vs_perimeter_player.h"
#include "src/gamevs/controller_vs_time_attack.h"
#include "src/gamevs/controller_vs_time_attack_player.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_hud_modes.h"
#include "src/modes/mini_court.h"

#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include "src/common/generic_dictionary.h"
#include "src/game/ball_holder.h"
#include "src/common/notification_center.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <set>

namespace gamevs_test {

// Keeps the server's clock with the manual clock (the servers' own clock stands still in the
// live fixture), so the perimeter's throw windows, which run on the match clock, can run out.
class ServerClockFeed : public engine::Component {
public:
    static inline std::atomic<int64_t> seconds{0};
    void Update() override { seconds = static_cast<int64_t>(engine::Time::unscaledTime()); }
};

class VsModesLive : public VsLive {
protected:
    devserver::Options ServerOptions() override {
        devserver::Options o = VsLive::ServerOptions();
        ServerClockFeed::seconds = 0;
        o.clock = [] { return int64_t{1700000000} + ServerClockFeed::seconds.load(); };
        return o;
    }
    void SetUp() override {
        VsLive::SetUp();
        GameObject* feed = GameObject::Create("ServerClockFeed");
        feed->AddComponent<ServerClockFeed>();
        engine::KeepAcrossLoads(feed);
    }
    void EnterScene(const char* scene, std::vector<VsPlayerData> opponents) {
        session->ResetData();
        for (auto& d : opponents) ASSERT_TRUE(session->AddPlayerData(d));
        ASSERT_TRUE(world.LoadScene(scene));
        match = GameVsController::instance.get();
        ASSERT_NE(match, nullptr);
        Frames(10);  // the modes set up at their first frame, the opponents a frame or two later
    }
    // Opponents that never throw: each of their balls times out.
    std::vector<VsPlayerData> Idle(int n) {
        std::vector<VsPlayerData> out;
        for (int i = 0; i < n; ++i) out.push_back(Opponent(900001 + i, -1));
        return out;
    }
    int Reports(const char* name) { return server.Count(name); }
    VsBattle::InterResultReq LastInter() {
        VsBattle::InterResultReq r;
        for (auto& rec : server.Requests())
            if (rec.name == "VsBattle.InterResult") r.ParseFromString(rec.body);
        return r;
    }
    // Holds a perfect aim for the participant's figure once its ball may be thrown, until the
    // figure has let the ball go (a hold that a brief freeze of the match swallowed is made
    // again). onReady runs when the ball is in hand, before the hold.
    bool Throw(ControllerVsPlayer* p, const std::function<void()>& onReady = {}) {
        BasketballPlayer* f = p->player.get();
        const int32_t thrown = p->numShoot;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!Pump([&] { return f->ballInHand && !f->shooting && f->ballInHand->activeSelf() && match->canShoot(); }, 900))
                return false;
            if (onReady && attempt == 0) onReady();
            injector->TouchDown(0, {540, 900});
            Frames(PerfectHoldFrames());
            injector->TouchUp(0, {540, 900});
            if (Pump([&] { return p->shooter->isBallThrown || p->numShoot > thrown; }, 90)) return true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// Perimeter

class Perimeter : public VsModesLive, public ::testing::WithParamInterface<int> {};

// The turn cycle is as long as the turn order, whatever the scene's playerNum says: alone the
// local player plays every round; with three opponents each of the four gets its turn.
TEST_P(Perimeter, EveryParticipantGetsATurnEachRound) {
    const int opponents = GetParam();
    EnterScene("gameVsPerimeter", Idle(opponents));
    auto* mode = ControllerVsPerimeter::instance.get();
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->playerTurns.size(), static_cast<std::size_t>(opponents + 1));
    EXPECT_EQ(mode->playerNum, 2);
    ASSERT_TRUE(Pump([&] { return mode->currentPlayer.get() != nullptr; }, 300));
    // The game camera follows the thrower on turn.
    GameObject* camera = GameObject::Create("GameCamera");
    camera->AddComponent<engine::Camera>();
    auto* gameCamera = camera->AddComponent<AdaptiveCamera>();
    gameCamera->autoAdapt = false;
    std::set<int64_t> played;
    const int turns = opponents + 1;
    for (int t = 0; t < turns; ++t) {
        if (t > 0) EXPECT_EQ(gameCamera->shooter.get(), mode->currentPlayer->shooter.get()) << t;
        played.insert(mode->currentPlayer->uid);
        EXPECT_EQ(mode->roundIdx, 0) << t;
        EXPECT_EQ(mode->currentPlayerIdx, t);
        // Nobody throws: the 8 s window fails the ball and the turn passes.
        const int32_t round = mode->roundIdx, idx = mode->currentPlayerIdx;
        ASSERT_TRUE(Pump([&] { return mode->currentPlayerIdx != idx || mode->roundIdx != round || match->isGameOver(); },
                         10 * 60)) << Seen();
    }
    EXPECT_EQ(played.size(), static_cast<std::size_t>(turns));
    EXPECT_EQ(mode->roundIdx, 1);
    EXPECT_EQ(mode->currentPlayerIdx, 0);
    EXPECT_FALSE(match->isGameOver());
    EXPECT_EQ(Reports("VsBattle.InterResult"), 0);  // a ball that ends a turn is not reported
}

INSTANTIATE_TEST_SUITE_P(Opponents, Perimeter, ::testing::Values(0, 3));

TEST_F(VsModesLive, APerimeterGoalCarriesTheTurnOnAndIsReportedAMissEndsIt) {
    EnterScene("gameVsPerimeter", Idle(1));
    auto* mode = ControllerVsPerimeter::instance.get();
    ControllerVsPerimeterPlayer* me = mode->playerMe.get();
    ASSERT_TRUE(Pump([&] { return mode->currentPlayer.get() == me; }, 12 * 60)) << Seen();
    EXPECT_EQ(me->BallsCount(), 1);
    EXPECT_TRUE(mode->tipMyTurn->activeSelf());
    EXPECT_EQ(mode->nextPlayerHint->title->text, "Your Turn");
    // The first site at stake 1: 25 x 0.88 - 1 dots.
    EXPECT_EQ(match->localShooter->aimDotsNum, 21);
    ASSERT_TRUE(Throw(me));
    ASSERT_TRUE(Pump([&] { return me->BallSeqIdx() == 1 || mode->currentPlayer.get() != me; }, 300));
    ASSERT_EQ(me->BallSeqIdx(), 1) << "the perfect hold missed";
    EXPECT_EQ(me->score, 1);
    EXPECT_EQ(mode->currentPlayer.get(), me);  // a goal goes on
    ASSERT_TRUE(Pump([&] { return Reports("VsBattle.InterResult") == 1; }, 120));
    const VsBattle::InterResultReq report = LastInter();
    EXPECT_EQ(report.roundsremain(), 37u);  // 36 rounds, counted from 0, plus one
    ASSERT_GE(report.results_size(), 1);
    EXPECT_EQ(report.results(0).score(), 1);
    EXPECT_EQ(report.results(0).remain(), 11);
    EXPECT_EQ(match->localShooter->aimDotsNum, 21);
    // No throw within the window: the ball fails, the last ball goes and the turn passes.
    const int32_t balls = me->BallsCount();
    ASSERT_TRUE(Pump([&] { return mode->currentPlayer.get() != me; }, 9 * 60 + 60)) << Seen();
    EXPECT_EQ(me->BallsCount(), balls - 1);
    EXPECT_EQ(Reports("VsBattle.InterResult"), 1);
    EXPECT_EQ(mode->tipOpTurn->text, "Rival's Turn");
    EXPECT_FALSE(mode->tipMyTurn->activeSelf());
}

// The aim line of each site at stake 1: the scaled dots less the stake, cut; 60 with the bonus.
TEST_F(VsModesLive, ThePerimeterAimLineShortensWithTheSitesAndTheBonusLengthensIt) {
    EnterScene("gameVsPerimeter", Idle(1));
    auto* mode = ControllerVsPerimeter::instance.get();
    ControllerVsPerimeterPlayer* me = mode->playerMe.get();
    const int32_t dots[] = {21, 21, 21, 21, 21, 20, 19, 18, 17, 16, 15, 21};
    for (int32_t i = 0; i < 12; ++i) {
        me->_ballIdx = i;
        me->UpdateAimDotsNum();
        EXPECT_EQ(match->localShooter->aimDotsNum, dots[i]) << i;
    }
    me->bonusAimActive = true;
    me->UpdateAimDotsNum();
    EXPECT_EQ(match->localShooter->aimDotsNum, ControllerVsPerimeterPlayer::LONG_AIM_DOTS);
}

// Three clean goals in a row grow the ring to 1.28 and move it 0.18 m out for one ball; the
// goal at the last site marks it scored on the board and finishes the participant.
TEST_F(VsModesLive, CleanGoalsGrowThePerimeterRingForOneBallAndTheLastGoalFinishes) {
    EnterScene("gameVsPerimeter", Idle(1));
    auto* mode = ControllerVsPerimeter::instance.get();
    ControllerVsPerimeterPlayer* me = mode->playerMe.get();
    ASSERT_TRUE(Pump([&] { return mode->currentPlayer.get() == me; }, 12 * 60)) << Seen();
    engine::Transform* ring = match->localShooter->Ring()->transform();
    const engine::Vector3 origin = ring->localPosition();
    BallResultData clean;
    clean.goal = clean.clear = true;
    for (int i = 0; i < 3; ++i) me->Goal(clean);
    EXPECT_EQ(ring->localScale().x, 1.0f);  // the ring grows half a second of game time later
    ASSERT_TRUE(Pump([&] { return ring->localScale().x > 1; }, 300));
    EXPECT_TRUE(me->bonusRingActive);
    EXPECT_FLOAT_EQ(ring->localScale().x, 1.28f);
    EXPECT_NEAR(ring->localPosition().x, origin.x + 0.18f, 1e-5);
    me->Fail(BallResultData{});  // the one ball with the grown ring
    ASSERT_TRUE(Pump([&] { return ring->localScale().x == 1; }, 300));
    EXPECT_FALSE(me->bonusRingActive);
    EXPECT_EQ(ring->localScale().x, 1.0f);
    EXPECT_NEAR(ring->localPosition().x, origin.x, 1e-5);

    ASSERT_EQ(mode->currentPlayer.get(), me);  // three clean goals left spare balls
    MiniCourt* court = me->board()->court();
    ASSERT_NE(court, nullptr);
    me->_ballIdx = mode->ballSeqNum() - 1;
    court->setCurrentBallIdx(me->_ballIdx, MiniCourtBallStatus::GOAL);  // as the last site's ball arrives
    me->Goal(clean);
    EXPECT_TRUE(me->hasFinished());
    EXPECT_EQ(me->score, 4);
    EXPECT_EQ(court->ball(11)->_status, MiniCourtBallStatus::GOAL);
    EXPECT_EQ(court->_currentBall.get(), court->ball(11));  // no marker past the last site
}

TEST_F(VsModesLive, APerimeterMatchEndsOnceWhenTheLastRoundWraps) {
    EnterScene("gameVsPerimeter", Idle(0));
    auto* mode = ControllerVsPerimeter::instance.get();
    ASSERT_TRUE(Pump([&] { return mode->currentPlayer.get() != nullptr; }, 300));
    mode->roundIdx = mode->maxRound - 1;  // the last round
    ASSERT_TRUE(Pump([&] { return match->isGameOver(); }, 9 * 60 + 60)) << Seen();
    EXPECT_EQ(mode->roundIdx, mode->maxRound);
    ASSERT_TRUE(Pump([&] { return Reports("VsBattle.Result") == 1; }, 120));
    EXPECT_EQ(LastResult().roundsremain(), 0u);
    mode->GameOver();  // once over, the match is not ended again
    Frames(30);
    EXPECT_EQ(Reports("VsBattle.Result"), 1);
}

TEST_F(VsModesLive, APerimeterSurrenderReportsTheRoundsLeft) {
    EnterScene("gameVsPerimeter", Idle(1));
    auto* mode = ControllerVsPerimeter::instance.get();
    ASSERT_TRUE(Pump([&] { return mode->currentPlayer.get() != nullptr; }, 300));
    mode->roundIdx = 2;
    match->ConfirmQuitEarly();
    EXPECT_TRUE(match->isGameOver());
    ASSERT_TRUE(Pump([&] { return match->completed(); }, 600)) << Seen();
    EXPECT_EQ(LastResult().roundsremain(), 35u);
    EXPECT_EQ(devserver::VsPlayer(server, uid).lastWin, -1);
}

// The perimeter agent's emojis, watched through its silence count: a draw that shows an emoji
// sets it to 0, a silent draw adds 5, no draw leaves it.
TEST_F(VsModesLive, ThePerimeterAgentSpeaksWhenAGoalMatters) {
    EnterScene("gameVsPerimeter", Idle(1));
    auto* mode = ControllerVsPerimeter::instance.get();
    ControllerVsPerimeterPlayer* op = mode->getPlayerCtrl(900001);
    ControllerVsPerimeterPlayer* local = mode->playerMe.get();
    auto* agent = op->GetComponent<AIAgentPerimeter>();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(net->EmojiSwitch());
    Frames(10);  // the agent's start, a frame after the opponent's
    ASSERT_EQ(agent->me.get(), op);

    agent->emojiPower = 0;  // never: nothing shows and the count stays
    agent->noEmojiPoint = 10;
    for (int i = 0; i < 20; ++i) agent->aiAgentEventGameBegin();
    EXPECT_EQ(agent->noEmojiPoint, 10);

    agent->emojiPower = 1;
    for (int i = 0; i < 20; ++i) {  // from 30 on the start's silence weighs nothing
        agent->noEmojiPoint = 30;
        agent->aiAgentEventGameBegin();
        EXPECT_EQ(agent->noEmojiPoint, 0) << i;
    }

    op->currentBallsCount = 1;  // not out of balls: no lament
    BallResultData goal;
    goal.goal = true;
    goal.distance = 8;
    agent->noEmojiPoint = 10;
    agent->aiAgentEventShootResult(900001, goal);  // a plain own goal says nothing
    EXPECT_EQ(agent->noEmojiPoint, 10);

    struct Case { int32_t localScore, localSite, opScore; bool speaks; };
    const Case cases[] = {
        {4, 4, 3, false},   // a lead of 1 with 8 sites left
        {11, 11, 10, true}, // a lead with one site left
        {10, 10, 10, false},// level
        {9, 9, 3, true},    // a lead above 5
        {8, 8, 3, false},   // a lead of 5
    };
    for (const Case& k : cases) {
        local->score = k.localScore;
        local->_ballIdx = k.localSite;
        op->score = k.opScore;
        agent->noEmojiPoint = 10;
        agent->aiAgentEventOpponentShootResult(0, goal);
        EXPECT_EQ(agent->noEmojiPoint != 10, k.speaks) << k.localScore << " " << k.opScore;
    }
}

// ---------------------------------------------------------------------------------------------
// Three-point and time attack

struct TimedCase {
    const char* scene;
    float limit;
};
inline void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.scene; }

class Timed : public VsModesLive, public ::testing::WithParamInterface<TimedCase> {
protected:
    ControllerVsTimed* Mode() const {
        if (auto* m = ControllerVs3Ptr::instance.get()) return m;
        return ControllerVsTimeAttack::instance.get();
    }
};

// The clock runs from -0.1 s during the 3 s delay and starts again from 0 with play; the agent
// neither counts down nor throws before (its quickest cool-down is far below 3 s).
TEST_P(Timed, NobodyThrowsBeforePlayStartsAndTheClockThenStartsFromZero) {
    EnterScene(GetParam().scene, {Opponent(900001, 1000)});
    ControllerVsTimed* mode = Mode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->TimeLimit(), GetParam().limit);
    EXPECT_EQ(match->playersCtrls.size(), 2u);
    ASSERT_TRUE(Pump([&] { return mode->timeElapsed > 2.5f; }, 300));
    EXPECT_FALSE(mode->isStarted());
    ControllerVsRackPlayer* op = mode->getPlayerCtrl(900001);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->numShoot, 0);
    ASSERT_TRUE(Pump([&] { return mode->isStarted(); }, 120));
    EXPECT_LT(mode->timeElapsed, 0.2f);
    ASSERT_TRUE(Pump([&] { return op->numShoot > 0; }, 600)) << Seen();
}

// Out of sync with the server the clock stands still (no time runs out during a resync).
TEST_P(Timed, TheClockStandsStillWhileTheMatchIsOutOfSync) {
    EnterScene(GetParam().scene, Idle(1));
    ControllerVsTimed* mode = Mode();
    ASSERT_TRUE(Pump([&] { return mode->isStarted() && mode->timeElapsed > 1; }, 400));
    match->isSync = false;
    const float at = mode->timeElapsed;
    Frames(60);
    EXPECT_EQ(mode->timeElapsed, at);
    match->isSync = true;
    Frames(60);
    EXPECT_NEAR(mode->timeElapsed, at + 1, 0.1f);
}

// Past the limit nobody may throw any more while the match waits for the balls in the air.
TEST_P(Timed, OnceTheTimeIsUpNoThrowIsAllowed) {
    EnterScene(GetParam().scene, Idle(1));
    ControllerVsTimed* mode = Mode();
    ASSERT_TRUE(Pump([&] { return mode->isStarted(); }, 400));
    EXPECT_TRUE(match->canShoot());
    mode->timeElapsed = GetParam().limit - 0.05f;
    ASSERT_TRUE(Pump([&] { return mode->isTimeUp(); }, 30));
    EXPECT_FALSE(match->canShoot());
    EXPECT_TRUE(match->isStateInGame());
    EXPECT_FALSE(match->localShooter->canShoot());
    EXPECT_EQ(mode->SecondsLeftCeil(), 0);
    // Nothing is in the air: the match ends by the grace at the latest.
    ASSERT_TRUE(Pump([&] { return match->isGameOver(); }, 7 * 60)) << Seen();
    ASSERT_TRUE(Pump([&] { return Reports("VsBattle.Result") == 1; }, 120));
    EXPECT_EQ(LastResult().roundsremain(), 0u);
    // A ball still in the air that lands after the end sends no second final report.
    mode->BallComplete(900001, false);
    mode->BallComplete(0, true);
    Frames(30);
    EXPECT_EQ(Reports("VsBattle.Result"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, Timed,
                         ::testing::Values(TimedCase{"gameVs3Ptr", 71}, TimedCase{"gameVsTimeAttack", 90}),
                         [](const auto& info) { return std::string(info.param.limit == 71 ? "ThreePoint" : "TimeAttack"); });

// The three-point racks: the local player on one side of the sites and the opponent on the
// other, order numbers 0 and 1 between them, balls taken only by their own participant's grab,
// the next one 0.1 s after a ball and 1 s after a rack's last.
TEST_F(VsModesLive, ThreePointRacksStandBesideTheSitesAndFeedTheirOwnParticipant) {
    EnterScene("gameVs3Ptr", Idle(1));
    auto* mode = ControllerVs3Ptr::instance.get();
    auto* me = static_cast<ControllerVs3PtrPlayer*>(mode->Local());
    auto* op = static_cast<ControllerVs3PtrPlayer*>(mode->getPlayerCtrl(900001));
    ASSERT_TRUE(me && op);
    EXPECT_NE(me->leftPos, op->leftPos);
    EXPECT_EQ(std::set<int32_t>({me->playerIdx, op->playerIdx}), (std::set<int32_t>{0, 1}));
    const engine::Vector3 ring = match->localShooter->Ring()->transform()->position();
    auto flat = [](engine::Vector3 v) { return engine::Vector3(v.x, 0, v.z); };
    ASSERT_EQ(me->racks.size(), 5u);
    ASSERT_EQ(op->racks.size(), 5u);
    // The two stand on opposite sides of the first site.
    const engine::Vector3 site0 = flat(ring + me->_levelData.positions[0].pos);
    for (auto* p : {me, op})
        EXPECT_NEAR(engine::Vector3::Distance(flat(p->player->transform()->position()), site0), 0.6f, 0.1f);
    EXPECT_LT(engine::Vector3::Dot(flat(me->player->transform()->position()) - site0,
                                   flat(op->player->transform()->position()) - site0), 0);

    ASSERT_TRUE(Pump([&] { return mode->isStarted(); }, 400));
    // A grab heard for another uid hands nobody a ball.
    GenericDictionary stranger;
    stranger.Add("uid", int64_t{31337});
    engine::GameObject* before = match->localShooter->currentBall.get();
    NotificationCenter::getInstance().Notify(NotificationCenter::PICK_BALL_GRAB, stranger);
    EXPECT_EQ(match->localShooter->currentBall.get(), before);
    EXPECT_EQ(me->_idxInSite, 0);

    std::vector<float> afterThrow;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Throw(me, [&] { afterThrow.push_back(me->spawnCdAfterThrow); })) << i << Seen();
    const float want[] = {0.1f, 0.1f, 0.1f, 0.1f, 1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(afterThrow[i], want[i], 0.05f) << i;
    EXPECT_EQ(me->numShoot, 5);
}

// Time-attack points: half the distance for each goal of a streak added up, a miss starts the
// streak again, a clean goal adds 1; the ring grows only when the scene asks for it.
TEST_F(VsModesLive, TimeAttackGoalsScoreAGrowingStreakAndCleanOnesAPointMore) {
    EnterScene("gameVsTimeAttack", Idle(1));
    auto* mode = ControllerVsTimeAttack::instance.get();
    ControllerVsTimeAttackPlayer* me = mode->playerMe.get();
    ASSERT_TRUE(Pump([&] { return mode->isStarted(); }, 400));
    EXPECT_EQ(mode->bonusRingClearCombo, 0);
    auto ball = [](bool clear) {
        BallResultData r;
        r.distance = 6.0f;
        r.clear = clear;
        return r;
    };
    struct Step { bool goal, clear; int32_t points; };
    const Step steps[] = {{true, false, 3}, {true, false, 6}, {false, false, 0}, {true, false, 3},
                          {true, true, 7}, {true, true, 10}, {true, true, 13}};
    for (const Step& k : steps) {
        const int32_t before = me->score;
        if (k.goal) me->Goal(ball(k.clear));
        else me->Fail(ball(false));
        EXPECT_EQ(me->score - before, k.points);
    }
    Frames(40);
    EXPECT_FALSE(me->bonusRingActive);  // three clean goals, but the scene's combo is 0
    // With a combo of 3 the third clean goal grows the ring for one ball.
    mode->bonusRingClearCombo = 3;
    me->Fail(ball(false));
    for (int i = 0; i < 3; ++i) me->Goal(ball(true));
    EXPECT_TRUE(me->bonusRingActive);
    me->Fail(ball(false));
    EXPECT_TRUE(Pump([&] { return !me->bonusRingActive; }, 300));  // half a second of game time
}

// The time-attack counters and boards: the opponents' boards 100 units apart from the top, the
// bar halfway at 0 : 0, the local shot counter from the first throw, the rack gone with the
// money ball, and a leader that only a strictly greater score displaces.
TEST_F(VsModesLive, TimeAttackBoardsCountersRacksAndTheLeader) {
    EnterScene("gameVsTimeAttack", Idle(2));
    auto* mode = ControllerVsTimeAttack::instance.get();
    auto* me = mode->playerMe.get();
    auto* op1 = static_cast<ControllerVsTimeAttackPlayer*>(mode->getPlayerCtrl(900001));
    auto* op2 = static_cast<ControllerVsTimeAttackPlayer*>(mode->getPlayerCtrl(900002));
    ASSERT_TRUE(op1 && op2);
    std::set<float> boardsY;
    for (auto* p : {op1, op2}) {
        const engine::Vector3 at = p->infoUi->transform()->localPosition();
        EXPECT_EQ(at.x, 0);
        boardsY.insert(at.y);
    }
    EXPECT_EQ(boardsY, (std::set<float>{0, -100}));

    ASSERT_TRUE(Pump([&] { return mode->isStarted(); }, 400));
    EXPECT_EQ(mode->maxScorePlayer.get(), me);
    EXPECT_EQ(mode->shotNumMe->text, "0");
    ASSERT_TRUE(Throw(me));
    EXPECT_EQ(me->numShoot, 1);
    EXPECT_EQ(mode->shotNumMe->text, "1");
    ASSERT_NE(me->currentBallRack.get(), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Throw(me)) << i;
    EXPECT_EQ(me->numShoot, 3);
    EXPECT_EQ(me->currentBallRack.get(), nullptr);  // the money ball took the rack with it

    // Whatever the three balls did, a level score changes no leader; only a greater one does.
    ASSERT_TRUE(Pump([&] { return me->numComplete == 3; }, 600)) << Seen();
    me->score = op1->score = op2->score = 0;
    mode->maxScorePlayer = me;
    mode->UpdateLeader();
    EXPECT_EQ(mode->maxScorePlayer.get(), me);
    op1->score = 3;
    mode->UpdateLeader();
    EXPECT_EQ(mode->maxScorePlayer.get(), op1);
    me->score = 3;
    mode->UpdateLeader();
    EXPECT_EQ(mode->maxScorePlayer.get(), op1);

    // 0 : 0 sets the bar halfway.
    me->score = op1->score = op2->score = 0;
    mode->BallComplete(900002, false);
    EXPECT_TRUE(Pump([&] { return std::abs(mode->scoresPk->bar->fillAmount() - 0.5f) < 0.01f; }, 600));
}

// A surrender reports the seconds left rounded up in roundsRemain and cut in every remain.
TEST_F(VsModesLive, ATimedSurrenderReportsTheSecondsLeft) {
    struct Case { const char* scene; float at; uint32_t rounds; int32_t remain; };
    for (const Case& k : {Case{"gameVs3Ptr", 20.3f, 51, 50}, Case{"gameVsTimeAttack", 30.25f, 60, 59}}) {
        const int before = Reports("VsBattle.Result");
        EnterScene(k.scene, Idle(1));
        ControllerVsTimed* mode = ControllerVs3Ptr::instance ? static_cast<ControllerVsTimed*>(ControllerVs3Ptr::instance.get())
                                                             : ControllerVsTimeAttack::instance.get();
        ASSERT_TRUE(Pump([&] { return mode->isStarted(); }, 400));
        mode->timeElapsed = k.at;
        match->ConfirmQuitEarly();
        ASSERT_TRUE(Pump([&] { return Reports("VsBattle.Result") == before + 1; }, 120)) << k.scene;
        const VsBattle::ResultReq r = LastResult();
        EXPECT_EQ(r.roundsremain(), k.rounds) << k.scene;
        ASSERT_EQ(r.results_size(), 2) << k.scene;
        for (const auto& row : r.results()) EXPECT_EQ(row.remain(), k.remain) << k.scene;
        ASSERT_TRUE(Pump([&] { return match->completed(); }, 600)) << Seen();
    }
}

}  // namespace gamevs_test

// The campaign's reverse levels: the reverse thrower takes the round's balls (the site's place,
// the layout ball's template and aim dots), its balls are the round's (thrown, judged, counted),
// the player's drag moves the placed pole, and a timed level's end takes back its waiting ball.
#include "tests/levels/round_fixture.h"

#include "tests/game/reverse_view.h"

#include "src/common/common_util.h"
#include "src/game/adaptive_camera.h"
#include "src/game/basketball_player.h"
#include "src/game/camera_basket.h"
#include "src/game/reverse_shooter.h"

#include "engine/testing/input_injector.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

#include <set>

namespace round_test {
namespace {

using swish::ReverseShooter;

class LevelReverse : public RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        engine::Screen::SetResolution(1080, 1920);
        input = std::make_unique<engine::testing::InputInjector>();
    }
    void TearDown() override {
        input.reset();
        RoundTest::TearDown();
    }
    ReverseShooter* thrower() const { return lc->rShooter.get(); }
    // The waiting ball of the reverse thrower, once it has put one in play.
    Ball* Waiting() {
        Ball* found = nullptr;
        world->RunUntil([&] {
            ReverseShooter* r = thrower();
            if (!r || r->needBall || r->isBallThrown || !r->currentBall || !r->currentBall->activeSelf()) return false;
            found = r->currentBall->GetComponent<Ball>();
            return true;
        }, 200);
        return found;
    }
    // A press and release on the court, no drag: the thrower launches its waiting ball.
    void Release() {
        input->TouchDown(0, {540, 1100});
        world->Frame();
        input->TouchUp(0, {540, 1100});
        world->Frame();
    }
    // Throws the waiting ball and judges it at once.
    Ball* ThrowReverse(bool goal) {
        Ball* ball = Waiting();
        if (!ball) return nullptr;
        Release();
        if (!ball->thrown) return nullptr;
        if (goal) ball->SetGoaled(thrower()->ring.get());
        else ball->SetFailed(nullptr);
        return ball;
    }
    std::unique_ptr<engine::testing::InputInjector> input;
};

TEST_F(LevelReverse, TheReverseThrowerTakesEveryBallOfTheLayoutAtItsSiteWithItsTemplateAndDots) {
    Play(6);  // reverse; site 0 holds balls 1, 2 (2 points), 1 (8 dots), site 1 balls 1, 1, 999
    ASSERT_NE(thrower(), nullptr);
    EXPECT_EQ(gc->rShooter.get(), thrower());
    EXPECT_EQ(lc->shooter, nullptr);
    EXPECT_EQ(gc->shooter, nullptr);
    EXPECT_EQ(lc->dunker, nullptr);
    EXPECT_FALSE(GameObject::Find("Shooter"));  // hidden
    // The placed pole is the one dragged: its post hidden, its ring the thrower's.
    ASSERT_NE(gc->pole, nullptr);
    EXPECT_EQ(thrower()->ring.get(), swish::CommonUtil::getChildByName(gc->pole.get(), "ring", true));
    EXPECT_FALSE(swish::CommonUtil::getChildByName(gc->pole.get(), "pole", true)->activeSelf());

    struct Want {
        int32_t ballIdx, site, dots;
        int32_t scoreAfterGoal;
    };
    const Vector3 site0 = LevelController::SiteWorldPos(lc->_levelData.positions[0]);
    const Vector3 site1 = LevelController::SiteWorldPos(lc->_levelData.positions[1]);
    int32_t goals = 0;
    for (const Want& w : {Want{0, 0, 5, 1}, Want{1, 0, 5, 3}, Want{2, 0, 8, 4}, Want{3, 1, 5, 5}}) {
        SCOPED_TRACE(w.ballIdx);
        Ball* ball = Waiting();
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(lc->_ballIdx, w.ballIdx);
        EXPECT_LT(Vector3::Distance(ball->transform()->position(), w.site == 0 ? site0 : site1), 1e-4f);
        EXPECT_EQ(thrower()->aimDotsNum, w.dots);
        ASSERT_TRUE(lc->_levelBallDatas.count(ball->ballId));
        EXPECT_EQ(lc->_levelBallDatas[ball->ballId].numDots, w.dots);
        Release();
        ASSERT_TRUE(ball->thrown);
        EXPECT_TRUE(lc->_ballThrown);
        EXPECT_EQ(lc->_numBallInAir, 1);
        ball->SetGoaled(thrower()->ring.get());
        ++goals;
        EXPECT_EQ(lc->_goalNum, goals);
        EXPECT_EQ(lc->_baseScore, w.scoreAfterGoal);
        EXPECT_EQ(lc->_numBallInAir, 0);
    }
    // The scene controller counts the reverse balls too: shots, and goals in a row make the combo.
    EXPECT_EQ(gc->numShoot, 4);
    EXPECT_EQ(gc->numGoal, 4);
    EXPECT_EQ(lc->comboScore, 0 + 1 + 2 + 3);
}

TEST_F(LevelReverse, ASceneWithRacksStillHandsTheBallsToTheReverseThrower) {
    LoadLevel(6, /*racks=*/true);
    ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400));
    lc->StartPanelPlay();
    EXPECT_FALSE(lc->isUseBallHolder());
    EXPECT_TRUE(gc->ballHolders.empty());
    Ball* ball = Waiting();
    ASSERT_NE(ball, nullptr);
    EXPECT_LT(Vector3::Distance(ball->transform()->position(), LevelController::SiteWorldPos(lc->_levelData.positions[0])), 1e-4f);
}

TEST_F(LevelReverse, TheDragMovesThePlacedPoleAndMissesEndTheRoundAsOnEveryLevel) {
    Play(6);  // 4 misses allowed
    ASSERT_NE(Waiting(), nullptr);
    GameObject* pole = gc->pole.get();
    input->TouchDown(0, {540, 1100});
    world->Frame();
    input->TouchMove(0, {590, 1080});
    world->Frame();
    EXPECT_LT(Vector3::Distance(pole->transform()->position(), Vector3(1, -0.4f, 0)), 1e-4f);
    input->TouchUp(0, {590, 1080});
    world->Frame();
    ASSERT_TRUE(thrower()->isBallThrown);
    thrower()->currentBall->GetComponent<Ball>()->SetFailed(nullptr);
    for (int i = 1; i < 4; ++i) ASSERT_NE(ThrowReverse(false), nullptr) << i;
    EXPECT_EQ(lc->_currentBallsCount, 0);
    EXPECT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(lc->endLimitType, LevelLimitType::MISS);
}

TEST_F(LevelReverse, ATimedReverseLevelsEndTakesBackTheWaitingBall) {
    Play(6);
    Ball* ball = Waiting();
    ASSERT_NE(ball, nullptr);
    lc->_levelCfg.limits[LevelLimitType::TIME] = 1;
    lc->_currentTimeCd = 0.01f;
    world->Frames(2);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_FALSE(thrower()->isBallThrown);
    EXPECT_EQ(lc->_currentTimeCd, 0);
}

TEST_F(LevelReverse, OnAShootLevelTheReverseThrowerIsOutOfPlayAndATouchLeavesThePole) {
    Play(2);
    EXPECT_EQ(lc->rShooter, nullptr);
    EXPECT_EQ(gc->rShooter, nullptr);
    EXPECT_FALSE(GameObject::Find("ReverseShooter"));
    GameObject* pole = gc->pole.get();
    const Vector3 at = pole->transform()->position();
    input->TouchDown(0, {540, 1100});
    world->Frame();
    input->TouchMove(0, {640, 1300});
    world->Frame();
    input->TouchUp(0, {640, 1300});
    world->Frame();
    EXPECT_EQ(pole->transform()->position(), at);
}

// The level's sites one after another: no figure stands on the court and the shot camera does
// not take over; each ball is framed with its flight and the basket's reach, at the thrower's own
// scale of a pixel (the checked-in drags rely on it), and the basket follows the finger.
TEST_F(LevelReverse, EachSitesBallIsFramedWithItsFlightAndTheBasketsReachWithoutTheFigure) {
    Play(14);  // sites at x = 5, 6.5, 8 and 9.5
    swish::AdaptiveCamera* view = swish::AdaptiveCamera::instance.get();
    engine::Camera* cam = engine::Camera::main();
    GameObject* pole = gc->pole.get();
    ASSERT_TRUE(view && cam && pole && gc->player);
    std::set<int32_t> sites;
    for (int i = 0; i < 12 && sites.size() < 4; ++i) {
        SCOPED_TRACE(i);
        Ball* ball = Waiting();
        ASSERT_NE(ball, nullptr);
        ASSERT_TRUE(world->RunUntil([&] { return !view->NeedResize(); }, 100));
        world->Frames(30);  // the shot camera, were it in charge, would have moved by now
        sites.insert(lc->_siteIdx);
        EXPECT_FALSE(gc->player->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(thrower()->dragPerPixel, ReverseShooter::DragPerPixel);
        swish::testing::ExpectInView(*cam, swish::testing::ReverseViewPoints(*thrower(), pole->transform()->position()));
        if (i == 0)
            swish::testing::ExpectTheRingFollowsTheFinger(*thrower(), *cam, *input, [&] { world->Frame(); }, {540, 1000},
                                                          {-60, -40});
        ASSERT_NE(ThrowReverse(true), nullptr);
    }
    EXPECT_EQ(sites.size(), 4u);
}


// The last ball of a site is the special one. The game camera follows what the reverse thrower
// throws, not the hidden figure's thrower: the chase takes the ball from behind towards the ring
// where the player put it, and the next ball ends it and is framed again.
TEST_F(LevelReverse, ASitesSpecialBallIsChasedToThePlacedRingAndTheNextBallIsFramedAgain) {
    Play(14);  // site 0 holds three balls
    swish::AdaptiveCamera* view = swish::AdaptiveCamera::instance.get();
    engine::Camera* cam = engine::Camera::main();
    GameObject* pole = gc->pole.get();
    ASSERT_TRUE(view && cam && pole);
    for (int i = 0; i < 2; ++i) ASSERT_NE(ThrowReverse(true), nullptr) << i;
    Ball* special = Waiting();
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(view->getCurrentBall(), special->gameObject());
    EXPECT_EQ(view->getRing(), thrower()->ring.get());
    Release();
    ASSERT_TRUE(special->thrown);
    ASSERT_TRUE(special->special);
    const Vector3 ring = thrower()->ring->transform()->position();
    ASSERT_TRUE(world->RunUntil([&] {
        const Vector3 b = special->transform()->position();
        return view->extraMode && b.y > ring.y + 1.5f && Vector3::Distance(cam->transform()->position(), b) < 3.5f;
    }, 120)) << "the camera chases the ball from close behind";
    const Vector3 toRing = cam->WorldToViewportPoint(ring);
    EXPECT_TRUE(toRing.z > 0 && toRing.x > 0 && toRing.x < 1 && toRing.y > 0 && toRing.y < 1)
        << "looking at the ring " << fmt::format("{}", toRing);
    special->SetGoaled(thrower()->ring.get());

    Ball* next = Waiting();
    ASSERT_NE(next, nullptr) << "the next ball comes after the chase";
    EXPECT_FALSE(view->extraMode);
    ASSERT_TRUE(world->RunUntil([&] { return !view->NeedResize(); }, 100));
    EXPECT_FALSE(cam->orthographic);
    swish::testing::ExpectInView(*cam, swish::testing::ReverseViewPoints(*thrower(), pole->transform()->position()));
}

// A reverse ball is watched to its end in the side view of the plane in which the player placed
// the basket, as in the reverse mode: the near-basket view, which would look at the ring from
// behind the near stands, stays shut.
TEST_F(LevelReverse, AFallingReverseBallLeavesTheNearBasketViewShut) {
    Play(14);
    swish::CameraBasket* rig = gc->cameraBasket.get();
    ASSERT_NE(rig, nullptr);
    Ball* ball = Waiting();
    ASSERT_NE(ball, nullptr);
    ASSERT_FALSE(rig->gameObject()->activeSelf());
    Release();
    ASSERT_TRUE(ball->thrown);
    ASSERT_FALSE(ball->special);
    const float ringY = thrower()->ring->transform()->position().y;
    // Falling, under the height at which the view opens for the normal thrower's balls.
    ASSERT_TRUE(world->RunUntil([&] {
        const float y = ball->transform()->position().y;
        return y < ball->maxY - 0.6f && y < ringY + 3.5f;
    }, 300));
    world->Frames(2);
    EXPECT_FALSE(rig->gameObject()->activeSelf());
}

}  // namespace
}  // namespace round_test

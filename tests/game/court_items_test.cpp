// Rack, pole colours and collectables.
#include "tests/game/game_fixture.h"

#include "src/shop/pole_colors_config.h"

#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "engine/view/renderer.h"

namespace game_test {

// Drives the ball rack, the pole's recolouring and the collectable on a loaded court, advancing
// frames by hand, so what each expectation sees depends on how many frames ran before it. The rack
// and collectable fixtures load the court and instantiate a template on it, while the pole test
// works on the pole the scene already holds. Rack tests fill with Init, let frames switch the
// balls on and then take them with YieldBall. Collectable tests report ball contacts by calling
// the trigger handler themselves.
class Rack : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt();
        rackObj = engine::Instantiate("Templates/rack");
        ASSERT_NE(rackObj, nullptr);
        rackObj->transform()->SetPosition({3, 0, 5});
        holder = rackObj->GetComponent<BallHolder>();
        ASSERT_NE(holder, nullptr);
        // The event belongs to the Ball class, not to one ball, so a fail of any ball on the court
        // raises the count.
        Ball::OnFail.Add(this, "rackFail", [this](BallResultData) { ++misses; });
    }
    int ActiveBalls() const {
        int n = 0;
        // A slot can hold an empty reference, so it is tested before the ball is asked whether it
        // is active.
        for (auto& b : holder->balls) n += b && b->activeSelf();
        return n;
    }
    GameObject* rackObj = nullptr;
    BallHolder* holder = nullptr;
    int misses = 0;
};

TEST_F(Rack, FillsSixInARowOnePerFrameAndYieldsFromTheFront) {
    // Seven entries go in and the seventh is dropped; 999 stands at index 5, so it is the last one
    // kept.
    holder->Init({1, 1, 1, 1, 1, 999, 1}, 2, nullptr);
    ASSERT_EQ(holder->balls.size(), 6u);  // at most six
    EXPECT_EQ(holder->balls[5]->name(), "ball_999");
    Vector3 first = holder->ballPositions[0];
    for (int i = 0; i < 6; ++i) {
        GameObject* b = holder->balls[static_cast<std::size_t>(i)].get();
        Vector3 p = b->transform()->position();
        // Checked before any frame runs, so physics has not moved the balls yet; ball 5 is
        // expected 5 * 0.37 = 1.85 behind the first.
        EXPECT_NEAR(p.z, first.z + 0.37f * i, 1e-4) << i;
        EXPECT_EQ(b->transform()->parent(), rackObj->transform());
        EXPECT_EQ(b->layer(), engine::LayerMask::NameToLayer("ball"));
        EXPECT_EQ(b->GetComponent<Ball>()->siteIdx, 2);
        EXPECT_EQ(b->GetComponent<Ball>()->idxInSite, i);
    }
    EXPECT_EQ(ActiveBalls(), 1);
    // Init itself leaves one ball active and each frame adds one, so the sixth appears after five
    // frames.
    for (int f = 2; f <= 6; ++f) {
        world->Frame();
        EXPECT_EQ(ActiveBalls(), f);
    }
    // Settling rack balls raise no miss: the rack is not a floor.
    world->Frames(240);
    EXPECT_EQ(misses, 0);
    for (int i = 0; i < 6; ++i) {
        GameObject* b = holder->YieldBall();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetComponent<Ball>()->idxInSite, i);
    }
    EXPECT_EQ(holder->YieldBall(), nullptr);
    EXPECT_TRUE(world->log().Contains("BallHolder.YieldBall empty rack: no ball"));
}

TEST_F(Rack, AnotherInitRefillsAtTheRacksNewPlaceAndAnOpponentsBallsUseTheirLayer) {
    holder->Init({1, 1, 1}, 0, nullptr);
    world->Frames(3);
    // Init replaces the holder's list, so copies of the references are kept to see afterwards that
    // the old balls are gone.
    std::vector<engine::Ref<GameObject>> old = holder->balls;
    holder->SpawnBallsIfEmpty({1}, 5);  // not empty: nothing changes, not even the site
    EXPECT_EQ(holder->siteIdx, 0);
    EXPECT_EQ(holder->balls.size(), 3u);
    rackObj->transform()->SetPosition({-3, 0, -5});
    GameObject* parent = GameObject::Create("parent");
    holder->Init(42, {1, 1}, 1, parent->transform());
    world->Frame();
    for (auto& o : old) EXPECT_FALSE(o);  // destroyed
    ASSERT_EQ(holder->balls.size(), 2u);
    // The new parent was never moved to the rack, so an x near -3 shows that balls are placed by
    // the rack and not by their parent.
    EXPECT_NEAR(holder->balls[0]->transform()->position().x, -3, 0.05f);
    EXPECT_EQ(holder->balls[0]->transform()->parent(), parent->transform());
    EXPECT_EQ(holder->balls[0]->layer(), engine::LayerMask::NameToLayer("ball_vs_1"));
}

TEST_F(GameTest, PoleColourAppliesAtFrameEndAndTheLaterCallWins) {
    LoadCourt();
    GameObject* poleObj = GameController::instance->pole.get();  // the one the scene's start put on
    ASSERT_NE(poleObj, nullptr);
    auto* pole = poleObj->GetComponent<BasketballPole>();
    auto* colors = poleObj->GetComponent<PoleColorsConfig>();
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(colors, nullptr);
    // A copy of the colour, so later changes to the material cannot alter what is compared.
    engine::Color original = colors->colorMat->color;
    pole->ChangeColor(2);
    pole->ChangeColor(3);
    ASSERT_NE(pole->colorMat, nullptr);
    EXPECT_EQ(pole->colorMat->color, original);  // not before the frame ends
    // Compares the material objects, not their colours: the post has to share the pole's material
    // for a recolouring to show on it.
    EXPECT_EQ(poleObj->transform()->Find("pole/Post")->gameObject()->GetComponent<engine::Renderer>()->sharedMaterial(),
              pole->colorMat);
    world->Frame();
    EXPECT_EQ(pole->colorMat->color, colors->getColor(3));
    pole->ChangeColor(77);  // unknown: the first colour
    world->Frame();
    EXPECT_EQ(pole->colorMat->color, colors->getColor(1));
    EXPECT_EQ(pole->getRing(), ring);
    EXPECT_NE(pole->getNetCloth(), nullptr);
    pole->StartMove(BasketballPole::MoveDirection::UPDOWN);
    EXPECT_FALSE(poleObj->transform()->Find("pole")->gameObject()->activeSelf());  // post and arm go
    EXPECT_FLOAT_EQ(poleObj->GetComponent<engine::Animator>()->speed, 0.3f);
    pole->StopMove();
    EXPECT_TRUE(poleObj->transform()->Find("pole")->gameObject()->activeSelf());
}

class Collectable : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt();
        GameObject* obj = engine::Instantiate("Templates/level_collect_1");
        ASSERT_NE(obj, nullptr);
        obj->transform()->SetPosition({3, 5, -5});
        item = obj->GetComponent<CollectItem>();
        world->Frame();
        // Both balls start without speed about 17 m from the item along x, so the contacts in
        // these tests come from Enter.
        a = Launch({20, 6, 9}, {0, 0, 0});
        b = Launch({21, 6, 9}, {0, 0, 0});
    }
    // Bypasses physics, so a test decides the order of contacts and can repeat one; the ball must
    // have a collider, as it is dereferenced unchecked.
    void Enter(Ball* ball) { item->OnTriggerEnter(*ball->GetComponent<engine::Collider>()); }
    CollectItem* item = nullptr;
    Ball* a = nullptr;
    Ball* b = nullptr;
};

TEST_F(Collectable, TwoBallsHitItAndItIsReleasedOnlyWhenBothMiss) {
    item->isRotating = false;  // a template without spin spins again after the release
    Enter(a);
    Enter(a);  // the same ball twice counts once
    Enter(b);
    EXPECT_EQ(item->hitBalls.size(), 2u);
    EXPECT_EQ(item->itemState, CollectItem::CollectItemState::HIT);
    EXPECT_TRUE(item->isScaling);
    // Three entries but two sounds: the repeated contact is silent as well as uncounted.
    EXPECT_EQ(SoundCount("star"), 2);
    world->Frames(10);  // pulsing
    // One of the two hit balls is still in play, so the item must stay hit and keep pulsing.
    item->CollectFail(a->gameObject());
    EXPECT_EQ(item->itemState, CollectItem::CollectItemState::HIT);
    EXPECT_TRUE(item->isScaling);
    item->CollectFail(b->gameObject());
    EXPECT_EQ(item->itemState, CollectItem::CollectItemState::NORMAL);
    EXPECT_FALSE(item->isScaling);
    EXPECT_TRUE(item->isRotating);
    // Exact equality: the release has to put the starting scale back, wherever the pulse had got
    // to.
    EXPECT_EQ(item->transform()->localScale(), item->initScale);
}

TEST_F(Collectable, BallsWithAResultAndForeignBallsPassWithoutEffect) {
    // The result is set before the contact, since the handler judges the ball's state at the
    // moment it enters.
    a->SetFailed(nullptr);
    Enter(a);
    b->SetGoaled(ring);
    Enter(b);
    EXPECT_TRUE(item->hitBalls.empty());
    EXPECT_EQ(item->itemState, CollectItem::CollectItemState::NORMAL);
    Ball* c = Launch({22, 6, 9}, {0, 0, 0});
    Ball* d = Launch({23, 6, 9}, {0, 0, 0});
    // Balls c and d are both fresh, without a result, so only the owner setting can explain why d
    // is ignored and c is accepted.
    item->ownerBall = c->gameObject();
    Enter(d);
    EXPECT_TRUE(item->hitBalls.empty());
    Enter(c);
    EXPECT_TRUE(item->isInHitBalls(c->gameObject()));
    item->Collect({100, 200, 0});
    EXPECT_TRUE(item->isCollected());
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_TRUE(item->hitBalls.empty());
    GameObject* icon = GameObject::Find("collect_icon_1");
    ASSERT_NE(icon, nullptr);
    world->Seconds(1.5);
    // The icon outlives the hidden item but must be gone 1.5 s after the collection.
    EXPECT_EQ(GameObject::Find("collect_icon_1"), nullptr);
}

}  // namespace game_test

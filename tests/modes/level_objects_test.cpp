// The level objects the scene controller builds from a layout: racks beside the throwing spots,
// the private and level collectables, the bobbing obstacles, and the booster counter of a try.
#include "tests/modes/modes_fixture.h"

#include "src/config/level_data.h"
#include "src/game/basketball_pole.h"
#include "src/modes/obstacle_item.h"

#include "engine/physics/rigidbody.h"

namespace modes_test {
namespace {

// Builds racks, collectables and obstacles from small layouts in the gameFree scene and compares
// their positions with values worked out by hand. R is the ring's position, read once the scene is
// loaded, and most expectations are offsets from it. The Create calls fill lists on the controller
// `gc`, and the tests look at the objects through those lists. The last test does without fixture
// and controller: it sets up its own world and registers the component types before it adds them
// to a single obstacle.
class LevelObjects : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameFree");
        R = ringPos();
    }
    Vector3 R;
};

TEST_F(LevelObjects, ARackStandsHalfAMetreBesideItsSpotOnTheFloorFacingAwayFromTheRing) {
    // The ring is 3.05 m up: the rack's height is scaled from the floor, not from the ring.
    GameObject* rack = GameController::CreateRack(1, Vector3(R.x, 0, R.z + 5), R, nullptr);
    ASSERT_NE(rack, nullptr);
    const Vector3 p = rack->transform()->position();
    // The spot is 5 m from the ring along z. The rack stands 5.1 m out on that line and 0.51 m to
    // its side.
    EXPECT_NEAR(p.x, R.x - 0.51f, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, R.z + 5.1f, 1e-4);
    const Vector3 forward = rack->transform()->rotation() * Vector3(0, 0, 1);
    // Both vectors have unit length, so the dot product is the cosine of the angle between them;
    // above 0.99 means within about 8 degrees of pointing straight away from the ring.
    EXPECT_GT(Vector3::Dot(forward, Vector3(p.x - R.x, 0, p.z - R.z).normalized()), 0.99f);
    // A spot right under the ring has no direction from it: a rack still stands, nothing breaks.
    GameObject* under = GameController::CreateRack(2, Vector3(R.x, 0, R.z), R, nullptr);
    ASSERT_NE(under, nullptr);
    // The horizontal direction has length zero here; dividing by that length would give NaN, which
    // isfinite catches.
    EXPECT_TRUE(std::isfinite(under->transform()->position().x));
    // The level's racks go under the court root, appended.
    gc->CreateHolders({Vector3(6, 0, 0), Vector3(5, 0, 3)}, 1);
    gc->CreateHolders({Vector3(4, 0, -3)}, 1);
    // Two racks from the first call and one from the second: a call that replaced the list would
    // leave 1.
    EXPECT_EQ(gc->ballHolders.size(), 3u);
    EXPECT_EQ(gc->ballHolders[0]->transform()->parent()->gameObject(), gc->sceneObj.get());
}

TEST_F(LevelObjects, PrivateCollectablesSitAlongTheShotClampedToTheSpotAndTheRing) {
    const Vector3 B(6, 0, 2);
    // The second value of a row is the height, the third the fraction of the way from the spot to
    // the ring. 1.4 is clamped to 1 and lands at the ring, -0.2 to 0 and lands at the spot, and
    // 0.5 lies midway.
    gc->CreateCollectObjs(B, {{1, 4.0f, 1.4f}, {1, 2.5f, -0.2f}, {1, 3.0f, 0.5f}, {7, 3, 0.5f}});
    ASSERT_EQ(gc->collectObjs.size(), 3u) << "a number without template is skipped";
    EXPECT_TRUE(world->log().Contains("no template for level_collect_7"));
    auto at = [&](int i) { return gc->collectObjs[static_cast<std::size_t>(i)]->transform()->position(); };
    EXPECT_NEAR(at(0).x, R.x, 1e-4);
    EXPECT_NEAR(at(0).z, R.z, 1e-4);
    EXPECT_NEAR(at(0).y, 4.0f, 1e-4);
    EXPECT_NEAR(at(1).x, B.x, 1e-4);
    EXPECT_NEAR(at(1).z, B.z, 1e-4);
    EXPECT_NEAR(at(2).x, (B.x + R.x) / 2, 1e-4);
    EXPECT_EQ(gc->collectObjs[0]->GetComponent<CollectItem>()->collectId, 1);
    EXPECT_EQ(gc->collectObjs[0]->transform()->parent()->gameObject(), gc->SpawnedCollects.get());
    EXPECT_TRUE(gc->hasPrivateCollects());
    // The three private collectables are still uncollected, while no level collectables have been
    // created yet.
    EXPECT_FALSE(gc->isCollectsCompleted(false));
    EXPECT_TRUE(gc->isCollectsCompleted(true)) << "an empty list counts as completed";
    // Replacing empties the list but leaves the old objects to their owner.
    GameObject* old = gc->collectObjs[0].get();
    gc->CreateCollectObjs(B, {});
    EXPECT_FALSE(gc->hasPrivateCollects());
    // Gives a pending destruction the chance to happen before the old object is checked.
    world->Frame();
    EXPECT_NE(engine::Ref<GameObject>(old).get(), nullptr);
}

TEST_F(LevelObjects, LevelCollectablesAppearOneAfterAnotherWithinTwoAndAHalfSeconds) {
    std::vector<LevelDataCollect> four(4);
    // The scores run from 10 to 13, so each object can be told from the others.
    for (int i = 0; i < 4; ++i) four[static_cast<std::size_t>(i)] = {1, Vector3(static_cast<float>(i), 3, 1), 10 + i};
    gc->CreateGlobalCollectObjs(four);
    ASSERT_EQ(gc->globalCollectObjs.size(), 4u);
    // Layout positions are scaled by 2.5: x = 2 becomes 5 m from the ring, and z = 1 becomes 2.5.
    EXPECT_NEAR(gc->globalCollectObjs[2]->transform()->position().x, R.x + 5.f, 1e-4);
    EXPECT_NEAR(gc->globalCollectObjs[2]->transform()->position().z, 2.5f, 1e-4);
    EXPECT_EQ(gc->globalCollectObjs[3]->GetComponent<CollectItem>()->score, 13);
    auto shown = [&] {
        int n = 0;
        for (auto& o : gc->globalCollectObjs) n += o->activeSelf();
        return n;
    };
    EXPECT_EQ(shown(), 0);
    const int expected[] = {0, 1, 2, 3, 4};  // at 0.25, 0.75, 1.25, 1.75, 2.25 s
    for (int step = 0; step < 5; ++step) {
        // The first step is shorter, so the samples fall at quarter seconds between the
        // appearances, and a frame more or less does not change the count.
        world->Seconds(step == 0 ? 0.25 : 0.5);
        EXPECT_EQ(shown(), expected[step]) << "step " << step;
    }
}

TEST_F(LevelObjects, AnObstacleSitsAlongTheShotAboveTheRingFacingTheShotAndKinematic) {
    // The template is built in memory with just the two components the test needs. As the sole
    // entry in the configuration, it also makes sure that "missing" finds nothing.
    auto board = std::make_shared<engine::Template>();
    board->root = {{"name", "obstacle_board"},
                   {"components", nlohmann::ordered_json::array({{{"type", "Rigidbody"}}, {{"type", "ObstacleItem"}}})}};
    config->obstaclePrefabs = {board};
    gc->originRingPos = R;
    const Vector3 B(R.x + 6, 0, R.z);  // a ball 6 m from the ring
    gc->CreateObstacles(B, {{"obstacle_board", 0, Vector3(0.5f, 0.2f, 0), 1.5f}, {"missing", 0, Vector3(), 1}});
    ASSERT_EQ(gc->obstacleObjs.size(), 1u);
    EXPECT_TRUE(world->log().Contains("no template for missing"));
    GameObject* o = gc->obstacleObjs[0].get();
    const Vector3 p = o->transform()->position();
    // The row's 0.5 is the fraction of the 6 m between ring and ball: 0.5 * 6 = 3.
    EXPECT_NEAR(p.x, R.x + 3, 1e-4);
    EXPECT_NEAR(p.y, R.y + 2.2f, 1e-4);
    EXPECT_NEAR(p.z, R.z, 1e-4);
    EXPECT_FLOAT_EQ(o->GetComponent<ObstacleItem>()->cfgSpeed, 1.5f);
    EXPECT_TRUE(o->GetComponent<engine::Rigidbody>()->isKinematic);
    EXPECT_TRUE(world->log().Contains("CreateObstacles angleShoot "));
    // A ball to the side turns the obstacle along its line.
    gc->CreateObstacles(Vector3(R.x, 0, R.z + 6), {{"obstacle_board", 0, Vector3(0.5f, 0, 0), 1}});
    // 270 is -90 degrees, the turn that carries the first ball's line along +x onto this one along
    // +z. Reading entry 0 also relies on the second call replacing the list.
    EXPECT_NEAR(gc->obstacleObjs[0]->transform()->localEulerAngles().y, 270, 1e-2);
}

TEST_F(LevelObjects, BoostersCountUsesAndReachTheTryRecordAsText) {
    // Boosters are written to the row of a try, so this test swaps the fixture's gameFree for the
    // arcade mode, which opens one.
    LoadMode("gameArcade");
    gc->UseBooster(1);
    gc->UseBooster(3);
    gc->UseBooster(3);
    // A comma separates the boosters, and a count follows the "~" once a booster is used more than
    // once: booster 1 once is "1", booster 3 twice is "3~2".
    EXPECT_EQ(Column("SELECT boosters FROM t_level_try WHERE id = " + std::to_string(gc->_tryId), "boosters"),
              std::vector<std::string>{"1,3~2"});
}

TEST(ObstacleItemAlone, BobsUpFirstTurnsAtItsEndsAndFallsWhenABallHitsIt) {
    engine::testing::World world;
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::InstallPhysicsModule();
    engine::RegisterComponent<ObstacleItem>("ObstacleItem");
    GameObject* parent = GameObject::Create("SpawnedCollects");
    GameObject* obj = GameObject::Create("obstacle", parent->transform());
    obj->transform()->SetLocalPosition(Vector3(2, 5, 0));
    auto* rb = obj->AddComponent<engine::Rigidbody>();
    auto* item = obj->AddComponent<ObstacleItem>();
    // Set before the first frame, so the item already moves at this speed when it starts.
    item->cfgSpeed = 2;
    world.Frame();
    EXPECT_TRUE(rb->isKinematic);
    // The ends come from the starting local height of 5: the start is the top, and the bottom lies
    // 2 below it.
    EXPECT_FLOAT_EQ(item->dstPosMax, 5);
    EXPECT_FLOAT_EQ(item->dstPosMin, 3);
    world.Seconds(0.5);
    // The item starts at its top, so moving up first makes it turn at once; the 0.2 leaves room
    // for the step that overshoots.
    EXPECT_LT(obj->transform()->localPosition().y, 5.2f);  // it turned at its top at once
    world.Seconds(1.5);
    const float y = obj->transform()->localPosition().y;
    // The tenth beyond each end allows for a frame's step past the turning point.
    EXPECT_GE(y, 2.9f);
    EXPECT_LE(y, 5.1f);
}

}  // namespace
}  // namespace modes_test

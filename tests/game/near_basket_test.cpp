// The near-basket rig of the court: which of its three cameras shows, where the rig stands, when
// the backboard is hidden, and which ball may close it.
#include "tests/game/camera_fixture.h"

#include "engine/scene/layers.h"

#include <cmath>

namespace game_test {
namespace {

using S = ShootCamPosType;
constexpr float kDeg = engine::Mathf::Deg2Rad;

class NearBasket : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        LoadCourt();
        rig = GameController::instance->cameraBasket.get();  // found and hidden by the scene controller
        ASSERT_NE(rig, nullptr);
    }
    bool BoardShown(GameObject* camObj) const {
        const uint32_t board = 1u << engine::LayerMask::NameToLayer("board");
        return (camObj->GetComponent<engine::Camera>()->cullingMask & board) != 0;
    }
    GameObject* Shown() const {
        for (GameObject* o : {rig->cameraLeft.get(), rig->cameraMiddle.get(), rig->cameraRight.get()})
            if (o->activeSelf()) return o;
        return nullptr;
    }
    CameraBasket* rig = nullptr;
};

TEST_F(NearBasket, EachPositionShowsItsSideCameraTurnedFromTheLineAndHidesTheBoardFromOneSide) {
    // The ring straight along +z from the ball, both at the rim's height, 4 m apart.
    const Vector3 ball = ringPos() + Vector3(0, 0, -4);
    struct Case {
        S pos;
        const char* camera;
        float yaw;
        bool board;
        float height;  // above the rim: offsetMiddleY for MIDDLE, else offsetY + 0.2 x 2
    };
    const float side = rig->offsetY + 0.4f, middle = rig->offsetMiddleY;
    const Case cases[] = {
        {S::LEFT, "cameraLeft", 76, false, side},           {S::RIGHT, "cameraRight", 284, true, side},
        {S::MIDDLE, "cameraMiddle", 76, false, middle},     {S::MIDDLE_HIGH, "cameraMiddle", 76, false, side},
        {S::RIGHT_LOW, "cameraRight", 76, false, side},     {S::RIGHT_HIGH, "cameraRight", 76, false, side},
        {S::LEFT_LOW, "cameraLeft", 76, false, side},       {S::BOARD, "cameraMiddle", 76, false, side},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pos));
        ASSERT_TRUE(rig->AdaptNearBasket(ball, c.pos));
        GameObject* shown = Shown();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->name(), c.camera);
        EXPECT_EQ(BoardShown(shown), c.board);
        const Vector3 e = rig->transform()->eulerAngles();
        EXPECT_NEAR(e.y, c.yaw, 1e-2f);
        EXPECT_NEAR(e.x, 5, 1e-2f) << "5 degrees down";
        EXPECT_NEAR(rig->transform()->position().y, ringPos().y + c.height, 1e-4f);
    }
}

TEST_F(NearBasket, TheRigStandsFurtherBackTheFurtherTheBall) {
    struct Case {
        float apart, dist;
    };
    for (Case c : {Case{4, 12}, Case{1, 6}, Case{20, 34.01025f}}) {
        SCOPED_TRACE(c.apart);
        const Vector3 ball = ringPos() + Vector3(0, 0, -c.apart);
        rig->AdaptNearBasket(ball, S::LEFT);
        // The centre: 0.55 of the way from 1 m beyond the ring to 1 m beyond the ball.
        const Vector3 centre = ringPos() + Vector3(0, 0, 1 - 0.55f * (c.apart + 2));
        const Vector3 back = Flat(centre - rig->transform()->position());
        EXPECT_NEAR(back.magnitude(), c.dist, 1e-3f);
        EXPECT_NEAR(Vector3::Angle(back, Vector3(std::sin(76 * kDeg), 0, std::cos(76 * kDeg))), 0, 0.01f)
            << "behind the centre along the view";
        EXPECT_TRUE(world->log().Contains("CameraBasket halfMaxLen"));
    }
}

TEST_F(NearBasket, AnOlderBallsResultLeavesANewerBallsViewOpen) {
    Vector3 b(5, 2.5f, 0);
    Ball* older = Launch(b, SolvedVelocity(b, ringPos()));
    Ball* newer = Launch(b + Vector3(0, 0, 1), SolvedVelocity(b + Vector3(0, 0, 1), ringPos()));
    older->SetGoaled(ring);
    // The newer ball opened the view since.
    rig->gameObject()->SetActive(true);
    rig->ball = newer->gameObject();
    world->Seconds(1.2);
    EXPECT_TRUE(rig->gameObject()->activeSelf());
    newer->SetFailed(nullptr);
    world->Seconds(0.6);
    EXPECT_FALSE(rig->gameObject()->activeSelf()) << "closed half a second after its own ball missed";
}

TEST_F(NearBasket, WithoutAThrowerTheSceneRingIsShownAndWithoutAnyTheViewStaysClosed) {
    GameController* gc = GameController::instance.get();
    gc->shooter = nullptr;
    rig->shooter = nullptr;
    engine::DestroyImmediate(GameObject::Find("Shooter"));
    world->Frames(1);
    Vector3 b(5, 2.5f, 0);
    Ball* ball = Launch(b, SolvedVelocity(b, ringPos()));
    rig->gameObject()->SetActive(false);
    ASSERT_TRUE(world->RunUntil([&] { return rig->gameObject()->activeSelf(); }, 200)) << "opened for MIDDLE";
    EXPECT_TRUE(rig->cameraMiddle->activeSelf());
    EXPECT_EQ(rig->ball.get(), ball->gameObject());

    // A court without any ring: the rig says so once and stays shut.
    GameObject* bare = GameObject::Create("bareRig");
    auto* lonely = bare->AddComponent<CameraBasket>();
    engine::DestroyImmediate(ring->transform()->root()->gameObject());
    EXPECT_FALSE(lonely->AdaptNearBasket(b, S::LEFT));
    EXPECT_FALSE(lonely->AdaptNearBasket(b, S::LEFT));
    EXPECT_EQ(world->log().Count("CameraBasket.AdaptNearBasket no ring to show"), 1);
}

}  // namespace
}  // namespace game_test

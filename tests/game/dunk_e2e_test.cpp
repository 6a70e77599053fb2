// End to end in the dunk court, headless, driven by the checked-in dunk script: the stand-in
// dunk mode plays a pressed dunk through the moving ring, its three replays and the end of the
// replays, then a dunk without a press, which fails its aim and still finishes.
#include "game_fixture.h"

#include "src/game/dunker.h"
#include "src/game/seams/dunk_stand_in.h"

#include "engine/input/input_script.h"

namespace game_test {
namespace {

using DunkEndToEnd = GameTest;  // its fixture clears the dunker's class-wide events

TEST_F(DunkEndToEnd, APressedDunkScoresReplaysUnderThreeCamerasAndAnUnpressedOneFailsItsAim) {
    ASSERT_TRUE(world->LoadScene("gameDunk"));
    EXPECT_EQ(GameObject::Find("Shooter"), nullptr);
    engine::InstallInputScript(engine::LoadInputScript(std::string(SWISH_ROOT_DIR) + "/tests/game/gameDunk_dunks.input"));
    Dunker* d = Dunker::instance.get();
    ASSERT_NE(d, nullptr);
    struct Finish {
        bool recap, goal;
        AdaptiveCamera::CamType cam;
        Dunker::DunkActionState phase;
    };
    std::vector<Finish> finishes;
    int fails = 0, ends = 0;
    float lowestRing = 10;
    Dunker::_OnDunkFinish.Add(this, "finish", [&] {
        finishes.push_back({d->IsRecap(), d->IsGoal(), AdaptiveCamera::instance->GetCamType(), d->ActionState()});
    });
    Dunker::_OnFailAim.Add(this, "fail", [&] { ++fails; });
    GameObject* ringObj = d->ring.get();
    const float ringY = ringObj->transform()->position().y;
    for (int i = 0; i < 2400 && finishes.size() < 5; ++i) {
        world->Frame();
        lowestRing = std::min(lowestRing, ringObj->transform()->position().y);
        if (d->State() == Dunker::DunkState::END && ends == 0) ++ends;
    }
    world->Frame();
    ASSERT_EQ(finishes.size(), 5u);
    EXPECT_FALSE(finishes[0].recap);
    EXPECT_TRUE(finishes[0].goal);
    EXPECT_EQ(finishes[0].phase, Dunker::DunkActionState::FINISH);
    const AdaptiveCamera::CamType cams[] = {AdaptiveCamera::CamType::DUNK_SIDE, AdaptiveCamera::CamType::DUNK_BEHIND,
                                            AdaptiveCamera::CamType::DUNK_UNDER_BOARD};
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(finishes[1 + r].recap) << r;
        EXPECT_TRUE(finishes[1 + r].goal) << r;  // the played dunk's result stands
        EXPECT_EQ(finishes[1 + r].cam, cams[r]) << r;
    }
    EXPECT_EQ(ends, 1);
    // The hanging figure pulled the ring down, and it came back up.
    EXPECT_LT(lowestRing, ringY - 0.1f);
    EXPECT_NEAR(ringObj->transform()->position().y, ringY, 0.02f);
    // The next dunk had no press: its window ran out, and it still finished.
    EXPECT_FALSE(finishes[4].recap);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(GameObject::Find("GameController")->GetComponent<DunkStandIn>()->dunks, 2);
    EXPECT_EQ(GameController::instance->numShoot, 2);
}

}  // namespace
}  // namespace game_test

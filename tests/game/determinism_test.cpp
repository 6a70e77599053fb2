// The same court scene driven by the same input script gives bit-identical positions: physics,
// the figure's animation and the thrower carry no hidden state between runs.
#include "game_fixture.h"

#include "engine/input/input_script.h"
#include "engine/physics/rigidbody.h"

#include <cstring>

namespace game_test {
namespace {

class Determinism : public GameTest {
protected:
    // Loads the court with its free-throw mode, plays the throw script for `frames` frames and
    // hashes the position and rotation bits of every rigid body, in creation order.
    uint64_t Run(int frames) {
        LoadCourt(/*withMode=*/true);
        goals = 0;
        Ball::OnGoal.Add(this, "count", [this](BallResultData) { ++goals; });
        engine::InstallInputScript(engine::LoadInputScript(std::string(SWISH_ROOT_DIR) + "/tests/game/gameFree_throws.input"));
        world->Frames(frames);
        uint64_t hash = 1469598103934665603ull;  // FNV-1a over the raw float bits
        auto mix = [&hash](float f) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
        };
        for (auto* rb : engine::FindObjectsOfType<engine::Rigidbody>(true)) {
            Vector3 p = rb->transform()->position();
            engine::Quaternion q = rb->transform()->rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
        }
        return hash;
    }
    int goals = 0;
};

TEST_F(Determinism, SameSceneAndInputScriptGiveBitIdenticalPositionsAfter600Frames) {
    uint64_t first = Run(600);
    EXPECT_GE(goals, 2) << "the script's throws did not play";
    // A second, fresh run of the same scene and script.
    TearDown();
    SetUp();
    uint64_t second = Run(600);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace game_test

// A seed replays a run: the court scene with every module of the app, a throw script and a
// seeded generator gives the same judged throws and the same bodies every time, and another
// seed a different run (the aim error's direction is drawn for every throw). The free-throw mode
// plays with its help hidden; each miss is revived at once so the script's throws go on.
#include "app/engine_setup.h"
#include "src/common/random_util.h"
#include "src/game/ball.h"
#include "src/modes/controller_free.h"

#include "engine/core/component.h"
#include "engine/input/input_script.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/player_prefs.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using swish::Ball;
using swish::BallResultData;

// Eight throws held for 15 to 31 frames (23 ends the hold meter's aim closest to 0): the
// longer and shorter holds miss by an error whose direction is random.
std::string ThrowScript() {
    const int holds[] = {23, 17, 29, 20, 26, 15, 31, 21};
    std::string text;
    int frame = 60;
    for (int hold : holds) {
        text += "frame " + std::to_string(frame) + " touch down 0 540 700\n";
        text += "frame " + std::to_string(frame + hold) + " touch up 0 540 700\n";
        frame += 180;
    }
    return text;
}

struct CourtRun {
    std::vector<std::string> judged;  // one entry per decided throw
    uint64_t bodies = 0;              // FNV-1a of every body's position and rotation bits
    bool operator==(const CourtRun&) const = default;
};

std::string Judged(const char* what, const BallResultData& d) {
    return std::string(what) + (d.clear ? " clear" : "") + (d.floored ? " floored" : "") + " h=" +
           std::to_string(d.maxHeight);
}

CourtRun PlayCourt(uint32_t seed) {
    engine::testing::World world;
    swish_app::RegisterAllTypes();
    swish_app::InstallAllModules();
    swish::RandomUtil::Seed(seed);
    CourtRun run;
    int owner = 0;
    Ball::OnGoal.Add(&owner, "replay", [&](BallResultData d) { run.judged.push_back(Judged("goal", d)); });
    bool missed = false;
    Ball::OnFail.Add(&owner, "replay", [&](BallResultData d) {
        run.judged.push_back(Judged("fail", d));
        missed = true;
    });
    engine::PlayerPrefs::SetInt("freeHideHelp", 1);
    EXPECT_TRUE(world.LoadScene("gameFree"));
    auto* mode = engine::FindObjectOfType<swish::ControllerFree>();
    EXPECT_NE(mode, nullptr);
    engine::InstallInputScript(engine::ParseInputScript(ThrowScript(), "court throws"));
    for (int f = 0; f < 60 + 8 * 180; ++f) {
        world.Frame();
        if (missed && mode) mode->DoRevive();
        missed = false;
    }
    Ball::OnGoal.Remove(&owner, "replay");
    Ball::OnFail.Remove(&owner, "replay");

    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    for (auto* rb : engine::FindObjectsOfType<engine::Rigidbody>(true)) {
        engine::Vector3 p = rb->transform()->position();
        engine::Quaternion q = rb->transform()->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    run.bodies = hash;
    return run;
}

TEST(SeedReplay, OneSeedReplaysTheCourtRunAndAnotherSeedPlaysAnother) {
    const CourtRun first = PlayCourt(7);
    ASSERT_GE(first.judged.size(), 4u) << "the script's throws were not judged";
    const CourtRun again = PlayCourt(7);
    EXPECT_EQ(again.judged, first.judged);
    EXPECT_EQ(again.bodies, first.bodies);

    const CourtRun other = PlayCourt(8);
    EXPECT_NE(other, first);
}

}  // namespace

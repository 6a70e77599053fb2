// LevelController: the racks of a layout's sites and the test for the last ball of the last
// site, shared by the campaign round and the three-point contest.
#include "src/levels/level_controller.h"

#include "src/config/level_data.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

// Works from the given positions and the scene controller's instance alone, with no state of the
// round. Each rack stands 2 units along x from its site, on the floor.
void LevelController::CreateRacks(const std::vector<LevelDataPos>& positions) {
    GameController* gc = GameController::instance.get();
    if (!gc) {
        engine::Log::Warn("LevelController.CreateRacks: no scene controller; no rack built");
        return;
    }
    std::vector<engine::Vector3> rackPositions;
    for (const LevelDataPos& site : positions) {
        rackPositions.emplace_back(site.pos.x + 2, 0, site.pos.z);
        gc->ballsNumPerRack = static_cast<int32_t>(site.balls.size());
    }
    // Racks may exist already, so the new ones are found from the old size on: with 2 before, site
    // 0 gets holder 2. The loop also stops at the end of the list if fewer were created.
    const std::size_t first = gc->ballHolders.size();
    gc->CreateHolders(rackPositions, 1);
    for (std::size_t i = 0; i < positions.size() && first + i < gc->ballHolders.size(); ++i) {
        engine::GameObject* obj = gc->ballHolders[first + i].get();
        BallHolder* rack = obj ? obj->GetComponent<BallHolder>() : nullptr;
        if (!rack) continue;
        std::vector<int32_t> ids;
        for (const LevelDataBall& b : positions[i].balls) ids.push_back(b.ballId);
        rack->Init(ids, static_cast<int32_t>(i), nullptr);
    }
}

bool LevelController::RunOutOfBalls(engine::GameObject* ball, const std::vector<LevelDataPos>& positions) {
    const Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    if (!b || positions.empty()) return false;
    const auto n = static_cast<int32_t>(positions.size());
    // Folds a site number that runs on over laps, or is negative, into the layout: with 5 sites, 7
    // gives 2 and -1 gives 4.
    const int32_t site = ((b->siteIdx % n) + n) % n;
    const auto count = static_cast<int32_t>(positions[static_cast<std::size_t>(site)].balls.size());
    // With five sites of three balls, site 4 and index 2 pass; index 1 fails the first test and
    // site 3 the second.
    return b->idxInSite + 1 >= count && b->siteIdx + 1 >= n;
}

}  // namespace swish

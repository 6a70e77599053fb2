#pragma once
// LevelController: the campaign scene's round controller. For now only the live instance, the
// level being played (read by the level rank panel) and the two rack helpers the three-point
// contest shares with it; the campaign issue builds the rest.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

struct LevelDataPos;

class LevelController : public engine::Component {
public:
    // The live campaign scene controller; null outside the campaign scene.
    static inline engine::Ref<LevelController> instance;

    int32_t _level = 0;  // the campaign level number being played

    // One rack per site at (x + 2, 0, z) of the site (GameController::CreateHolders, appended to
    // its ballHolders), each filled with its site's balls in order (at most 6 shown), stamped
    // with the site's index; ballsNumPerRack ends as the last site's count.
    static void CreateRacks(const std::vector<LevelDataPos>& positions);
    // The ball is the last of the last site: its idxInSite + 1 reaches the count of site
    // siteIdx (modulo the site count) and siteIdx + 1 reaches the site count. False for no ball
    // or no site.
    static bool RunOutOfBalls(engine::GameObject* ball, const std::vector<LevelDataPos>& positions);

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    static void Reflect(engine::ClassBuilder<LevelController>& c) {
        c.base<engine::Component>()
            .staticField("instance", &LevelController::instance)
            .field("_level", &LevelController::_level);
    }
};

}  // namespace swish

#pragma once
// BallHolder: a ball rack beside a shooting site. Filled with a list of ball ids, it makes the
// balls in a straight row from its first mark towards its second (0.37 m apart), lets them
// settle one per frame, and hands them out from the front (YieldBall) when the figure grabs one.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace swish {

class BallHolder : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> ballsMark;  // marks on the rack model; the first two fix the row
    std::vector<engine::Vector3> ballPositions;              // world positions of the marks at Init
    engine::Ref<engine::Transform> spawnedParent;
    float ballDiameter = 0.37f;  // spacing along the row, metres
    int32_t maxBallNum = 6;
    int32_t siteIdx = 0;
    std::vector<engine::Ref<engine::GameObject>> balls;  // index 0 is handed out next
    int64_t uid = 0;  // owner; 0 for the local player

    void Init(const std::vector<int32_t>& ballIds, int32_t stIdx, engine::Transform* ballsParent);
    void Init(int64_t ownerUid, const std::vector<int32_t>& ballIds, int32_t stIdx, engine::Transform* ballsParent);
    void SpawnBallsIfEmpty(const std::vector<int32_t>& ballIds, int32_t stIdx);
    // The front ball, removed from the rack; none (and a warning) when the rack is empty.
    engine::GameObject* YieldBall();

    static void Reflect(engine::ClassBuilder<BallHolder>& c);

private:
    engine::Routine SpawnBalls(std::vector<int32_t> ballIds);
};

}  // namespace swish

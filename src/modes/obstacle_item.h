#pragma once
// ObstacleItem: an obstacle of a level layout that bobs in the flight path and falls when a ball
// hits it. It starts kinematic and moves between its start height and 2 m below it (relative to
// SpawnedCollects), starting upward; a ball's hit turns gravity on and the body dynamic (the
// bobbing still adds each frame) until the obstacle hides below 1 m. Main thread only.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace swish {

class ObstacleItem : public engine::Component {
public:
    enum class ObstacleItemState : int32_t { NORMAL = 0, HIT = 1 };

    engine::Ref<engine::GameObject> ownerBall;  // not used by the game
    std::vector<engine::Ref<engine::GameObject>> hitBalls;  // nothing adds to it
    ObstacleItemState itemState = ObstacleItemState::NORMAL;  // nothing changes it
    bool isAnimated = false;  // not used by the game
    float cfgSpeed = 0;       // bobbing speed, m/s, from the layout
    engine::Vector3 speed;    // current bobbing velocity, m/s
    float dstPosMin = 0, dstPosMax = 0;  // lowest and highest height of the bobbing, m

    void setRotationY(float y);  // local rotation of y degrees about the vertical
    void Reset();                // kinematic again
    bool isInHitBalls(engine::GameObject* b) const;
    ObstacleItemState getItemState() const { return itemState; }

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    static void Reflect(engine::ClassBuilder<ObstacleItem>& c);

private:
    engine::Rigidbody* Body() const;
    float LocalHeight() const;
};

}  // namespace swish

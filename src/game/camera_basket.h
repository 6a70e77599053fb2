#pragma once
// CameraBasket: the near-basket camera rig of the single-player game scenes (the scene object
// "CameraBasket"). While a thrown ball drops towards the ring, the ball opens the rig: it is placed
// once, beside the ring and behind the line from ball to ring, and one of its three camera
// objects (left, middle, right side, by the shooting-camera position) draws over the main camera.
// The ball's result timer, or the next throw, hides it again (src/game/ball.cpp). The rig has no
// per-frame behaviour.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace swish {

class Shooter;

class CameraBasket : public engine::Component {
public:
    engine::Ref<Shooter> shooter;          // whose ring is framed; looked up as "Shooter"
    engine::Ref<engine::GameObject> ball;  // the ball the view shows (property Ball)
    // The camera objects, each with a camera; one is active while the rig shows.
    engine::Ref<engine::GameObject> cameraRight, cameraMiddle, cameraLeft;
    float offsetY = 0;        // metres: height offset of every position but MIDDLE (+ 0.2 x half distance)
    float offsetMiddleY = 0;  // metres: height offset for MIDDLE

    engine::GameObject* Ball() const { return ball.get(); }
    void SetBall(engine::GameObject* b) { ball = b; }
    void InitShooter();
    // The thrower's ring, else the first object tagged "ring"; none without either.
    engine::GameObject* getRing() const;
    // Chooses the camera object for the position and places the rig for a ball at ballPos.
    // False (logged once) when there is no ring to show: the rig stays closed.
    bool AdaptNearBasket(const engine::Vector3& ballPos, ShootCamPosType shootCamPos);

    void Awake() override { InitShooter(); }
    static void Reflect(engine::ClassBuilder<CameraBasket>& c);

private:
    bool warnedNoRing_ = false;
};

}  // namespace swish

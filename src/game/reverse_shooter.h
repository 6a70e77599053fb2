#pragma once
// ReverseShooter: the thrower of the reverse game, in which the player moves the basket. It aims
// every ball itself at a random point of the plane z = 0, shows the flight as aim dots whose
// vertical speed swings up and down, and lets the player drag the scene controller's pole with
// one finger so that the ring lies on the path; lifting the finger throws. A drag that reaches
// the outer 3 % of the screen is abandoned and throws nothing.
//
// Found on the scene object "ReverseShooter" (Find(), which also accepts "rShooter"). With
// `isCameraFollow` the game camera frames every new ball from the side of the plane z = 0: the
// ball, its flight up to the top of the swing and the basket wherever the drag can take it.
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/physics/cloth.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace swish {

class Ball;

class ReverseShooter : public engine::Component {
public:
    static constexpr int MaxAimDotsNum = 60;  // dot objects built
    static constexpr float DragPerPixel = 0.02f;  // metres of basket per screen pixel of drag
    static constexpr float EdgeMargin = 0.03f;    // viewport fraction that ends a drag
    // Where the drag may put the pole (world metres; it always ends at z = 0).
    static constexpr float PoleMinX = -2, PoleMaxX = 1.5f, PoleMinY = -2, PoleMaxY = 0.5f;

    // ---- scene values ----
    int64_t uid = 0;              // 0: the local thrower that reads the pointer
    bool isCameraFollow = true;   // frame every new ball
    engine::Ref<engine::Cloth> net;
    std::vector<engine::Ref<engine::Cloth>> nets;
    engine::Ref<engine::GameObject> ring;  // the ring the dots aim at
    std::vector<engine::Ref<engine::GameObject>> rings;  // the nets' parents, found at creation
    std::shared_ptr<engine::Template> BallPrefab;
    engine::Vector3 newBallPosition;  // written by the mode before spawnBall
    int32_t aimDotsNum = 60;          // at most MaxAimDotsNum
    bool enableSlomo = true;          // written by the campaign; not read here
    float power = 2.5f;
    float PowerMulti = 8;
    bool isUpDown = true;             // the vertical launch speed swings while the ball waits

    // ---- state ----
    std::vector<engine::Ref<engine::GameObject>> Balls;  // the pool
    int32_t nextBallId = 1;
    engine::Vector3 mouseStartPos, mouseLastPos;  // screen pixels
    engine::Ref<engine::GameObject> currentBall;  // the waiting or last launched ball
    engine::Ref<engine::Rigidbody> ballRigidbody;
    bool isPressed = false;    // a drag is in progress
    bool isBallThrown = false;
    DotConfig dotConfig;
    std::vector<engine::Ref<engine::GameObject>> trajectoryPoints;
    engine::Ref<engine::GameObject> aimLine;
    engine::Ref<engine::GameObject> dotsRoot;
    std::vector<engine::ClothSphereColliderPair> colPair;  // 5 slots shared by all nets
    engine::Ref<engine::GameObject> SpawnedObjects;
    float angleShoot = 0;            // radians: horizontal launch direction
    // Solved launch speeds (horizontal, vertical, 0) in m/s between pooling and launch; the
    // launch impulse is these times the ball's mass.
    engine::Vector3 ThrowForce;
    engine::Vector3 target;          // where the current ball is aimed
    bool needBall = false;
    bool outOfscreen = false;        // the last drag frame ended in the screen's edge
    int32_t upDownDire = 1;
    float swingMax = 0;              // m/s: 0.1 x |ThrowForce.y|
    float throwForceY = 0;           // m/s: the swinging vertical speed the dots show
    // Metres of basket per screen pixel of drag: DragPerPixel, or the scale at the ring of the
    // view that frames the current ball, so that the basket keeps under the finger.
    float dragPerPixel = DragPerPixel;

    // ---- events ----
    static inline engine::Event<int64_t, engine::GameObject*> OnAddBall;
    engine::Event<int64_t, engine::GameObject*> _OnAddBall;
    engine::Event<> _OnThrowBall;

    // The scene's reverse thrower: the object "ReverseShooter", else "rShooter"; none without.
    static ReverseShooter* Find();

    void spawnBall();
    void resetCurrentBallIfNotThrow();
    void ChangeBall(int32_t ballId);
    engine::Vector3 getThrowForce() const { return ThrowForce; }
    void setThrowForce(const engine::Vector3& f) { ThrowForce = f; }
    // Spin torque about world z of a throw at that distance to the ring (N m): -30 to -45.
    static float SpinTorque(float distance);
    // The apex over the target for a ball at bx aimed at (tx, ty): the solver replaces a
    // negative one by its own default.
    static float ApexHeight(float bx, float tx, float ty);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    static void Reflect(engine::ClassBuilder<ReverseShooter>& c);

private:
    bool SceneAllowsPlay() const;
    void UpdateSelf();
    void LateUpdateSelf();
    void SwingStep();
    void PoolBall();
    void UseBall(engine::GameObject* b);
    void AimCurrentBall();
    void FrameCurrentBall();
    void throwBall();
    void UpdateTrajectory(const engine::Vector3& startPos, const engine::Vector3& velocity);
    void ResetDots(int32_t dotId);
    void ClearDots();
    void DeleteAimLine();
    void addBallCollider2Net(engine::SphereCollider* collider);
    void addBallCollider2Net(engine::Cloth* cloth, engine::SphereCollider* collider);
    float BallMass() const;
    engine::Vector3 dotScale_{1, 1, 1};  // the dot template's own scale, times the style's
};

}  // namespace swish

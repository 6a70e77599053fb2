#pragma once
// Shooter: the thrower of one participant (uid 0 is the local player, who shoots by touch; other
// uids are versus opponents driven through the same operations). It owns the participant's ball
// pool, hands balls to the player figure, binds the aim meter, reads the touch, and at the
// figure's release event turns the aim error into a target and an apex and throws.
#include "src/config/config_rows.h"
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/physics/cloth.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
class SphereCollider;
}  // namespace engine

namespace swish {

class AimMeter;
class Ball;
class BasketballPlayer;
class GenericDictionary;

// One shot record of the dunk and lucky-shot mini-games.
struct ShootData {
    int32_t ms = 0;
    engine::Vector3 pos;
    float angle = 0;   // degrees
    float powerX = 0;
    float powerZ = 0;
    // {"angle", "power_x", "power_z"} in that order.
    std::string ToJson() const;
    static void Reflect(engine::ClassBuilder<ShootData>& c);
};

class Shooter : public engine::Component {
public:
    static constexpr int MaxAimDotsNum = 60;  // dot objects built per thrower

    // ---- participant and scene ----
    int64_t uid = 0;
    ShootCamPosType camType = ShootCamPosType::RIGHT;
    engine::Ref<engine::Cloth> net;               // a single net bound by SetNet
    std::vector<engine::Ref<engine::Cloth>> nets; // the scene's basket nets
    std::vector<engine::Ref<engine::GameObject>> rings;  // the nets' parents, found at creation
    std::shared_ptr<engine::Template> BallPrefab;  // the ball template handed out
    std::vector<engine::Ref<engine::GameObject>> Balls;  // the pool: every ball created
    int32_t nextBallId = 1;
    int32_t siteIdx = 0, idxInSite = 0;           // of the pending spawn request

    // ---- the ball in play ----
    engine::Ref<engine::GameObject> currentBall;
    engine::Ref<engine::Rigidbody> ballRigidbody;
    bool isPressed = false;     // the local touch is down and owned by an aim
    bool isBallThrown = false;
    bool isOperated = false;    // could shoot since the current ball was handed out
    engine::Vector3 newBallPosition;
    engine::Vector3 ThrowForce;
    bool needBall = false;      // a spawn request is pending
    bool jumped = false;        // the figure's jump event came for this shot
    bool endedAim = false;
    bool isShootValid = false;  // the current aim may still become a throw

    // ---- dots and lines ----
    DotConfig dotConfig;
    std::vector<engine::Ref<engine::GameObject>> trajectoryPoints;
    engine::Ref<engine::GameObject> aimLine, hintLine;
    engine::Ref<engine::GameObject> dotsRoot;
    std::vector<engine::ClothSphereColliderPair> colPair;  // 5 pairs given to every net
    engine::Ref<engine::GameObject> spawnedObjects;
    int32_t aimDotsNum = 60;

    // ---- slow motion and swing ----
    // Off by default: the slow motion is a feature this build does not support in its scenes.
    bool enableSlomo = false;
    float transSlomoDist = 4;   // metres from the ring
    bool isSwing = false;
    engine::Ref<engine::GameObject> swingIndicator;
    float swingSpeed = 0;
    int32_t swingDire = 1;

    // ---- aim ----
    engine::Ref<AimMeter> aimMeter;
    float aimMeterMaxSpeedMultiplier = 1;  // scales the aim meter's landing offset

    // Read by modes only.
    bool isCameraFollow = true;
    float power = 2.5f;
    float PowerMulti = 8;

    // ---- events ----
    engine::Event<int64_t, engine::GameObject*> _OnAddBall;
    engine::Event<engine::Vector3> _OnStartTouch;  // vector from the ball to the ring
    engine::Event<> _OnTouching;
    engine::Event<> _OnEndAim;
    engine::Event<int64_t> _OnThrowBall;
    static inline engine::Event<int64_t, engine::GameObject*> OnAddBall;
    static inline engine::Event<> OnInvalidThrow;
    engine::Event<> _OnInvalidThrow;  // this thrower's rejected throw, after OnInvalidThrow

    // ---- pool (set-up, hand-out) ----
    void spawnBall(int32_t sIdx = 0, int32_t idxInS = 0);
    void PoolBall();
    void addBall();
    static engine::GameObject* createBall(const std::shared_ptr<engine::Template>& ballTemplate);
    void UseBall(engine::GameObject* obj, bool setPlayerPos);
    // Throws balls of that id from now on; a waiting ball not yet thrown is replaced in its
    // rack and place.
    void ChangeBall(int32_t ballId);
    static engine::Quaternion GetRandomRot();
    // The ball template of a configuration ball id (ball 1 when the id has none).
    static std::shared_ptr<engine::Template> BallTemplateOf(int32_t id);
    // The template of the ball the player wears (ball 1 before the configuration has loaded).
    static std::shared_ptr<engine::Template> BallTemplateInUse();
    engine::GameObject* Ring() const { return ring_.get(); }
    void SetRing(engine::GameObject* r);
    void SetNet(engine::Cloth* newNet);
    void SetAimMeterActive(bool active);
    void DeleteHintLine();
    engine::GameObject* SpawnedObjects() const { return spawnedObjects.get(); }
    bool IsShootValid() const { return isShootValid; }

    // ---- touch, aim and throw ----
    bool canShoot() const;
    BasketballPlayer* getPlayer() const;
    void startTouch();
    void endAim();
    void shootJumped();
    void InvalidShoot();
    void shootBall();
    void throwBall(const engine::Vector3& throwForce, float angleShoot);
    void endShoot();
    void resetCurrentBallIfNotThrow();
    void ResetDots(int32_t dotId);
    void ClearDots();
    void DeleteAimLine();
    // Dot positions (and, unless the style is a line, orientations) along a throw of horizontal
    // speed forceVector.x and vertical speed forceVector.y; at most 100 steps.
    static void TrajectoryPoints(std::vector<engine::Vector3>& points, std::vector<engine::Vector3>& angles,
                                 const DotConfig& dCfg, const engine::Vector3& startPos,
                                 const engine::Vector3& ringPos, const engine::Vector3& forceVector, int dotsNum);

    // Makes MaxAimDotsNum hidden copies of dot style dotId's template under root (its children
    // replaced) into dots, the style into style. False when no configuration knows the style.
    static bool MakeDots(engine::GameObject* root, int32_t dotId, DotConfig& style,
                         std::vector<engine::Ref<engine::GameObject>>& dots);
    // Puts the ball's collider in the first of the net slots that is empty or holds an idle
    // ball, and hands the slots to the cloth; with every slot live the cloth is left alone.
    static void AddColliderToSlots(std::vector<engine::ClothSphereColliderPair>& slots, engine::Cloth* cloth,
                                   engine::SphereCollider* collider);

    // An idle ball of the template from pool, else a new one put under parent and added to pool
    // (none without a template). The dunker and the reverse thrower pool the same way.
    static engine::GameObject* TakePooledBall(std::vector<engine::Ref<engine::GameObject>>& pool,
                                              const std::shared_ptr<engine::Template>& ballTemplate,
                                              engine::Transform* parent);
    // Puts the ball at pos with a random rotation, active, kinematic and still, reset, with its id
    // and ring; returns its body.
    static engine::Rigidbody* PlaceWaitingBall(engine::GameObject* ball, const engine::Vector3& pos, int32_t id,
                                               engine::GameObject* ring);
    // The parents of the nets that are tagged "ring"; the others are logged (prefix: the caller).
    static std::vector<engine::Ref<engine::GameObject>> RingsOfNets(const std::vector<engine::Ref<engine::Cloth>>& nets,
                                                                    const std::string& who);

    // Spin torque of a throw at that distance to the ring (N m).
    static float SpinTorque(float distance);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<Shooter>& c);

private:
    void BindAimMeter();
    void OnShootCamChange(const GenericDictionary&);
    void TouchHandling();
    void SwingStep();
    void SlomoStep();
    void addBallCollider2Net(engine::SphereCollider* collider);
    void AddColliderToCloth(engine::Cloth* cloth, engine::SphereCollider* collider);
    Ball* CurrentBallComp() const;

    engine::Ref<engine::GameObject> ring_;
    bool slomoLowered_ = false;  // the time scale now is the one this thrower lowered it to
    float slomoScale_ = 0;
    bool slomoWarned_ = false;  // the unsupported line is logged once per thrower
};

}  // namespace swish

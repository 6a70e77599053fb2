#pragma once
// The court's small components: BasketballPole (the post with board, ring and net: finds them
// for the throwers, owns the pole's colour copy, shows its renderers and boards, and starts its
// motion), the versus boards ScoreBoard and UnameBoard, and CollectItem (a collectable that a
// ball marks hit on its way; the campaign collects it on a goal or releases it on a miss).
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/view/material.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Cloth;
class GameObject;
class MeshRenderer;
class Text;
}  // namespace engine

namespace swish {

class BasketballPole : public engine::Component {
public:
    enum class MoveDirection : int32_t { UPDOWN = 0, FORWARDBACK = 1, SIDE = 2, ROUND = 3, ROUND_SIDE = 4 };

    engine::Ref<engine::GameObject> board;  // the backboard assembly; the ring is its descendant "ring"
    engine::Ref<engine::GameObject> pole;   // the post; hidden while the basket moves
    engine::Ref<engine::GameObject> scoreBoard, unameBoard;
    bool showScoreBoard = false, showUnameBoard = false;
    std::shared_ptr<engine::Material> colorMat;  // the pole's own colour copy, made at the first change

    engine::GameObject* getRing() const;
    engine::GameObject* getNet() const;
    engine::Cloth* getNetCloth() const;
    void ChangeColor(int32_t colorId);
    void ShowScoreBoard();
    void SetScore(int32_t score);
    void ShowUnameBoard();
    void SetUname(const std::string& uname);
    void SetUid(int64_t uid);
    void SetShowRenderer(bool show);
    void StartMove(MoveDirection dire);
    void StopMove();

    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<BasketballPole>& c);

private:
    engine::Routine ApplyColorAtFrameEnd(int32_t colorId);
};

// The frame of a board wears the configuration's board material of the local player (uid 0)
// or of an opponent.
void ApplyBoardMaterial(engine::MeshRenderer* frame, int64_t uid);

class ScoreBoard : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::MeshRenderer> frame;
    void setScore(int32_t score);
    void SetUid(int64_t uid) { ApplyBoardMaterial(frame.get(), uid); }
    static void Reflect(engine::ClassBuilder<ScoreBoard>& c);
};

class UnameBoard : public engine::Component {
public:
    engine::Ref<engine::Text> unameText;
    engine::Ref<engine::MeshRenderer> frame;
    void setUname(const std::string& uname);
    void SetUid(int64_t uid) { ApplyBoardMaterial(frame.get(), uid); }
    static void Reflect(engine::ClassBuilder<UnameBoard>& c);
};

class CollectItem : public engine::Component {
public:
    enum class CollectItemState : int32_t { NORMAL = 0, HIT = 1, COLLECTED = 2 };

    int32_t collectId = 0;  // kind; also the name of its icon
    engine::Ref<engine::GameObject> ownerBall;  // when set, only this ball hits the item
    std::vector<engine::Ref<engine::GameObject>> hitBalls;  // entered and without a result yet
    CollectItemState itemState = CollectItemState::NORMAL;
    int32_t score = 0;
    bool isAnimated = true;
    bool isRotating = true;
    bool isScaling = false;
    engine::Vector3 rotationAngle{0, 1, 0};  // degrees per unit of rotationSpeed
    float rotationSpeed = 90;                // per second
    engine::Vector3 startScale{1, 1, 1}, endScale{1.2f, 1.2f, 1.2f};
    engine::Vector3 initScale{1, 1, 1};      // local scale on the first frame
    bool scalingUp = true;
    float scaleSpeed = 4;   // per second
    float scaleRate = 0.3f; // seconds between changes of direction
    float scaleTimer = 0;

    void Collect(const engine::Vector3& dstScreenPos);
    void CollectFail(engine::GameObject* ball);
    bool isInHitBalls(engine::GameObject* b) const;
    bool isCollected() const { return itemState == CollectItemState::COLLECTED; }
    CollectItemState getItemState() const { return itemState; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::ClassBuilder<CollectItem>& c);
};

}  // namespace swish

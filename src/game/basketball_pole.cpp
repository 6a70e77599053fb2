/*
 * Looks up and switches the parts of a pole and runs the life of a collectable. The lookups form a
 * chain: the ring is searched under the board, the net under the ring and the cloth under the net,
 * so an unset board makes all three return null. Whether the two boards show is held in flags that
 * OnEnable applies again. A collectable turns from NORMAL to HIT in OnTriggerEnter, and then
 * either Collect ends it or CollectFail takes one ball off its list. Its Update only reads the
 * flags these methods set, to spin or pulse it.
 */
#include "src/game/basketball_pole.h"

#include "src/config/orvo_game_config.h"
#include "src/game/ball.h"
#include "src/common/common_util.h"
#include "src/game/game_sound.h"
#include "src/shop/pole_colors_config.h"
#include "src/modes/game_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/physics/collider.h"
#include "engine/scene/resources.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "engine/view/renderer.h"
#include "engine/view/sprite.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// Recurses through the children and switches mesh renderers and canvases only, so the objects stay
// active. Below the root, an inactive object ends the descent, and its whole subtree keeps the
// enabled flags it had. The root is exempt from that test, so its own renderers change even while
// it is inactive.
void ShowRenderers(engine::Transform* t, bool show, bool root) {
    GameObject* go = t->gameObject();
    if (!root && !go->activeInHierarchy()) return;
    for (auto* r : go->GetComponents<engine::MeshRenderer>()) r->SetEnabled(show);
    for (auto* c : go->GetComponents<engine::Canvas>()) c->SetEnabled(show);
    for (engine::Transform* c : t->children()) ShowRenderers(c, show, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pole

GameObject* BasketballPole::getRing() const { return board ? CommonUtil::getChildByName(board.get(), "ring", true) : nullptr; }

GameObject* BasketballPole::getNet() const {
    GameObject* ring = getRing();
    return ring ? CommonUtil::getChildByName(ring, "net", true) : nullptr;
}

// Tries three places in order: the net itself, the net's descendants, then the ring's "netCloth"
// child. Callers must expect null, which is the result when none of them holds a cloth.
engine::Cloth* BasketballPole::getNetCloth() const {
    if (GameObject* net = getNet()) {
        if (auto* c = net->GetComponent<engine::Cloth>()) return c;
        if (auto* c = net->GetComponentInChildren<engine::Cloth>(true)) return c;
    }
    // Our poles carry the cloth on the ring's child "netCloth" (the name pole replacement uses).
    GameObject* ring = getRing();
    GameObject* cloth = ring ? CommonUtil::getChildByName(ring, "netCloth", true) : nullptr;
    return cloth ? cloth->GetComponent<engine::Cloth>() : nullptr;
}

void BasketballPole::ChangeColor(int32_t colorId) {
    auto* cfg = GetComponent<PoleColorsConfig>();
    if (!cfg) {
        engine::Log::Error("BasketballPole.ChangeColor {0}: the pole has no PoleColorsConfig", colorId);
        return;
    }
    // The configured material is copied once and the copy handed back to the configuration, so a
    // colour change writes to this pole's copy and not to the source material. Later changes reuse
    // the copy.
    if (!colorMat) {
        colorMat = cfg->colorMat ? cfg->colorMat->Instantiate() : engine::Material::Create("pole colour");
        cfg->SetColorMaterial(colorMat);
    }
    StartRoutine(ApplyColorAtFrameEnd(colorId));
}

engine::Routine BasketballPole::ApplyColorAtFrameEnd(int32_t colorId) {
    engine::Log::Info("BasketballPole.ChangeColor {0}", colorId);
    co_await engine::WaitEndOfFrame();
    // The configuration is fetched again after the wait, because the component may have gone since
    // ChangeColor checked it.
    auto* cfg = GetComponent<PoleColorsConfig>();
    if (cfg && colorMat) colorMat->color = cfg->getColor(colorId);
}

// The flag is set even without a board, and OnEnable reads it, so a request made while the pole is
// disabled still holds when it is enabled.
void BasketballPole::ShowScoreBoard() {
    showScoreBoard = true;
    if (scoreBoard) scoreBoard->SetActive(true);
}

void BasketballPole::SetScore(int32_t score) {
    if (!scoreBoard) return;
    if (auto* b = scoreBoard->GetComponent<ScoreBoard>()) b->setScore(score);
}

void BasketballPole::ShowUnameBoard() {
    showUnameBoard = true;
    if (unameBoard) unameBoard->SetActive(true);
}

void BasketballPole::SetUname(const std::string& uname) {
    if (!unameBoard) return;
    if (auto* b = unameBoard->GetComponent<UnameBoard>()) b->setUname(uname);
}

// Affects the name board's frame only. The score board has a SetUid of its own.
void BasketballPole::SetUid(int64_t uid) {
    if (!unameBoard) return;
    if (auto* b = unameBoard->GetComponent<UnameBoard>()) b->SetUid(uid);
}

void BasketballPole::SetShowRenderer(bool show) { ShowRenderers(transform(), show, true); }

// The post is hidden before the animator is looked up, so it disappears even on a pole without
// one. UPDOWN has no case of its own: it uses the state that was set as the default, as would an
// unknown value.
void BasketballPole::StartMove(MoveDirection dire) {
    if (pole) pole->SetActive(false);
    auto* anim = GetComponent<engine::Animator>();
    if (!anim) return;
    anim->SetBool("idle", false);
    const char* state = "Base Layer.pole_updown";
    switch (dire) {
        case MoveDirection::FORWARDBACK: state = "Base Layer.pole_forwardback"; break;
        case MoveDirection::SIDE: state = "Base Layer.pole_side"; break;
        case MoveDirection::ROUND: state = "Base Layer.pole_round"; break;
        case MoveDirection::ROUND_SIDE: state = "Base Layer.pole_round_side"; break;
        default: break;
    }
    // Blends into the motion over one second on layer 0 instead of jumping to it. The speed factor
    // applies to the whole animator: at 0.3, a 3 second clip takes 10 seconds.
    anim->CrossFadeInFixedTime(state, 1.0f, 0);
    anim->speed = 0.3f;
}

void BasketballPole::StopMove() {
    if (pole) pole->SetActive(true);
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetBool("idle", true);
}

void BasketballPole::OnEnable() {
    if (scoreBoard) scoreBoard->SetActive(showScoreBoard);
    if (unameBoard) unameBoard->SetActive(showUnameBoard);
}

void BasketballPole::Reflect(engine::ClassBuilder<BasketballPole>& c) {
    c.base<engine::Component>()
        .field("board", &BasketballPole::board)
        .field("pole", &BasketballPole::pole)
        .field("scoreBoard", &BasketballPole::scoreBoard)
        .field("unameBoard", &BasketballPole::unameBoard)
        .field("showScoreBoard", &BasketballPole::showScoreBoard)
        .field("showUnameBoard", &BasketballPole::showUnameBoard)
        .field("colorMat", &BasketballPole::colorMat)
        .method("getRing", &BasketballPole::getRing)
        .method("getNet", &BasketballPole::getNet)
        .method("getNetCloth", &BasketballPole::getNetCloth)
        .method("ChangeColor", &BasketballPole::ChangeColor)
        .method("ShowScoreBoard", &BasketballPole::ShowScoreBoard)
        .method("SetScore", &BasketballPole::SetScore)
        .method("ShowUnameBoard", &BasketballPole::ShowUnameBoard)
        .method("SetUname", &BasketballPole::SetUname)
        .method("SetUid", &BasketballPole::SetUid)
        .method("SetShowRenderer", &BasketballPole::SetShowRenderer)
        .method("StartMove", &BasketballPole::StartMove)
        .method("StopMove", &BasketballPole::StopMove);
}

// ---------------------------------------------------------------------------------------------
// Boards

void ApplyBoardMaterial(engine::MeshRenderer* frame, int64_t uid) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!frame || !cfg) return;
    // The cast gives null when the slot is empty or holds something other than a material, and the
    // frame then keeps the material it has. The material is set as shared, so boards of the same
    // side use one object.
    auto mat = std::dynamic_pointer_cast<engine::Material>(uid != 0 ? cfg->boardOpMat : cfg->boardMeMat);
    if (mat) frame->SetSharedMaterial(mat);
}

void ScoreBoard::setScore(int32_t score) {
    if (scoreText) scoreText->text = std::to_string(score);
}

void ScoreBoard::Reflect(engine::ClassBuilder<ScoreBoard>& c) {
    c.base<engine::Component>()
        .field("scoreText", &ScoreBoard::scoreText)
        .field("frame", &ScoreBoard::frame)
        .method("setScore", &ScoreBoard::setScore)
        .method("SetUid", &ScoreBoard::SetUid);
}

void UnameBoard::setUname(const std::string& uname) {
    if (unameText) unameText->text = uname;
}

void UnameBoard::Reflect(engine::ClassBuilder<UnameBoard>& c) {
    c.base<engine::Component>()
        .field("unameText", &UnameBoard::unameText)
        .field("frame", &UnameBoard::frame)
        .method("setUname", &UnameBoard::setUname)
        .method("SetUid", &UnameBoard::SetUid);
}

// ---------------------------------------------------------------------------------------------
// Collectables

bool CollectItem::isInHitBalls(GameObject* b) const {
    return std::any_of(hitBalls.begin(), hitBalls.end(), [b](const auto& r) { return r.get() == b; });
}

// CollectFail returns the item to this scale after a pulse, and Collect sizes the flying icon from
// its x.
void CollectItem::Start() { initScale = transform()->localScale(); }

// A ball counts once however often it enters, so the sound also plays once per ball. Further balls
// may join while the item is already HIT, and each needs its own result before the item is
// released. With ownerBall set, other objects are turned away before their Ball component is
// looked up.
void CollectItem::OnTriggerEnter(engine::Collider& other) {
    GameObject* obj = other.gameObject();
    if (ownerBall && ownerBall.get() != obj) return;
    Ball* ball = obj->GetComponent<Ball>();
    // A ball with a result (a miss, or a goal already counted) would stay in the list for ever.
    if (!ball || isInHitBalls(obj) || ball->failed || ball->goaled) return;
    hitBalls.emplace_back(obj);
    isScaling = true;
    isRotating = false;
    itemState = CollectItemState::HIT;
    game_sound::PlayOne(&SoundController::star, 1);
}

void CollectItem::Update() {
    if (!isAnimated) return;
    float dt = engine::Time::deltaTime();
    // With the default axis (0, 1, 0) and speed 90, a frame of 0.02 s turns the item by 1.8
    // degrees.
    if (isRotating) transform()->Rotate(rotationAngle * (rotationSpeed * dt));
    if (isScaling) {
        scaleTimer += dt;
        Vector3 target = scalingUp ? endScale : startScale;
        // Each frame covers a share of the distance still left, so the pulse slows as it nears its
        // target. At speed 4 and 0.02 s frames the share is 0.08. The 15 frames of a 0.3 s phase
        // cover about 71 % of the way, and the direction changes before the target is reached. The
        // clamp keeps a long frame from overshooting.
        float t = std::clamp(scaleSpeed * dt, 0.f, 1.f);
        transform()->SetLocalScale(Vector3::Lerp(transform()->localScale(), target, t));
        if (scaleTimer >= scaleRate) {
            scaleTimer = 0;
            scalingUp = !scalingUp;
        }
    }
}

// The item itself vanishes at once, and a separate icon object flies to dstScreenPos, which must
// be in the same screen coordinates as the start point p. The icon is no child of the item, so
// deactivating the item does not hide it. Without a main camera the flight starts at zero.
void CollectItem::Collect(const Vector3& dstScreenPos) {
    itemState = CollectItemState::COLLECTED;
    hitBalls.clear();
    gameObject()->SetActive(false);
    engine::Camera* cam = engine::Camera::main();
    Vector3 p = cam ? cam->WorldToScreenPoint(transform()->position()) : Vector3::zero();
    float s = 2.5f * initScale.x;
    GameObject* icon = GameObject::Create("collect_icon_" + std::to_string(collectId));
    auto* img = icon->AddComponent<engine::Image>();
    img->sprite = engine::Resources::Load<engine::Sprite>("Sprites/collects/" + std::to_string(collectId));
    icon->transform()->SetLocalPosition(p);
    icon->transform()->SetLocalScale(Vector3(s, s, s));
    if (GameController* gc = GameController::instance.get(); gc && gc->overlayPanel)
        icon->transform()->SetParent(gc->overlayPanel->transform(), true);
    engine::Transform* it = icon->transform();
    // Two sequences run side by side. This one bounces the icon for 4 x 0.1 s and then shrinks it
    // for 1 s; the other waits 0.4 s and moves it for 1 s, so both end after 1.4 s. With
    // initScale.x = 1, s is 2.5 and the bounce goes 3.25, 2.5, 2.75, 2.5. Change the timings
    // together, because the end of the move destroys the icon.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(it, 1.3f * s, 0.1f))
        .Append(engine::Tween::Scale(it, s, 0.1f))
        .Append(engine::Tween::Scale(it, 1.1f * s, 0.1f))
        .Append(engine::Tween::Scale(it, s, 0.1f))
        .Append(engine::Tween::Scale(it, 0.15f, 1.0f));
    engine::Ref<GameObject> iconRef(icon);
    auto seq = engine::Sequence::Create();
    seq.AppendInterval(0.4f).Append(engine::Tween::Move(it, dstScreenPos, 1.0f));
    seq.OnComplete([iconRef] {
        if (GameObject* o = iconRef.get()) engine::Destroy(o);
    });
    isScaling = false;
}

// Releases one ball only. If two balls have hit the item and one misses, it stays HIT and keeps
// pulsing for the other; the last miss restores its size and spin.
void CollectItem::CollectFail(GameObject* ball) {
    hitBalls.erase(std::remove_if(hitBalls.begin(), hitBalls.end(), [ball](const auto& r) { return r.get() == ball; }),
                   hitBalls.end());
    if (!hitBalls.empty()) return;
    isScaling = false;
    isRotating = true;
    itemState = CollectItemState::NORMAL;
    transform()->SetLocalScale(initScale);
}

void CollectItem::Reflect(engine::ClassBuilder<CollectItem>& c) {
    c.base<engine::Component>()
        .field("collectId", &CollectItem::collectId)
        .field("ownerBall", &CollectItem::ownerBall)
        .field("hitBalls", &CollectItem::hitBalls)
        .field("itemState", &CollectItem::itemState)
        .field("score", &CollectItem::score)
        .field("isAnimated", &CollectItem::isAnimated)
        .field("isRotating", &CollectItem::isRotating)
        .field("isScaling", &CollectItem::isScaling)
        .field("rotationAngle", &CollectItem::rotationAngle)
        .field("rotationSpeed", &CollectItem::rotationSpeed)
        .field("startScale", &CollectItem::startScale)
        .field("endScale", &CollectItem::endScale)
        .field("initScale", &CollectItem::initScale)
        .field("scalingUp", &CollectItem::scalingUp)
        .field("scaleSpeed", &CollectItem::scaleSpeed)
        .field("scaleRate", &CollectItem::scaleRate)
        .field("scaleTimer", &CollectItem::scaleTimer)
        .method("Collect", &CollectItem::Collect)
        .method("CollectFail", &CollectItem::CollectFail)
        .method("isInHitBalls", &CollectItem::isInHitBalls)
        .method("isCollected", &CollectItem::isCollected)
        .method("getItemState", &CollectItem::getItemState);
}

}  // namespace swish

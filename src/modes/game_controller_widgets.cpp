// GameController: the play widgets it owns besides its state: the help form of the start panel,
// the tutorial hand, the ball-height read-out, the combo counter and effect copies made at the
// scene's start, the flying ball icon and the booster counter of a try.
#include "src/modes/game_controller.h"

#include "src/common/common_util.h"
#include "src/common/ui_controller.h"
#include "src/data/data_levels_try.h"
#include "src/game/ball.h"
#include "src/game/dunker.h"
#include "src/game/adaptive_camera.h"
#include "src/game/shot_effects.h"
#include "src/game/shooter.h"
#include "src/modes/panel_start.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/particle_system.h"

#include <fmt/format.h>

namespace swish {

namespace {

// The game camera shows an extra view (a special ball followed, a dunk replay).
bool ExtraView() {
    // Without a camera instance this is false, so the height read-out stays hidden and is not
    // refreshed.
    const AdaptiveCamera* cam = AdaptiveCamera::instance.get();
    return cam && cam->extraMode;
}

}  // namespace

using engine::GameObject;
using engine::Vector3;

// ---- help, guide hand and height read-out ----------------------------------------------------------

void GameController::ShowHelp() {
    // The pause panel closes even when there is no start panel to open in its place.
    SetActive(pausePanel, false);
    GameObject* panel = startPanel.get();
    if (!panel) return;
    panel->SetActive(true);
    if (auto* start = panel->GetComponent<PanelStart>()) start->ShowWhenPause();
}

// Sets one of two animator flags: "dunk" when the scene has a dunker, otherwise "shoot".
// StopShowGuide clears both, so it need not know which one was set.
void GameController::ShowGuide() {
    GameObject* hand = guideHand.get();
    auto* anim = hand ? hand->GetComponent<engine::Animator>() : nullptr;
    if (!anim) return;
    anim->SetBool(dunker ? "dunk" : "shoot", true);
}

void GameController::StopShowGuide() {
    GameObject* hand = guideHand.get();
    auto* anim = hand ? hand->GetComponent<engine::Animator>() : nullptr;
    if (!anim) return;
    anim->SetBool("dunk", false);
    anim->SetBool("shoot", false);
}

// Switches the text's parent rather than the text, so whatever else sits under that parent shows
// and hides with it. A text without a parent is left as it is.
void GameController::switchMaxHeightUI() {
    engine::Text* txt = maxHeightTxt.get();
    engine::Transform* parent = txt ? txt->transform()->parent() : nullptr;
    if (parent) parent->gameObject()->SetActive(ExtraView());
}

// While the camera follows a special ball, the ball's height so far; nothing without a ball.
void GameController::RefreshMaxHeight() {
    engine::Text* txt = maxHeightTxt.get();
    if (!txt || !ExtraView()) return;
    GameObject* b = getCurrentBall();
    Ball* ball = b ? b->GetComponent<Ball>() : nullptr;
    // Two decimals: a height of 3.14159 reads "3.14 M".
    if (ball) txt->text = fmt::format("{:.2f} M", ball->maxHeight);
}

// ---- effect copies and the combo counter, made at the scene's start ----------------------------------

void GameController::MakeEffects() {
    // The copies stay inactive until Goal needs them: clearEffect on a clean goal, comboEffect
    // from a streak of three. A missing template leaves its ref empty, which the goal code checks
    // before use.
    EffectController* fx = EffectController::instance.get();
    if (!fx) return;
    if (fx->clearGoalEffect)
        if ((clearEffect = engine::Instantiate(fx->clearGoalEffect))) clearEffect->SetActive(false);
    if (fx->comboEffect)
        if ((comboEffect = engine::Instantiate(fx->comboEffect))) comboEffect->SetActive(false);
}

// Builds the streak counter that ShowComboText fills and shows. If the controller, the template or
// the canvas is missing, comboTextRoot stays unset and the streak runs without a counter.
void GameController::MakeComboText() {
    UIController* ui = UIController::instance.get();
    GameObject* canvas = canvasNonBlock.get();
    if (!ui || !ui->comboRootTemplate || !canvas) return;
    GameObject* root = engine::Instantiate(ui->comboRootTemplate, canvas->transform());
    if (!root) return;
    comboTextRoot = root;
    root->transform()->SetLocalScale(Vector3(1, 1, 1));
    root->SetActive(false);
    // Used when the canvas has no scaler to ask.
    engine::Vector2 ref(1080, 1920);
    if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) ref = scaler->referenceResolution;
    const float z = root->transform()->localPosition().z;
    // An offset of 30 % of the reference size on both axes: 1080 x 1920 gives (324, 576). The
    // template's own z is kept.
    root->transform()->SetLocalPosition(Vector3(0.3f * ref.x, 0.3f * ref.y, z));
    // Both children are optional. A ref left empty here only makes ShowComboText skip that part.
    if (GameObject* num = CommonUtil::getChildByName(root, "ComboNum", true)) comboText = num->GetComponent<engine::Text>();
    if (GameObject* p = CommonUtil::getChildByName(root, "particle", true))
        comboTextParticle = p->GetComponent<engine::ParticleSystem>();
}

// ---- flying ball icon ------------------------------------------------------------------------------

void GameController::addBallAnimate(const Vector3& dstScreenPos, engine::Transform* uiParent) {
    // Stays at the world origin when there is no shooter or no net, so the icon still flies, from
    // the point below the origin.
    Vector3 net;
    if (Shooter* s = shooter.get(); s && s->net) net = s->net->transform()->position();
    // The start lies one unit below the net and is converted to screen coordinates, the space
    // dstScreenPos is already in.
    addBallAnimate(CommonUtil::WorldToScreenPoint(net - Vector3(0, 1, 0)), dstScreenPos, uiParent);
}

// Runs two sequences side by side on one temporary icon, one for its scale and one for its
// position, and destroys the icon when the flight ends.
void GameController::addBallAnimate(const Vector3& src, const Vector3& dst, engine::Transform* uiParent) {
    GameObject* go = engine::CreateUIObject("ballUI", nullptr);
    auto* img = go->AddComponent<engine::Image>();
    // Keeps the icon from catching touches meant for the widgets it passes over.
    img->raycastTarget = false;
    CommonUtil::ChangeImageSprite(img, "Sprites/ui/ballUI");
    engine::Transform* t = go->transform();
    t->SetPosition(src);
    t->SetLocalScale(Vector3(1, 1, 1));
    if (uiParent) t->SetParent(uiParent, true);
    // Four steps of 0.2 s pulse the icon on the spot, then it shrinks to half size over 1 s, 1.8 s
    // in all.
    engine::Sequence pulse = engine::Sequence::Create();
    pulse.Append(engine::Tween::Scale(t, 1.2f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.1f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.2f))
        .Append(engine::Tween::Scale(t, 0.5f, 1.0f));
    pulse.SetTarget(go);
    engine::Sequence fly = engine::Sequence::Create();
    // The 0.8 s wait equals the four pulse steps, so the move starts together with the shrink and
    // both end at 1.8 s. Change the two sequences together.
    fly.AppendInterval(0.8f).Append(engine::Tween::Move(t, dst, 1.0f));
    fly.SetTarget(go);
    // Holds a Ref instead of the raw pointer, because the icon may already be gone with its parent
    // when the flight completes.
    fly.OnComplete([ref = engine::Ref<GameObject>(go)] {
        if (GameObject* g = ref.get()) engine::Destroy(g);
    });
}

// ---- boosters ----------------------------------------------------------------------------------------

void GameController::UseBooster(int32_t bId) {
    // Find gives a pointer into the map, so a known booster is counted up in place. The first use
    // of an id stores 1, the second makes it 2.
    if (int32_t* n = boosters.Find(bId)) ++*n;
    else boosters.Set(bId, 1);
    // Passes the full set of counters for this try after each use, not just the one that changed.
    DataLevelsTry::getInstance().UpdateBoosters(_tryId, boosters);
}

}  // namespace swish

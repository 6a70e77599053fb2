// LevelController: the hint booster (item 4) in play.
//
// The hint slot's button calls UseHintItem. With no hint booster owned the get-booster panel
// opens for item 4 and the game pauses; the panel's next close, whichever way (its button or
// the rewarded grant), runs ClosePanelGetBooster, which resumes play once. With one owned the
// player confirms "Use Hint Item ?" and ConfirmUseHintItem:
//   1. consumes one stored hint booster,
//   2. marks the current ball as hinted (one hint per ball),
//   3. records the use with the scene controller (GameController::UseBooster),
//   4. refreshes the hint slot ("item_add" {id: 4}),
//   5. shows the hint: the perfect throw of the ball in hand, drawn as a line from the ball to
//      the ring over the thrower's hint line, which the next ball clears.
// The hint is drawn for the normal thrower only: reverse and dunk play have no such throw.
#include "src/levels/level_controller.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_items.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"
#include "src/levels/level_booster.h"
#include "src/levels/panel_get_booster.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

#include <cmath>
#include <vector>

namespace swish {

using engine::Vector3;

namespace {

constexpr int32_t HINT = OrvoGameConfig::ITEM_ID_BOOSTER_HINT;
constexpr float HINT_WIDTH = 0.06f;  // metres
const engine::Color HINT_START(1.f, 0.85f, 0.25f, 0.95f);
const engine::Color HINT_END(1.f, 1.f, 1.f, 0.6f);

// The apex height above the ring the thrower gives a throw at that distance (metres).
float ApexHeight(float distance, const AimMeter* meter) {
    return (1.8f + 0.36f * distance - std::pow(distance, 0.27f)) * (meter ? meter->heightFactor() : 1.f);
}

}  // namespace

bool LevelController::couldUseHintItem() const {
    const engine::GameObject* ball = getCurrentBall();
    const Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    return shooter && b && !b->thrown && !_ballThrown && !usedHintForThisBall;
}

void LevelController::UseHintItem() {
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
    if (!couldUseHintItem()) return;
    if (DataItems::getInstance().getNum(HINT) <= 0) {
        OpenGetBoosterForHint(true);
        return;
    }
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    engine::Ref<LevelController> self(this);
    ui->ShowConfirmDialog(msgParent ? msgParent->transform() : nullptr, "Confirm", "Use Hint Item ?", [self] {
        if (LevelController* lc = self.get()) lc->ConfirmUseHintItem();
    });
}

void LevelController::ConfirmUseHintItem() {
    if (!couldUseHintItem()) return;
    if (DataItems::getInstance().getNum(HINT) <= 0) {
        OpenGetBoosterForHint(false);
        return;
    }
    if (!DataItems::getInstance().Add(HINT, -1)) return;
    usedHintForThisBall = true;
    if (GameController* gc = gc_.get()) gc->UseBooster(HINT);
    LevelBooster::PostItemAdd(HINT);
    engine::Log::Info("LevelController.ConfirmUseHintItem ball {0}", _ballIdx);
    ShowHintLine();
}

void LevelController::ClosePanelGetBooster() {
    if (PanelGetBooster* panel = GetBoosterPanel()) {
        panel->onClose = nullptr;
        panel->gameObject()->SetActive(false);
    }
    GameController* gc = gc_.get();
    if (gc && gc->gameState == GameController::State::Paused) gc->Pause(false);
}

PanelGetBooster* LevelController::GetBoosterPanel() const {
    return panelGetBooster ? panelGetBooster->GetComponent<PanelGetBooster>() : nullptr;
}

void LevelController::OpenGetBoosterForHint(bool pause) {
    PanelGetBooster* panel = GetBoosterPanel();
    if (!panel) return;
    panel->SetItemId(HINT);
    panel->gameObject()->SetActive(true);
    if (!pause) return;
    GameController* gc = gc_.get();
    if (!gc) return;
    gc->Pause(true);
    engine::Ref<LevelController> self(this);
    panel->onClose = [self] {
        if (LevelController* lc = self.get()) lc->ClosePanelGetBooster();
    };
}

void LevelController::ShowHintLine() {
    Shooter* s = shooter.get();
    engine::GameObject* ball = s ? s->currentBall.get() : nullptr;
    engine::GameObject* ring = s ? s->Ring() : nullptr;
    if (!ball || !ring) return;
    const Vector3 b = ball->transform()->position();
    const Vector3 r = ring->transform()->position();
    const float d = Vector3::Distance(r, b);
    // The thrower's aim point of a perfect throw: 0.1 m beyond the ring's centre.
    const Vector3 beyond = d > 0 ? Vector3(0.1f * (r.x - b.x) / d, 0, 0.1f * (r.z - b.z) / d) : Vector3::zero();
    const Vector3 target = r + beyond;
    const Vector3 v = ShootHint::hintForce(b, target, ApexHeight(d, s->aimMeter.get()));
    std::vector<Vector3> points, angles;
    Shooter::TrajectoryPoints(points, angles, DotConfig{}, b, target, v, Shooter::MaxAimDotsNum);
    // Up to the ring: the rest of the flight is the net's.
    const float reach = std::hypot(target.x - b.x, target.z - b.z);
    std::size_t n = 0;
    while (n < points.size() && std::hypot(points[n].x - b.x, points[n].z - b.z) <= reach) ++n;
    points.resize(n);
    if (n < 2) return;
    s->DeleteHintLine();
    s->hintLine = CommonUtil::DrawLine(points, {HINT_START, HINT_END}, HINT_WIDTH, 0);
    if (s->hintLine) s->hintLine->SetName("HintLine");
}

}  // namespace swish

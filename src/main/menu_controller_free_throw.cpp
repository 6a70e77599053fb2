// The free-throw practice on the home court: the showcase figure walks to the mark, the camera
// leaves the showcase orbit for the game framing and the inactive scene controller comes alive
// with that figure; the first ball comes half a second after the figure arrives. The practice
// ends through the scene controller's quit, which enters the home scene afresh.
#include "src/main/menu_controller.h"

#include "src/game/adaptive_camera.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_pole.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/rotate_and_look.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/view/camera.h"

namespace swish {
namespace {

BasketballPlayer* ShowcaseFigure() {
    BplayerSelect* showcase = BplayerSelect::instance.get();
    return showcase ? showcase->currentPlayer.get() : nullptr;
}

// The pole was replaced while the controller slept, so its thrower learns the ring now.
void BindRing(GameController& gc) {
    Shooter* shooter = gc.shooter.get();
    engine::GameObject* pole = gc.Pole();
    BasketballPole* bp = pole ? pole->GetComponent<BasketballPole>() : nullptr;
    if (shooter && bp && !shooter->Ring()) shooter->SetRing(bp->getRing());
}

}  // namespace

void MenuController::StartFreeThrow() { StartRoutine(FreeThrowRoutine()); }

engine::Routine MenuController::FreeThrowRoutine() {
    const float wait = fadeOut();
    co_await engine::WaitRealSeconds(wait);
    BasketballPlayer* figure = ShowcaseFigure();
    const engine::Vector3 mark = freeThrowPos ? freeThrowPos->transform()->position() : engine::Vector3::zero();
    if (figure) {
        figure->WalkTo(mark, engine::Vector3(-1, 0, 0), [self = engine::Ref<MenuController>(this)](BasketballPlayer* p) {
            if (self) self->OnFreeThrowMoveEnd(p);
        });
    }
    engine::Camera* cam = engine::Camera::main();
    if (auto* orbit = cam ? cam->gameObject()->GetComponent<RotateAndLook>() : nullptr) orbit->SetEnabled(false);
    if (gameController) gameController->SetActive(true);
    GameController* gc = Practice();
    if (gc) {
        BindRing(*gc);
        gc->player = figure;
        if (figure) figure->shooter = gc->shooter;
    }
    if (auto* framing = cam ? cam->gameObject()->GetComponent<AdaptiveCamera>() : nullptr) {
        framing->SetEnabled(true);
        framing->UpdateCam(1);
    }
    hideAll();
    if (topBottomUI) topBottomUI->SetActive(false);
    if (mainScene) {
        mainScene->SetActive(true);
        mainScene->transform()->SetPosition(engine::Vector3::zero());
    }
    if (gc && gc->shooter) gc->shooter->SetAimMeterActive(true);
}

void MenuController::OnFreeThrowMoveEnd(BasketballPlayer* player) {
    engine::Log::Info("MenuController.OnFreeThrowMoveEnd");
    if (player) {
        player->PushState(BPlayerState::Idle);
        player->PushState(BPlayerState::ReceiveBall);
    }
    if (freeThrowUI) freeThrowUI->SetActive(true);
    StartRoutine(FreeThrowSpawnBall());
}

engine::Routine MenuController::FreeThrowSpawnBall() {
    engine::Log::Info("MenuController._freeThrowSpawnBall");
    co_await engine::WaitRealSeconds(FIRST_BALL_SECONDS);
    GameController* gc = Practice();
    Shooter* shooter = gc ? gc->shooter.get() : nullptr;
    if (!shooter) co_return;
    shooter->newBallPosition = freeThrowPos ? freeThrowPos->transform()->position() : engine::Vector3::zero();
    shooter->spawnBall(0, 0);
}

}  // namespace swish

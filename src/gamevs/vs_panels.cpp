/*
 * Sets what the pause panel and the connection panel show during a match. The pause panel resets
 * its quit button and caption on each enable, while the connection panel goes one way, from the
 * error face to the final lost face. Callers decide when to freeze, surrender or give up; only the
 * timed quit button is found by polling, in ConnErrPanel's Update.
 */
#include "src/gamevs/vs_panels.h"

#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/game_vs_controller.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

void PauseVsPanel::OnEnable() {
    // An earlier ShowQuitButton lasts only until the panel is next enabled.
    if (quitButton) quitButton->SetActive(false);
    if (!quitText) return;
    // This caption stands when there is no arcade controller or its match is not won.
    quitText->text = "SURRENDER";
    if (ControllerVsArcade* arcade = ControllerVsArcade::instance.get(); arcade && arcade->isWin(0)) quitText->text = "QUIT";
}

void PauseVsPanel::ShowQuitButton() {
    if (quitButton) quitButton->SetActive(true);
}

void PauseVsPanel::Freeze() {
    // OnEnable leaves these buttons alone, so the freeze outlasts reopening the panel until
    // UnFreeze.
    for (auto& b : buttonsFrezze)
        if (b) b->SetInteractable(false);
}

void PauseVsPanel::UnFreeze() {
    for (auto& b : buttonsFrezze)
        if (b) b->SetInteractable(true);
}

void ConnErrPanel::OnEnable() {
    if (lost) return;  // the lost face is final
    if (lostCon) lostCon->SetActive(false);
    if (quitButton) quitButton->SetActive(false);
    if (connErr) connErr->SetActive(true);
}

void ConnErrPanel::Update() {
    if (lost || !quitButton) return;
    // Counted from the match's own sync loss: the client's down time drops to 0 once its link
    // comes back, even when the match's resync never answers.
    GameVsController* m = GameVsController::instance.get();
    // Strictly more than the limit: at 10 s the button is still hidden, at 10.1 s it shows. It
    // then stays until the next OnEnable, even if sync returns.
    if (m && m->getUnsyncSeconds() > QUIT_AFTER_SECONDS) quitButton->SetActive(true);
}

void ConnErrPanel::LostConnection() {
    // Nothing here resets this, so OnEnable and Update leave the lost face as set below.
    lost = true;
    if (lostCon) lostCon->SetActive(true);
    if (quitButton) quitButton->SetActive(true);
    if (connErr) connErr->SetActive(false);
}

void PauseVsPanel::Reflect(engine::ClassBuilder<PauseVsPanel>& c) {
    c.base<engine::Component>()
        .field("quitButton", &PauseVsPanel::quitButton)
        .field("quitText", &PauseVsPanel::quitText)
        .field("buttonsFrezze", &PauseVsPanel::buttonsFrezze)
        .method("ShowQuitButton", &PauseVsPanel::ShowQuitButton)
        .method("Freeze", &PauseVsPanel::Freeze)
        .method("UnFreeze", &PauseVsPanel::UnFreeze);
}

void ConnErrPanel::Reflect(engine::ClassBuilder<ConnErrPanel>& c) {
    c.base<engine::Component>()
        .field("quitButton", &ConnErrPanel::quitButton)
        .field("connErr", &ConnErrPanel::connErr)
        .field("lostCon", &ConnErrPanel::lostCon)
        .method("LostConnection", &ConnErrPanel::LostConnection);
}

}  // namespace swish

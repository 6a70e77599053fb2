/*
 * Keeps a single social account object alive across scenes and answers its calls with log lines.
 * Awake claims the static instance or destroys the newcomer, and OnDestroy gives the claim up;
 * OnHideGame alone touches the engine's clock.
 */
#include "src/network/fb_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace swish {

void FBController::Awake() {
    // The first object wins; a later copy leaves before it can replace the instance or be kept
    // across loads.
    if (instance && instance.get() != this) {
        engine::Runtime::Get().Destroy(gameObject(), 0);
        return;
    }
    instance = this;
    engine::Runtime::Get().KeepAcrossLoads(gameObject());
}

void FBController::OnDestroy() {
    // The test keeps a destroyed duplicate from clearing the reference to the survivor.
    if (instance.get() == this) instance = nullptr;
}

void FBController::Login() { engine::Log::Info("FBController.Login: no social sign-in in this game"); }
void FBController::Logout() { engine::Log::Info("FBController.Logout"); }
void FBController::Share() { engine::Log::Info("FBController.Share: no social sharing in this game"); }

void FBController::OnHideGame(bool isGameShown) {
    engine::Log::Info("FBController.OnHideGame shown={0}", isGameShown);
    // Showing the game sets 1, not the scale that was in force before hiding.
    engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f);
}

void FBController::Reflect(engine::ClassBuilder<FBController>& c) {
    c.base<engine::Component>()
        .staticField("instance", static_cast<const engine::Ref<FBController>*>(&FBController::instance))
        .method("Login", &FBController::Login)
        .method("Logout", &FBController::Logout)
        .method("Share", &FBController::Share)
        .method("isLoggedIn", &FBController::isLoggedIn)
        .method("OnHideGame", &FBController::OnHideGame);
}

}  // namespace swish

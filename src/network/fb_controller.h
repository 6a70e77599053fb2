#pragma once
// FBController: the social account service. The game has no social sign-in: Login, Logout and
// Share only log, and isLoggedIn is always false. One instance for the whole run, kept across
// scene loads (a second copy destroys itself); the home scene's FBLogin and FBLogout call it.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace swish {

class FBController : public engine::Component {
public:
    static inline engine::Ref<FBController> instance;

    void Awake() override;
    void OnDestroy() override;

    void Login();
    void Logout();
    void Share();
    bool isLoggedIn() const { return false; }
    // The social layer's callback for the game being hidden (false) or shown again (true):
    // the time scale goes to 0 while hidden and back to 1. Nothing in the game calls it.
    void OnHideGame(bool isGameShown);

    static void Reflect(engine::ClassBuilder<FBController>& c);
};

}  // namespace swish

#pragma once
// Seam: the single-player scene controller, with only what the configuration and the shot loop
// read of it. The single-player modes issue fills in the rest.
//
// The shot-loop fields below name classes of the game module; their registry entries are added
// by swish::RegisterGameTypes() (src/game/register.h), so this header stays usable without it.
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Camera;
class GameObject;
class Transform;
}

namespace swish {

class BasketballPlayer;
class CameraBasket;

class GameController : public engine::Component {
public:
    // The controller of the current scene; null outside single-player scenes.
    static inline engine::Ref<GameController> instance;

    int32_t _score = 0;    // the game score
    int32_t maxCombo = 0;  // longest run of consecutive goals
    int32_t numClear = 0;  // clean goals

    // ---- read by the shot loop ----
    bool isPlaying = false;                  // a game is in play (not before start, paused or ended)
    engine::Ref<BasketballPlayer> player;    // the scene's player figure
    engine::Ref<Shooter> shooter;            // the component of the scene object "Shooter"
    engine::Ref<Dunker> dunker;              // the component of the scene object "Dunker", or none
    engine::Ref<ReverseShooter> rShooter;    // the component of "ReverseShooter" (ReverseShooter::Find), or none
    int32_t numShoot = 0;                    // shots of the current game (a dunk release counts one)
    engine::Ref<CameraBasket> cameraBasket;  // the near-basket camera rig, or none
    engine::Ref<engine::GameObject> overlayPanel;  // screen-overlay layer for flying icons

    // The ring of the scene's thrower (null when none): the normal thrower's, else the dunker's,
    // else the reverse thrower's.
    engine::GameObject* getRing() const {
        if (shooter) return shooter->Ring();
        if (dunker) return dunker->ring.get();
        return rShooter ? rShooter->ring.get() : nullptr;
    }

    // ---- class-wide helpers (game_controller_racks.cpp) ----
    // A ball rack from the configuration's first rack template under parent, standing beside
    // pos (half a metre to the side of the line from the ring, 0.1 m further out) and turned
    // towards the ring; logs "GameController.CreateRack {0} pos {1} ".
    static engine::GameObject* CreateRack(int32_t rackId, const engine::Vector3& pos, const engine::Vector3& ringPos,
                                          engine::Transform* parent);
    // A ball picture ("Sprites/ui/ballUI") under uiParent at the source screen point: it pulses
    // (1.2, 1, 1.1, 1 in 0.2 s each, then 0.5 in 1 s), after 0.8 s flies to the destination in
    // 1 s and is removed.
    static void addBallAnimate(const engine::Vector3& srcScreenPos, const engine::Vector3& dstScreenPos,
                               engine::Transform* uiParent);

    // Hides the tutorial hand (the aim meter calls it at every end of aim). No guide hand here yet.
    void StopShowGuide() {}
    // Shows the tutorial hand (the dunker calls it when its aim window opens). No guide hand here yet.
    void ShowGuide() {}

    // ---- read by the game camera and the crowd ----
    engine::Ref<engine::Camera> camera;    // the probe camera of the framing, or none
    engine::Ref<engine::GameObject> pole;  // the basket pole in play
    int32_t comboGoals = 0;                // consecutive goals of the current game
    engine::Event<> OnPoleReplace;         // raised after the pole was replaced
    // Shows the max-height label while the camera's extra mode is on. No label here yet.
    void switchMaxHeightUI() {}

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    static void Reflect(engine::ClassBuilder<GameController>& c) {
        c.base<engine::Component>()
            .field("_score", &GameController::_score)
            .field("maxCombo", &GameController::maxCombo)
            .field("numClear", &GameController::numClear)
            .field("isPlaying", &GameController::isPlaying)
            .field("numShoot", &GameController::numShoot)
            .method("StopShowGuide", &GameController::StopShowGuide)
            .field("comboGoals", &GameController::comboGoals)
            .event("OnPoleReplace", &GameController::OnPoleReplace)
            .method("switchMaxHeightUI", &GameController::switchMaxHeightUI)
            .staticField("instance", &GameController::instance);
    }
};

}  // namespace swish

#pragma once
// Seams for scene services the shot loop reads but other issues build: the settings service's
// shooting camera position and the versus match controller.
// Each one is reached behind a presence test, so the shot loop runs in scenes that lack them.
// Delete each seam when its real class lands.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class BasketballPlayer;
class Shooter;

// Stand-in for the settings service's chosen shooting camera position (preference default RIGHT).
struct SettingsLink {
    static inline ShootCamPosType shootCamType = ShootCamPosType::RIGHT;
};

// What the shot loop reads of the versus match controller. The versus issue implements it and
// sets `current` while a match scene is loaded; null everywhere else.
class VsSceneLink {
public:
    virtual ~VsSceneLink() = default;
    static inline VsSceneLink* current = nullptr;
    virtual bool canShoot() const = 0;
    virtual Shooter* shooter() const = 0;                    // the local participant's thrower
    virtual std::vector<Shooter*> shooters() const = 0;      // every participant's thrower
    virtual BasketballPlayer* getVsPlayer(int64_t uid) const = 0;  // that participant's figure
    virtual int32_t getComboGoals() const = 0;  // the local player's consecutive goals
    virtual engine::GameObject* getPole(int64_t uid) const = 0;  // that participant's pole
};

}  // namespace swish

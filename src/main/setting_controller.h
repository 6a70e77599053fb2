#pragma once
// SettingController: the per-device settings service for the whole run. It answers for the
// shooting camera position ("shoot_cam", default RIGHT) and the selected basketball player
// ("selected_player", default 1); the volumes live in SoundController. The shot loop reads the
// camera position from the static shootCamType. Main thread only.
//
// One copy lives: a copy claims `instance` when it is constructed only while there is none, and
// a copy that wakes while a different live copy is `instance` destroys its own scene object (so
// a reloaded boot scene does not pile up copies). The object survives scene loads.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace swish {

class SettingController : public engine::Component {
public:
    static inline engine::Ref<SettingController> instance;

    // The shooting camera position; change it with setShootCamPosType, which also stores it.
    // The chosen shooting camera position; the shot loop reads it, and it stays at the preference
    // default RIGHT in scenes without the service.
    static inline ShootCamPosType shootCamType = ShootCamPosType::RIGHT;

    SettingController();

    ShootCamPosType getShootCamPosType() const { return shootCamType; }
    // Sets the position, stores it under "shoot_cam" and mirrors it for the shot loop.
    void setShootCamPosType(ShootCamPosType t);
    // The stored player id when that player is owned, else 1; stores nothing.
    int32_t getSelectedPlayer() const;
    // Stores pid when that player is owned; otherwise does nothing.
    void setSelectedPlayer(int32_t pid);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<SettingController>& c);

private:
    // The field and the shot loop's copy move together.
    void SetCam(ShootCamPosType t);
};

}  // namespace swish

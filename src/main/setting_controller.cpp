/*
 * Keeps two settings behind one surviving component. The camera position lives in a static copy
 * plus PlayerPrefs: Start loads it and setShootCamPosType writes both. The selected player has no
 * copy in memory, so each query reads the preference and checks it against DataBplayer.
 */
#include "src/main/setting_controller.h"

#include "src/config/const.h"
#include "src/data/data_bplayer.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"

namespace swish {

SettingController::SettingController() {
    // Claiming the slot here makes the service reachable before its Awake runs.
    if (!instance) instance = this;
}

void SettingController::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Info("SettingController.Awake another copy is live; this one goes");
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void SettingController::Start() {
    // Loading goes through SetCam, so it does not write the preference back.
    SetCam(static_cast<ShootCamPosType>(Const::PrefInt(Const::PREF_SHOOT_CAM)));
}

void SettingController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void SettingController::SetCam(ShootCamPosType t) {
    shootCamType = t;
}

void SettingController::setShootCamPosType(ShootCamPosType t) {
    SetCam(t);
    engine::PlayerPrefs::SetInt(Const::PREF_SHOOT_CAM, static_cast<int32_t>(t));
}

int32_t SettingController::getSelectedPlayer() const {
    const int32_t id = Const::PrefInt(Const::PREF_SELECTED_PLAYER);
    // With 5 stored but not owned this returns 1; the 5 stays stored and counts again once that
    // player is owned.
    return DataBplayer::getInstance().hasPlayer(id) ? id : DataBplayer::DEFAULT_BPLAYER_ID;
}

void SettingController::setSelectedPlayer(int32_t pid) {
    if (!DataBplayer::getInstance().hasPlayer(pid)) return;
    engine::PlayerPrefs::SetInt(Const::PREF_SELECTED_PLAYER, pid);
}

void SettingController::Reflect(engine::ClassBuilder<SettingController>& c) {
    using S = SettingController;
    // Writing shootCamType from a script does not store it; the setShootCamPosType method does.
    c.base<engine::Component>()
        .staticField("instance", &S::instance)
        // Scripts that write the field move the shot loop's copy too.
        .property("shootCamType", [](S&) { return S::shootCamType; }, [](S& s, ShootCamPosType t) { s.SetCam(t); })
        .method("getShootCamPosType", &S::getShootCamPosType)
        .method("setShootCamPosType", &S::setShootCamPosType)
        .method("getSelectedPlayer", &S::getSelectedPlayer)
        .method("setSelectedPlayer", &S::setSelectedPlayer);
}

}  // namespace swish

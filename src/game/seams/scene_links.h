#pragma once
// Seams for scene services the shot loop reads but other issues build: the adaptive game
// camera's special-view flag, the near-basket camera rig, the settings service's shooting camera
// position and the versus match controller. Each one is reached behind a presence test, so the
// shot loop runs in scenes that lack them. Delete each seam when its real class lands.
#include "src/common/notification_center.h"
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/view/camera.h"

#include <cstdint>
#include <vector>

namespace swish {

class Ball;
class BasketballPlayer;
class Shooter;


// Stand-in for AdaptiveCamera.instance.extraMode (a special-ball view is on) and for
// AdaptiveCamera::AdaptCam(ballPos, none, timeMs), whose requests it records.
struct AdaptiveCameraLink {
    static inline bool extraMode = false;
    static inline engine::Vector3 lastAdaptPos;
    static inline int lastAdaptMs = -1;
    static inline int adaptCount = 0;
    static void AdaptCam(const engine::Vector3& ballPos, int timeMs) {
        lastAdaptPos = ballPos;
        lastAdaptMs = timeMs;
        ++adaptCount;
    }
    // Stand-in for AdaptiveCamera::AdaptCamTime(time, size, pos, rotation): the main camera takes
    // the pose at once and "cam_finish_move" is posted `time` scaled seconds later, from a
    // routine of `host` (the real camera posts it from its own move).
    static void AdaptCamTime(engine::Component* host, float time, float fieldOfView, const engine::Vector3& pos,
                             const engine::Quaternion& rot) {
        if (engine::Camera* cam = engine::Camera::main()) {
            cam->transform()->SetPosition(pos);
            cam->transform()->SetRotation(rot);
            cam->fieldOfView = fieldOfView;
        }
        ++adaptCount;
        if (host) host->StartRoutine(FinishMoveAfter(time));
    }
    static engine::Routine FinishMoveAfter(float seconds) {
        co_await engine::WaitSeconds(seconds);
        NotificationCenter::getInstance().Notify(NotificationCenter::CAM_FINISH_MOVE);
    }
};

// Stand-in for the settings service's chosen shooting camera position (preference default RIGHT).
struct SettingsLink {
    static inline ShootCamPosType shootCamType = ShootCamPosType::RIGHT;
};

// Stand-in for the near-basket camera rig (scene object "CameraBasket"). The real rig frames the
// ball near the ring; this one records the request.
class CameraBasket : public engine::Component {
public:
    engine::Ref<Ball> ball;  // property Ball: the ball the rig follows
    engine::Vector3 adaptedAt;
    ShootCamPosType adaptedFor = ShootCamPosType::MIDDLE;
    int adaptCount = 0;
    void AdaptNearBasket(const engine::Vector3& ballPos, ShootCamPosType camType) {
        adaptedAt = ballPos;
        adaptedFor = camType;
        ++adaptCount;
    }
    static void Reflect(engine::ClassBuilder<CameraBasket>& c);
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
};

}  // namespace swish

namespace swish {

// Stand-in for the dunk mechanic's class-level aim events, which the aim meters hear. The dunk
// issue replaces these with the Dunker's own static events.
struct DunkerLink {
    static inline engine::Event<engine::Vector3> _OnStartAim;  // the dunk direction
    static inline engine::Event<> _OnEndAim;
    static inline engine::Event<> _OnFailAim;
};

}  // namespace swish

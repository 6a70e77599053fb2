// The framing operations of the game camera: they turn and size the shared camera so that a ball
// position, the ring and optionally more objects fit the screen, seen across the line of the
// shot, and apply the pose at once or through a timed move.
//
// _AdaptCam, in steps:
//   1. the shot's direction from the ball to the ring, and the yaw offset that looks across it;
//   2. the framed segment along that line through the ball, the ring and the listed objects,
//      extended 2 m beyond its far end and 3 m beyond its near end;
//   3. the size (orthographic: the length fitted to the screen; perspective: the distance
//      first, the field of view widened when the distance is at its bound) and the camera point
//      behind the segment's centre;
//   4. the height above the lower end, with the dunker's and the low ball's corrections;
//   5. with a probe camera (the scene controller's `camera`, perspective only), one frame to see
//      whether the ball's flight fits the screen, and a wider, higher view when it does not;
//   6. apply.
#include "src/game/adaptive_camera.h"
#include "src/game/dunker.h"

#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

#include <cmath>
#include <numbers>

namespace swish {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// clamp(x, lo, hi): lo when x < lo, else the smaller of x and hi.
constexpr float Clampf(float x, float lo, float hi) { return engine::Mathf::Clamp(x, lo, hi); }

// The size limits of a timed move: orthographic [4 | 3 near the basket, 50], perspective
// [3 | 1.5, 70] degrees.
float ClampSize(bool orthographic, float size, bool nearBasket) {
    if (orthographic) return Clampf(size, nearBasket ? 3.f : 4.f, 50.f);
    return Clampf(size, nearBasket ? 1.5f : 3.f, 70.f);
}

// The camera component whose object carries the shared camera, or none (logged).
AdaptiveCamera* SharedCameraRig(const char* caller) {
    engine::Camera* cam = CameraTrans::thisCamera.get();
    AdaptiveCamera* a = cam ? cam->GetComponent<AdaptiveCamera>() : nullptr;
    if (!a) engine::Log::Error("AdaptiveCamera.{0} no game camera", caller);
    return a;
}

void PlaceAtOnce(engine::Camera& cam, float size, const Vector3& pos, const Quaternion& rot) {
    CameraTrans::SetCameraSize(cam, size);
    cam.transform()->SetPosition(pos);
    cam.transform()->SetRotation(rot);
}

// Yaw offset (degrees) that turns the direction of the shot so the camera looks across it. The
// two comparisons are in double precision against 0.49 π as the float 0.49 gives it.
float YawOffset(float angleShoot, float tau) {
    constexpr double kLimit = static_cast<double>(0.49f) * std::numbers::pi;
    const double a = angleShoot;
    constexpr float kPi = engine::Mathf::PI;
    if (a <= -kLimit) return 90 + tau * ((angleShoot + kPi) / (-kPi / 2));
    if (a < 0) return -90 + tau * (angleShoot / (-kPi / 2));
    if (a < kLimit) return -90;
    return 90;
}

struct Framing {
    float size = 0;   // orthographic size or field of view
    Vector3 pos;
    Quaternion rot;
    float halfMaxLen = 0;
    float dist = 0;   // camera distance behind the centre
    float pitch = 5;  // degrees
};

}  // namespace

void AdaptiveCamera::AdaptCam(const Vector3& ballPos, const std::vector<engine::Ref<GameObject>>& allBalls,
                              int32_t timeMs) {
    AdaptiveCamera* host = instance.get();
    if (!host) {
        engine::Log::Error("AdaptiveCamera.AdaptCam no game camera");
        return;
    }
    host->StartRoutine(host->_AdaptCam(ballPos, allBalls, timeMs));
}

engine::Routine AdaptiveCamera::_AdaptCam(Vector3 ballPos, std::vector<engine::Ref<GameObject>> allBalls, int32_t timeMs) {
    AdaptiveCamera* aCam = SharedCameraRig("_AdaptCam");
    if (!aCam) co_return;
    GameObject* ring = aCam->getRing();
    if (!ring) {
        engine::Log::Error("AdaptiveCamera._AdaptCam no ring to frame");
        co_return;
    }
    engine::Camera& cam = *thisCamera;
    const bool ortho = cam.orthographic;
    const float tau = ortho ? aCam->orthAngleY : 14.f;
    const Vector3 basketPos = ring->transform()->position();
    const float W = static_cast<float>(engine::Screen::width()), H = static_cast<float>(engine::Screen::height());

    // 1. Direction and yaw.
    _angleShoot = std::atan2(basketPos.x - ballPos.x, basketPos.z - ballPos.z);
    const float o = YawOffset(_angleShoot, tau);
    instance->_eulerAngleY = o + _angleShoot * 57.29578f;
    Framing f;
    f.pitch = ortho ? 6.f : 5.f;
    f.rot = Quaternion::Euler(f.pitch, instance->_eulerAngleY, 0);

    // 2. The framed segment: its far end F at the ball, its near end N at the ring, pushed out
    // by listed objects beyond either end.
    const float len = Vector3::Distance(ballPos, basketPos);
    const Vector3 dir = len > 0.00001f ? (ballPos - basketPos) / len : Vector3::zero();
    const Vector3 M = (basketPos + ballPos) * 0.5f;
    f.halfMaxLen = (M - ballPos).magnitude();
    float nearT = -f.halfMaxLen;
    Vector3 F = ballPos, N = basketPos;
    for (const auto& obj : allBalls) {
        if (!obj) continue;
        const float t = Vector3::Dot(dir, obj->transform()->position() - M);
        if (t > f.halfMaxLen) {
            f.halfMaxLen = t;
            F = M + dir * t;
        } else if (t < nearT) {
            nearT = t;
            N = M + dir * t;
        }
    }
    const Vector3 F2 = F + dir * 2, N2 = N - dir * 3;
    f.size = f.halfMaxLen - nearT + 5;
    f.dist = 69.28f;

    // 3. Size and centre.
    Vector3 C = N2 + (F2 - N2) * (ortho ? 0.5f : 0.55f);
    if (ortho) {
        f.size = f.size * H * 0.46f / W;
        if (f.size < aCam->orthMinSize) C = N2 + (F2 - N2) * (0.5f * aCam->orthMinSize / f.size);
        f.size = Clampf(f.size, aCam->orthMinSize, 50);
    } else {
        const float L = 1.1f * f.size;
        f.dist = Clampf(L, 16, 33 / std::cos(tau * engine::Mathf::Deg2Rad));
        f.size = 2 * aCam->InitCameraFov * W / H;
        if (L > f.dist) f.size = f.size * L / f.dist;
    }
    const float yaw = o * engine::Mathf::Deg2Rad + _angleShoot;
    f.pos.x = C.x - f.dist * std::sin(yaw);
    f.pos.z = C.z - f.dist * std::cos(yaw);

    // 4. Height.
    const float h = f.halfMaxLen;
    float lift;
    if (ortho) {
        lift = aCam->InitCameraY + 1.8f + 0.2f * Clampf(2 * h - 12, 0, 40);
    } else {
        lift = (h < 6 ? h / 6 + 6 : h / 12 + 6.5f) + f.dist * std::sin(f.pitch * engine::Mathf::Deg2Rad) +
               aCam->perspectiveCameraOffsetY;
    }
    f.pos.y = std::max(std::min(N2.y, F2.y) - 1, 2.f) + lift;
    GameController* gc = GameController::instance.get();
    if (gc && gc->dunker && gc->dunker->isActiveAndEnabled()) f.pos.y += 0.5f;
    else if (!ortho && ballPos.y < 1.2f && h < 3) f.pos.y -= 2 * (1.2f - ballPos.y);
    engine::Log::Info("AdaptCam halfMaxLen {0} {1}", f.halfMaxLen, f.pos.y);

    // 5. The probe: does the ball's flight, as high above the ring as it is below, fit?
    engine::Ref<engine::Camera> probe = gc ? gc->camera : engine::Ref<engine::Camera>();
    if (probe && !ortho) {
        PlaceAtOnce(*probe, f.size, f.pos, f.rot);
        co_await engine::WaitEndOfFrame();
        if (probe) {
            const float y1 = probe->WorldToScreenPoint({ballPos.x, std::min(ballPos.y, basketPos.y), ballPos.z}).y;
            const float top = basketPos.y + std::abs(basketPos.y - ballPos.y) + f.halfMaxLen;
            const float y2 = probe->WorldToScreenPoint({ballPos.x, top, ballPos.z}).y;
            if (y2 - y1 > H) {
                const float x = (y2 - y1) / H - 1;
                f.size *= 1 + 0.8f * x;
                f.pos.y += 1.5f * x * f.dist * std::sin(f.pitch * engine::Mathf::Deg2Rad);
            }
        }
        if (!thisCamera) co_return;
    }

    // 6. Apply.
    if (timeMs > 0) {
        aCam->SetResizeTime(timeMs * 0.001f);
        AdaptCam(f.size, f.pos, f.rot, false);
    } else {
        // At once the perspective size keeps the timed move's bounds too (a landscape screen
        // would otherwise get a field of view above 70).
        PlaceAtOnce(*thisCamera, ortho ? f.size : ClampSize(false, f.size, false), f.pos, f.rot);
    }
}

void AdaptiveCamera::AdaptCam(float newSize, const Vector3& newPos, const Quaternion& newRotate, bool nearBasket) {
    AdaptiveCamera* host = instance.get();
    engine::Camera* cam = thisCamera.get();
    if (!host || !cam) {
        engine::Log::Error("AdaptiveCamera.AdaptCam no game camera");
        return;
    }
    const float size = ClampSize(cam->orthographic, newSize, nearBasket);
    host->TransCam(size, newPos, newRotate);
    engine::Log::Info("AdaptiveCamera.AdaptCam newSize {0}", size);
}

void AdaptiveCamera::AdaptCamTime(float time, float newSize, const Vector3& newPos, const Quaternion& newRotate) {
    AdaptiveCamera* aCam = SharedCameraRig("AdaptCamTime");
    if (!aCam) return;
    aCam->SetResizeTime(time);
    AdaptCam(newSize, newPos, newRotate, false);
}

void AdaptiveCamera::AdaptDunk(const Vector3& ballPos, int32_t timeMs) {
    AdaptiveCamera* aCam = SharedCameraRig("AdaptDunk");
    GameObject* ring = aCam ? aCam->getRing() : nullptr;
    if (!ring) {
        if (aCam) engine::Log::Error("AdaptiveCamera.AdaptDunk no ring to frame");
        return;
    }
    const Vector3 R = ring->transform()->position();
    constexpr float kTwoPi = 2 * engine::Mathf::PI;
    _angleShoot = std::atan2(R.x - ballPos.x, R.z - ballPos.z);
    if (_angleShoot < 0) _angleShoot += kTwoPi;
    const float o = _angleShoot < 5.24646f ? 80.f : -80.f;
    const float yaw = Clampf(_angleShoot * 57.29578f + o, 190, 350);
    const Quaternion Q = Quaternion::Euler(-5, yaw, 0);
    const float len = Vector3::Distance(ballPos, R);
    const Vector3 u = len > 0.00001f ? (ballPos - R) / len : Vector3::zero();
    const float yawRad = yaw * engine::Mathf::Deg2Rad;
    const Vector3 P(R.x + u.x - 3.6f * std::sin(yawRad), 1.8f, R.z + u.z - 3.6f * std::cos(yawRad));
    if (timeMs > 0) {
        aCam->SetResizeTime(timeMs * 0.001f);
        AdaptCam(70, P, Q, true);
    } else {
        thisCamera->fieldOfView = 70;
        thisCamera->transform()->SetPosition(P);
        thisCamera->transform()->SetRotation(Q);
    }
}

}  // namespace swish

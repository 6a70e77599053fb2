// The reverse game's view. The player drags the basket in the plane z = 0 (right moves it to +x,
// up to +y), so the camera looks at that plane square on from its -z side, a little from above
// to see over the side stands, and stands back until the framed box fits:
//   1. the depth at which the box fits the screen's free part (the HUD keeps the top, the drag's
//      3 % edge the rims), never nearer than the depth at which a pixel covers the given least
//      metres (the thrower's own drag scale, which near balls so keep);
//   2. the look point that puts the box's centre in the middle of the free part;
//   3. the camera, back along the view so that the ring lies at that depth;
//   4. the drag's scale there: a pixel of the screen covers depth x 2 tan(fov / 2) / height
//      metres at the ring, so the basket keeps under the finger (across exactly; up and down
//      the view's slight tilt makes it lag by 2 to 3 %).
#include "src/game/adaptive_camera.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kFov = 50;    // degrees, vertical
constexpr float kPitch = 5;   // degrees down: over the near stands, the plane nearly square on
constexpr float kMinDepth = 12;  // metres
// The screen's free part (viewport): the HUD holds the top.
constexpr float kLeft = 0.06f, kRight = 0.94f, kBottom = 0.08f, kTop = 0.74f;

}  // namespace

AdaptiveCamera::ReverseView AdaptiveCamera::ReverseFraming(const Vector2& lo, const Vector2& hi, const Vector2& ring,
                                                           float minMetresPerPixel, float screenW, float screenH,
                                                           bool orthographic) {
    const float t = std::tan(0.5f * kFov * engine::Mathf::Deg2Rad);
    const float aspect = screenW / screenH;
    // 1. Depth.
    const float depth = std::max({(hi.x - lo.x) / (2 * t * aspect * (kRight - kLeft)),
                                  (hi.y - lo.y) / (2 * t * (kTop - kBottom)), minMetresPerPixel * screenH / (2 * t),
                                  kMinDepth});
    // 2. Look point.
    const float middle = 0.5f * (kBottom + kTop);
    const Vector3 look(0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y) - (middle - 0.5f) * 2 * depth * t, 0);
    // 3. Camera: a point of the plane at height y lies (y - look.y) sin(pitch) nearer than look.
    ReverseView view;
    view.rot = Quaternion::Euler(kPitch, 0, 0);
    const float back = depth + (ring.y - look.y) * std::sin(kPitch * engine::Mathf::Deg2Rad);
    view.pos = look - view.rot * Vector3::forward() * back;
    // 4. Scale.
    view.metresPerPixel = 2 * depth * t / screenH;
    view.size = orthographic ? depth * t : kFov;
    return view;
}

std::optional<AdaptiveCamera::ReverseView> AdaptiveCamera::AdaptReverse(const Vector2& lo, const Vector2& hi,
                                                                        const Vector2& ring, float minMetresPerPixel,
                                                                        int32_t timeMs) {
    AdaptiveCamera* host = instance.get();
    engine::Camera* cam = thisCamera.get();
    if (!host || !cam) {
        engine::Log::Error("AdaptiveCamera.AdaptReverse no game camera");
        return std::nullopt;
    }
    const ReverseView view = ReverseFraming(lo, hi, ring, minMetresPerPixel, static_cast<float>(engine::Screen::width()),
                                            static_cast<float>(engine::Screen::height()), cam->orthographic);
    engine::Log::Info("AdaptiveCamera.AdaptReverse pos {0} metres per pixel {1}", view.pos, view.metresPerPixel);
    if (timeMs > 0) {
        host->SetResizeTime(timeMs * 0.001f);
        AdaptCam(view.size, view.pos, view.rot, false);
    } else {
        SetCameraSize(*cam, view.size);
        cam->transform()->SetPosition(view.pos);
        cam->transform()->SetRotation(view.rot);
    }
    return view;
}

bool AdaptiveCamera::ReversePlay() const {
    if (!reverseShooter || !reverseShooter->gameObject()->activeInHierarchy()) return false;
    return !shooter || !shooter->gameObject()->activeInHierarchy();
}

}  // namespace swish

/*
 * Centres the camera on the screen in canvas pixels and fits its orthographic view to the screen
 * height, again on every LateUpdate.
 */
#include "src/shop/shop_stage_camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/view/camera.h"

namespace swish {

void ShopStageCamera::LateUpdate() {
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (!cam) return;
    const float w = static_cast<float>(engine::UIScreen::width()), h = static_cast<float>(engine::UIScreen::height());
    engine::Transform* t = transform();
    t->SetPosition({w / 2, h / 2, -DISTANCE});
    t->SetRotation(engine::Quaternion::identity());
    // The view divides by the camera's world scale, which it takes from the canvas above.
    const float scale = t->lossyScale().y != 0 ? t->lossyScale().y : 1;
    cam->orthographic = true;
    // Orthographic size is half the visible height: 1920 pixels at scale 2 give 480.
    cam->orthographicSize = h / 2 / scale;
    cam->nearClipPlane = 1;
    // The canvas plane at z 0 lies midway in the depth range.
    cam->farClipPlane = 2 * DISTANCE;
}

void ShopStageCamera::Reflect(engine::ClassBuilder<ShopStageCamera>& c) { c.base<engine::Component>(); }

}  // namespace swish

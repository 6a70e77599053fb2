/*
 * Converts points between world, viewport and screen space and builds the camera's matrices and
 * rays. Screen conversions scale to or from viewport space, where the projection work is done.
 * Nothing is cached: each call reads the current transform, screen size and settings.
 */
#include "engine/view/camera.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/view/screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Camera::aspect() const {
    // Zero, the default and what ResetAspect sets, means follow the screen.
    if (aspect_ > 0) return aspect_;
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        // The size is half the height, so 5 with an aspect of 2 spans -10..10 by -5..5.
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    // Scale is ignored: a scaled camera parent must not stretch the view.
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The z flip turns the camera's +z forward into the -z that view space looks along.
    return Matrix4x4::Scale({1, 1, -1}) * cameraToWorldMatrix().inverse();
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.f);
    // w is zero for a point level with a perspective camera; a tiny value avoids the division by
    // zero.
    float w = clip.w != 0.f ? clip.w : 1e-7f;
    // Maps clip space -1..1 to 0..1, and negates z so that points in front of the camera get a
    // positive distance.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, dist = viewport.z;
    float halfHeight = orthographic ? orthographicSize
                                    : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad) * dist;
    // Camera-local (+z forward), so the camera's own transform places it.
    Vector3 local(nx * halfHeight * aspect(), ny * halfHeight, dist);
    return cameraToWorldMatrix().MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The caller's z is ignored; the ray starts on the near plane.
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays are all parallel. Perspective rays spread from the camera's position, so
    // the direction is the line from there to the origin point.
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

Camera* Camera::main() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // A stable sort keeps cameras of equal depth in the order they were found.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::Reflect(ClassBuilder<Camera>& c) {
    c.base<Component>()
        .field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("cullingMask", &Camera::cullingMask)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("useFog", &Camera::useFog)
        .property("aspect", &Camera::aspect, &Camera::SetAspect)
        .property("pixelWidth", &Camera::pixelWidth)
        .property("pixelHeight", &Camera::pixelHeight)
        .method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
        .staticMethod("main", &Camera::main);
}

}  // namespace engine

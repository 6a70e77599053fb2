#pragma once
// Camera: perspective or orthographic projection of the world onto the screen. Headless it only
// computes (points, rays); the window build renders through it. View space looks down -z while
// the camera object looks along +z (see engine/core/math/matrix.h).
#include "engine/core/component.h"
#include "engine/core/math/geometry.h"
#include "engine/core/math/math.h"

#include <cstdint>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees
    float orthographicSize = 5;   // half the view height, world units
    float nearClipPlane = 0.3f;   // world units
    float farClipPlane = 1000;
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn
    float depth = 0;              // draw order: higher draws later
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Draws with the scene's fog (RenderSettings). Off for a camera that shows models at UI
    // scale, whose distances in world units mean nothing to the scene's fog.
    bool useFog = true;

    // Width / height: the screen's unless set with SetAspect.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    // Screen points are pixels (origin bottom left), viewport points 0..1; z is the distance in
    // front of the camera in world units.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // The first enabled camera on an active object tagged "MainCamera"; null when none.
    static Camera* main();
    // Enabled cameras on active objects, by depth.
    static std::vector<Camera*> allCameras();

    static void Reflect(ClassBuilder<Camera>& c);

private:
    float aspect_ = 0;
};

}  // namespace engine

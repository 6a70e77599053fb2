/*
 * Drives the game camera purely through reflection: both calls look its class up by name each
 * time, then reach a static method or a field of the live instance. A missing class or member ends
 * the call early, while a failed invoke or set is logged as an error.
 */
#include "src/gamevs/vs_camera.h"

#include "src/game/shooter.h"

#include "engine/core/meta.h"
#include "engine/core/value.h"
#include "engine/log/log.h"

#include <array>
#include <string>

namespace swish {

namespace {
constexpr const char* kCameraClass = "AdaptiveCamera";

const engine::ClassInfo* CameraClass() { return engine::Registry::Get().FindClass(kCameraClass); }
}  // namespace

void VsCamera::AdaptCam(const engine::Vector3& ballPos, int timeMs) {
    const engine::ClassInfo* cls = CameraClass();
    const engine::MethodInfo* m = cls ? cls->FindStaticMethod("AdaptCam", 3) : nullptr;
    if (!m) {
        engine::Log::Debug("VsCamera.AdaptCam no game camera");
        return;
    }
    // Three values, to match the parameter count looked up above; the empty second one means no
    // balls.
    const std::array<engine::Value, 3> args{engine::Value(ballPos), engine::Value(), engine::Value(timeMs)};
    engine::Value result;
    std::string error;
    if (!m->invoke(engine::Instance{}, args, result, error)) engine::Log::Error("VsCamera.AdaptCam {0}", error);
}

void VsCamera::Follow(Shooter* shooter) {
    const engine::ClassInfo* cls = CameraClass();
    const engine::StaticFieldInfo* inst = cls ? cls->FindStaticField("instance") : nullptr;
    engine::Object* cam = inst ? inst->get().asObject() : nullptr;
    const engine::FieldInfo* field = cls ? cls->FindField("shooter") : nullptr;
    // A field without a setter cannot be written, so it is passed over like a missing one.
    if (!cam || !field || !field->set) return;
    std::string error;
    if (!field->set(engine::Instance(cam), engine::Value(static_cast<engine::Object*>(shooter)), error))
        engine::Log::Error("VsCamera.Follow {0}", error);
}

}  // namespace swish

#pragma once
// Shared set-up of the camera tests: the court scene with its game camera, or a bare camera
// object with no court, and a count of the ends of camera moves (the camera's own event and the
// bus event "cam_finish_move").
#include "tests/game/game_fixture.h"

#include "src/common/delegate_noti.h"
#include "src/common/notification_center.h"
#include "src/game/camera_trans.h"
#include "src/game/dunker.h"

#include "engine/core/math/math.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"

namespace game_test {

class CameraTest : public GameTest {
protected:
    void TearDown() override {
        NotificationCenter::getInstance().UnRegister(NotificationCenter::CAM_FINISH_MOVE,
                                                     DelegateNoti(this, "posted", {}));
        engine::Screen::SetResolution(1080, 1920);
        GameTest::TearDown();
    }

    AdaptiveCamera* cam() const { return AdaptiveCamera::instance.get(); }
    engine::Camera* view() const { return CameraTrans::thisCamera.get(); }
    engine::Transform* viewT() const { return view()->transform(); }

    // The court with the game camera of the scene, the stand-in mode off (the test plays).
    void LoadCourtCamera() {
        LoadCourt();
        ASSERT_NE(cam(), nullptr);
        ASSERT_EQ(view(), engine::Camera::main());
    }

    // A camera object alone (no thrower, no ring, no player) with the game camera on it, its
    // automatic placement off.
    AdaptiveCamera* MakeBareCamera(bool orthographic = false) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        auto* c = go->AddComponent<engine::Camera>();
        c->orthographic = orthographic;
        c->fieldOfView = 30;
        auto* a = go->AddComponent<AdaptiveCamera>();
        a->autoAdapt = false;
        return a;
    }

    // Counts from now on the ends of moves of the game camera.
    void CountFinishes() {
        cam()->OnFinishAction.Add(this, "action", [this] { ++finishedAction; });
        NotificationCenter::getInstance().Register(NotificationCenter::CAM_FINISH_MOVE,
                                                   DelegateNoti(this, "posted", [this](const GenericDictionary&) { ++posted; }));
    }

    static float Angle(const engine::Quaternion& a, const engine::Quaternion& b) { return engine::Quaternion::Angle(a, b); }
    static engine::Vector3 Flat(engine::Vector3 v) { return {v.x, 0, v.z}; }

    int finishedAction = 0, posted = 0;
};

}  // namespace game_test

#pragma once
// The settings screen's widgets:
// - SwitchCam: the camera button. Each press moves the shooting camera to the next position of
//   a fixed cycle (LEFT, LEFT_LOW, LEFT_HIGH, MIDDLE, MIDDLE_HIGH, RIGHT, RIGHT_LOW, RIGHT_HIGH,
//   then LEFT again; a position outside it, as BOARD, goes to LEFT), stores it and posts
//   "shoot_cam_change". Locked, with a message, until three day levels are passed.
// - SettingItem: a row of the screen (a slider and on/off pictures); nothing calls it yet.
// - SettingMusic, SettingSound, SettingVoice: the volume sliders (values 0 to 1). Each fills its
//   slider from the stored volume when it starts and hands every change to SoundController,
//   which applies and stores it. Only a move after the first fill resumes paused music.
// Main thread only; the scene binds each slider's value change to OnValueChange.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace swish {

class SwitchCam : public engine::Component {
public:
    static constexpr std::array<ShootCamPosType, 8> CYCLE = {
        ShootCamPosType::LEFT,   ShootCamPosType::LEFT_LOW,    ShootCamPosType::LEFT_HIGH,
        ShootCamPosType::MIDDLE, ShootCamPosType::MIDDLE_HIGH, ShootCamPosType::RIGHT,
        ShootCamPosType::RIGHT_LOW, ShootCamPosType::RIGHT_HIGH};
    // The highest open day level from which the button works (three levels passed).
    static constexpr int32_t UNLOCK_OPEN_DAY_LEVEL = 4;
    static constexpr const char* LOCKED_MESSAGE = "Pass mission 3 to switch camera";

    // The position after `current` in the cycle.
    static ShootCamPosType Next(ShootCamPosType current);
    void Switch();

    static void Reflect(engine::ClassBuilder<SwitchCam>& c);
};

class SettingItem : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> onOff;  // read by nothing
    engine::Ref<engine::GameObject> imgOn, imgOff;

    void setValue(float v);
    // Shows imgOn when on, imgOff when off.
    void setOn(bool on);

    static void Reflect(engine::ClassBuilder<SettingItem>& c);
};

class SettingMusic : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    bool inited = false;  // the slider has taken the stored volume

    void Start() override;
    void OnValueChange(float value);
    static void Reflect(engine::ClassBuilder<SettingMusic>& c);
};

class SettingSound : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;

    void Start() override;
    void OnValueChange(float value);
    static void Reflect(engine::ClassBuilder<SettingSound>& c);
};

// The voice volume is a factor of the sound volume.
class SettingVoice : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;

    void Start() override;
    void OnValueChange(float value);
    static void Reflect(engine::ClassBuilder<SettingVoice>& c);
};

}  // namespace swish

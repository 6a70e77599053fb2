/*
 * Connects the settings screen to the services that own the values. SwitchCam checks the level
 * lock, has SettingController store the next camera position and then notifies listeners. The
 * volume sliders work in a loop: Start puts the stored volume on the slider, the slider's change
 * event calls OnValueChange, and that passes the value to SoundController. Without a
 * SoundController a change is dropped.
 */
#include "src/main/setting_widgets.h"

#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/data/data_levels.h"
#include "src/main/setting_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/selectable.h"

#include <algorithm>

namespace swish {

namespace {
// The slider shows the stored volume (its change handler then applies it).
void FillFromPref(engine::Slider* slider, const char* key) {
    // An empty slider reference is allowed; the stored volume is then not applied from here.
    if (slider) slider->SetValue(Const::PrefFloat(key));
}
SoundController* Sound() { return SoundController::instance.get(); }
}  // namespace

// ---- SwitchCam ----

ShootCamPosType SwitchCam::Next(ShootCamPosType current) {
    auto it = std::find(CYCLE.begin(), CYCLE.end(), current);
    // A position outside CYCLE takes the last index, 7, so the step below wraps it to (7 + 1) % 8
    // = 0, LEFT. RIGHT has index 5 and moves to 6, RIGHT_LOW.
    const std::size_t index = it == CYCLE.end() ? CYCLE.size() - 1 : static_cast<std::size_t>(it - CYCLE.begin());
    return CYCLE[(index + 1) % CYCLE.size()];
}

void SwitchCam::Switch() {
    // A highest open day level of 3 still shows the message; 4 lets the switch through.
    if (DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY) < UNLOCK_OPEN_DAY_LEVEL) {
        engine::Log::Info("SwitchCam.Switch locked");
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(LOCKED_MESSAGE, 0);
        return;
    }
    SettingController* settings = SettingController::instance.get();
    if (!settings) {
        engine::Log::Error("SwitchCam.Switch no SettingController");
        return;
    }
    const ShootCamPosType next = Next(settings->shootCamType);
    engine::Log::Info("SwitchCam.Switch {0} -> {1}", static_cast<int>(settings->shootCamType), static_cast<int>(next));
    // The new position must be in place before Notify, so that a listener reading shootCamType
    // sees it and not the old one.
    settings->setShootCamPosType(next);
    NotificationCenter::getInstance().Notify(NotificationCenter::SHOOT_CAM_CHANGE);
}

void SwitchCam::Reflect(engine::ClassBuilder<SwitchCam>& c) {
    c.base<engine::Component>().method("Switch", &SwitchCam::Switch).staticMethod("Next", &SwitchCam::Next);
}

// ---- SettingItem ----

void SettingItem::setValue(float v) {
    if (slider) slider->SetValue(v);
}

void SettingItem::setOn(bool on) {
    if (imgOn) imgOn->SetActive(on);
    if (imgOff) imgOff->SetActive(!on);
}

void SettingItem::Reflect(engine::ClassBuilder<SettingItem>& c) {
    using S = SettingItem;
    c.base<engine::Component>()
        .field("slider", &S::slider)
        .field("onOff", &S::onOff)
        .field("imgOn", &S::imgOn)
        .field("imgOff", &S::imgOff)
        .method("setValue", &S::setValue)
        .method("setOn", &S::setOn);
}

// ---- volume sliders ----

void SettingMusic::Start() {
    FillFromPref(slider.get(), Const::PREF_MUSIC_VOL);
    // Set only after the fill: the change event that SetValue raises during it sees false and so
    // sets the volume without resuming paused music.
    inited = true;
}

void SettingMusic::OnValueChange(float value) {
    SoundController* sound = Sound();
    if (!sound) return;
    sound->setBgVolume(value);
    if (inited) sound->UnPauseMusic();
}

void SettingMusic::Reflect(engine::ClassBuilder<SettingMusic>& c) {
    c.base<engine::Component>()
        .field("slider", &SettingMusic::slider)
        .field("inited", &SettingMusic::inited)
        .method("OnValueChange", &SettingMusic::OnValueChange);
}

// Needs no inited flag, since its handler only sets the volume and has nothing to hold back during
// the fill.
void SettingSound::Start() { FillFromPref(slider.get(), Const::PREF_SOUND_VOL); }

void SettingSound::OnValueChange(float value) {
    if (SoundController* sound = Sound()) sound->setSoundVolume(value);
}

void SettingSound::Reflect(engine::ClassBuilder<SettingSound>& c) {
    c.base<engine::Component>()
        .field("slider", &SettingSound::slider)
        .method("OnValueChange", &SettingSound::OnValueChange);
}

void SettingVoice::Start() { FillFromPref(slider.get(), Const::PREF_VOICE_VOL); }

void SettingVoice::OnValueChange(float value) {
    if (SoundController* sound = Sound()) sound->setVoiceVolume(value);
}

void SettingVoice::Reflect(engine::ClassBuilder<SettingVoice>& c) {
    c.base<engine::Component>()
        .field("slider", &SettingVoice::slider)
        .method("OnValueChange", &SettingVoice::OnValueChange);
}

}  // namespace swish

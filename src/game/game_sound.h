#pragma once
// The shot loop's sounds, through the sound service. A clip set that is empty or absent (no
// service in the scene, a set the content left empty) plays nothing, quietly: the ball asks for a
// contact sound on every touch.
#include "src/common/sound_controller.h"

namespace swish::game_sound {

using ClipSet = SoundController::Clips SoundController::*;
using ClipOne = SoundController::Clip SoundController::*;

// One uniformly random clip of the service's set, once, at volume.
inline void PlayRandom(ClipSet set, float volume) {
    SoundController* s = SoundController::instance.get();
    if (!s || (s->*set).empty()) return;
    s->PlayRandomClip(s->*set, volume);
}

inline void PlayOne(ClipOne clip, float volume) {
    SoundController* s = SoundController::instance.get();
    if (!s || !(s->*clip)) return;
    s->PlayOneShot(s->*clip, volume);
}

}  // namespace swish::game_sound

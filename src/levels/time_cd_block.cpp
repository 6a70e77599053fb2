/*
 * Turns a number of seconds into two text fields and drives the countdown sounds from the same
 * call. SetSecond stores the clamped time, picks the format, writes the texts and ends in
 * playSound, which asks SceneClock whether to play, stop or leave the audio alone. The class has
 * no update of its own, so neither the display nor the tick timer moves between calls.
 */
#include "src/levels/time_cd_block.h"

#include "src/common/sound_controller.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/main/ui_util.h"
#include "src/modes/game_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

namespace {

enum class Clock { Running, Complete, Other };

// The clock runs while the scene's controller (single-player or match) is InGame.
Clock SceneClock() {
    const GameController* gc = GameController::instance.get();
    const GameVsController* vs = GameVsController::instance.get();
    // Either controller may be absent, so each is tested before use; a running game is looked for
    // first and wins over a finished one.
    if ((gc && gc->gameState == GameController::State::InGame) || (vs && vs->isStateInGame())) return Clock::Running;
    if ((gc && gc->gameState == GameController::State::Complete) || (vs && vs->isGameOver())) return Clock::Complete;
    return Clock::Other;
}

}  // namespace

void TimeCdBlock::SetSecond(float seconds) {
    remainTime = std::max(seconds, 0.f);
    const int s = static_cast<int>(remainTime);
    int minute, second;
    // 75.5 s gives minute 1 and second 15; 9.5 s gives 9 and 0.5 * 60 = 30. Exactly 60 s still
    // takes the minute format and gives 1 and 0.
    const bool overMinute = remainTime >= 60;
    if (overMinute) {
        minute = s / 60;
        second = s % 60;
    } else {
        minute = s;
        second = static_cast<int>((remainTime - static_cast<float>(s)) * 60);  // sixtieths
    }
    if (nodeComma) nodeComma->SetActive(overMinute);
    if (nodeDot) nodeDot->SetActive(!overMinute);
    if (textMinute) textMinute->text = UIUtil::PadNumber(minute, 2);
    if (textSecond) textSecond->text = UIUtil::PadNumber(second, 2);
    playSound();
}

void TimeCdBlock::playSound() {
    engine::AudioSource* src = Source();
    switch (SceneClock()) {
        case Clock::Running: {
            // The timer also runs above the 10 s limit, so if it already holds more than 0.5 s,
            // the first call below the limit ticks at once.
            _ticTimer += engine::Time::deltaTime();
            if (_ticTimer > TICK_EVERY_SECONDS && remainTime < TICK_BELOW_SECONDS) {
                SoundController* snd = SoundController::instance.get();
                if (src && snd && snd->tictac) src->PlayOneShot(snd->tictac);
                _ticTimer = 0;
            }
            if (remainTime < LAST_BELOW_SECONDS && !playedLast) {
                // Set even if the clip or the source is missing, so later calls skip this branch
                // either way.
                playedLast = true;
                if (src && audioLastSeconds) src->PlayOneShot(audioLastSeconds);
            }
            break;
        }
        case Clock::Complete:
            if (src) src->Stop();
            break;
        case Clock::Other:
            break;
    }
}

void TimeCdBlock::Pause(bool pause) {
    engine::AudioSource* src = Source();
    if (!src) return;
    // Acts on the audio source alone; remainTime and _ticTimer stay as they are.
    if (pause) src->Pause();
    else src->UnPause();
}

engine::AudioSource* TimeCdBlock::Source() const { return GetComponent<engine::AudioSource>(); }

void TimeCdBlock::Reflect(engine::ClassBuilder<TimeCdBlock>& c) {
    c.base<engine::Component>()
        .field("textMinute", &TimeCdBlock::textMinute)
        .field("textSecond", &TimeCdBlock::textSecond)
        .field("nodeComma", &TimeCdBlock::nodeComma)
        .field("nodeDot", &TimeCdBlock::nodeDot)
        .field("audioLastSeconds", &TimeCdBlock::audioLastSeconds)
        .field("playedLast", &TimeCdBlock::playedLast)
        .field("_ticTimer", &TimeCdBlock::_ticTimer)
        .field("remainTime", &TimeCdBlock::remainTime)
        .method("SetSecond", &TimeCdBlock::SetSecond)
        .method("Pause", &TimeCdBlock::Pause);
}

}  // namespace swish

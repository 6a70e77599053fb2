#include "src/levels/time_cd_block.h"

#include "src/common/sound_controller.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/main/ui_util.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

void TimeCdBlock::SetSecond(float seconds) {
    remainTime = std::max(seconds, 0.f);
    const int32_t s = static_cast<int32_t>(remainTime);
    const bool minutes = remainTime >= 60;
    const int32_t first = minutes ? s / 60 : s;
    const int32_t second = minutes ? s % 60 : static_cast<int32_t>((remainTime - static_cast<float>(s)) * 60);
    if (textMinute) textMinute->text = UIUtil::PadNumber(first, 2);
    if (textSecond) textSecond->text = UIUtil::PadNumber(second, 2);
    if (nodeComma) nodeComma->SetActive(minutes);
    if (nodeDot) nodeDot->SetActive(!minutes);
    playSound();
}

// The single-player scene controller has no state yet: only the match controller's counts.
void TimeCdBlock::playSound() {
    const GameVsController* match = GameVsController::instance.get();
    auto* source = GetComponent<engine::AudioSource>();
    if (match && match->gameState == GameVsController::State::InGame) {
        _ticTimer += engine::Time::deltaTime();
        if (_ticTimer > TICK_EVERY_SECONDS && remainTime < TICK_BELOW_SECONDS) {
            if (SoundController* snd = SoundController::instance.get(); snd && source && snd->tictac)
                source->PlayOneShot(snd->tictac);
            _ticTimer = 0;
        }
        if (remainTime < LAST_BELOW_SECONDS && !playedLast) {
            playedLast = true;
            if (source && audioLastSeconds) source->PlayOneShot(audioLastSeconds);
        }
    } else if (match && match->gameState == GameVsController::State::Complete) {
        if (source) source->Stop();
    }
}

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
        .method("SetSecond", &TimeCdBlock::SetSecond);
}

}  // namespace swish
